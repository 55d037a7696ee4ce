/*
 * Exercises what the console does in two stages: when it starts on a prepared machine, and at the
 * first operation after that. The start takes over interrupt vectors, turns off Ctrl-Break
 * checking and notes the standard handles, and the end of the program gives the vectors and the
 * checking back. The first operation loads the text palette where the adapter has one to load.
 * Most tests arrange the machine in the setup's prepare function, which must run before the
 * console starts, and then watch int 10h or int 21h for the effect.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>
#include <vector>

#include "console/adapter_family.h"
#include "console/console.h"
#include "console/display_notes.h"
#include "console_test_support.h"

namespace {

using console::AdapterFamily;
using consoletest::Rig;
using errors::ErrorNumber;
using errors::RunTimeError;

std::uint8_t breakChecking(Rig& rig) {
    // DOS function 33h with AL 0 only reads the Ctrl-Break state, so asking does not disturb what
    // is being tested; DL returns 1 for on and 0 for off.
    pc::Registers get;
    get.ax = 0x3300;
    return rig.call(0x21, get).dl();
}

TEST(ProgramStart, TakesOverTheVectorsAndCtrlBreakChecking) {
    // Checking is switched on before the console starts. The 0 read afterwards therefore comes
    // from the start, and the 1 read after the end shows that the former state came back.
    Rig rig(consoletest::Setup{.prepare = [](pc::Machine& machine) {
        pc::Registers on;
        on.ax = 0x3301;
        on.setDl(1);
        machine.interrupt(0x21, on);
    }});
    EXPECT_EQ(breakChecking(rig), 0);
    const std::pair<std::uint8_t, ErrorNumber> raised[] = {{0x00, ErrorNumber::divisionByZero},
                                                           {0x04, ErrorNumber::overflow}};
    // Both handlers leave by throwing, so a return from the call is itself a failure. The error
    // has no call site, unlike one from a console operation that was handed its caller's position.
    for (const auto& [vector, number] : raised) {
        try {
            rig.call(vector, {});
            ADD_FAILURE() << "vector " << int{vector} << " returned";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number(), number);
            EXPECT_FALSE(error.site());
        }
    }
    EXPECT_EQ(consoletest::exitStatusOf([&] { rig.console().endProgram(); }), 0);
    EXPECT_EQ(breakChecking(rig), 1);
    // Vector 24h is not called above, but it must be free again after the end as well.
    for (const std::uint8_t vector : {0x00, 0x04, 0x24}) {
        EXPECT_FALSE(rig.machine().interrupts().hooked(vector)) << int{vector};
    }
}

TEST(ProgramStart, NotesWhetherTheStandardHandlesAreTheConsole) {
    // All four combinations run, because only the mixed ones would show the two handles being
    // swapped.
    for (const bool input : {true, false}) {
        for (const bool output : {true, false}) {
            consoletest::Setup setup;
            setup.dos.inputIsConsole = input;
            setup.dos.outputIsConsole = output;
            Rig rig(setup);
            EXPECT_EQ(rig.console().inputIsConsole(), input);
            EXPECT_EQ(rig.console().outputIsConsole(), output);
        }
    }
}

TEST(AdapterFamily, EachModelAsItsBiosAnswers) {
    const std::pair<const char*, AdapterFamily> models[] = {
        {"vga", AdapterFamily::egaOrVga},   {"vga-mono", AdapterFamily::egaOrVga},
        {"ega", AdapterFamily::egaOrVga},   {"ega-old", AdapterFamily::egaOrVga},
        {"mcga", AdapterFamily::other},     {"cga", AdapterFamily::cga},
        {"hercules", AdapterFamily::other}, {"mda", AdapterFamily::other},
    };
    for (const auto& [name, family] : models) {
        // A bare machine is enough: the family is found from the machine alone, with no console
        // started.
        pc::Machine machine(consoletest::machineOptions(consoletest::Setup{.adapter = name}));
        EXPECT_EQ(console::identifyAdapter(machine), family) << name;
    }
}

// The first use loads the standard text palette on an EGA or VGA, and only there.
TEST(TextPalette, LoadedAtFirstUseOnEgaAndVga) {
    const std::pair<const char*, bool> models[] = {
        {"vga", true}, {"ega-old", true}, {"mcga", false}, {"cga", false}, {"mda", false}};
    for (const auto& [name, loads] : models) {
        std::vector<std::uint16_t> paletteCalls;
        Rig rig(consoletest::Setup{.adapter = name, .prepare = [&](pc::Machine& machine) {
                                       // The hook goes in before the console exists, so it would
                                       // also see a palette call made during the start. It passes
                                       // every call on to the machine's own service, without which
                                       // the display functions would stop working.
                                       machine.interrupts().setVector(
                                           0x10,
                                           [&paletteCalls, m = &machine](pc::Registers& registers) {
                                               if (registers.ah() == 0x10)
                                                   paletteCalls.push_back(registers.ax);
                                               m->service(0x10, registers);
                                           });
                                   }});
        // Nothing may be loaded yet: the palette belongs to the first use, not to the start.
        EXPECT_TRUE(paletteCalls.empty()) << name;
        // Reading the clock has nothing to do with the display, yet as the first operation it must
        // trigger the load.
        rig.console().clockSeconds();
        EXPECT_EQ(paletteCalls,
                  loads ? std::vector<std::uint16_t>{0x1002} : std::vector<std::uint16_t>{})
            << name;
    }
}

// Any operation is the first use, a display's mode change too, and its duties come once; what
// the start noted is read without a use.
TEST(FirstUse, DutiesComeOnceWhicheverOperationComesFirst) {
    using Operation = std::function<void(console::Console&)>;
    // The last value is the number of palette loads expected after the operation has run twice: 1
    // for a use, 0 for a mere query of what the start noted.
    const std::tuple<const char*, Operation, int> cases[] = {
        {"clockSeconds", [](console::Console& c) { c.clockSeconds(); }, 1},
        {"nextRandom", [](console::Console& c) { c.nextRandom(); }, 1},
        {"blanks", [](console::Console& c) { c.blanks(1); }, 1},
        {"commandTail", [](console::Console& c) { c.commandTail(); }, 1},
        {"pollKey", [](console::Console& c) { c.pollKey(); }, 1},
        {"putText", [](console::Console& c) { c.putText("x"); }, 1},
        {"mode change", [](console::Console& c) { c.displayNotes().beforeModeChange(); }, 1},
        {"standard handles", [](console::Console& c) { c.inputIsConsole(); }, 0},
        {"known mode", [](console::Console& c) { c.displayNotes().knownVideoMode(); }, 0},
    };
    for (const auto& [name, operation, loads] : cases) {
        int paletteLoads = 0;
        Rig rig(consoletest::Setup{.prepare = [&](pc::Machine& machine) {
            machine.interrupts().setVector(0x10, [&paletteLoads, m = &machine](pc::Registers& r) {
                // The palette load stands for the first-use duties as a whole, since it can be
                // counted from outside.
                if (r.ax == 0x1002) ++paletteLoads;
                m->service(0x10, r);
            });
        }});
        operation(rig.console());
        // The second call would raise the count to 2 if the duties were repeated.
        operation(rig.console());
        EXPECT_EQ(paletteLoads, loads) << name;
    }
}

TEST(TextPalette, StandardColourTextPaletteAndBorder) {
    // Register 6 and the border are moved away from their standard values first, so that the
    // checks below cannot pass merely because nothing had changed.
    Rig rig(consoletest::Setup{.prepare = [](pc::Machine& machine) {
        pc::Registers set;
        set.ax = 0x1000;
        set.bx = 0x3F06;  // register 6 white
        machine.interrupt(0x10, set);
        set.ax = 0x1001;
        set.bx = 0x0100;  // border blue
        machine.interrupt(0x10, set);
    }});
    rig.console().resetTextPalette();
    const std::array<std::uint8_t, 16> standard{0,  1,  2,  3,  4,  5,  20, 7,
                                                56, 57, 58, 59, 60, 61, 62, 63};
    // Function 1007h takes the register index in BL and returns its value in BH. Index 6 must read
    // 20 again, not the 3Fh set above.
    for (std::uint8_t index = 0; index < 16; ++index) {
        pc::Registers read;
        read.ax = 0x1007;
        read.setBl(index);
        EXPECT_EQ(rig.call(0x10, read).bh(), standard[index]) << int{index};
    }
    // Function 1008h returns the border in BH; 0 shows that the 1 set above is gone.
    pc::Registers border;
    border.ax = 0x1008;
    EXPECT_EQ(rig.call(0x10, border).bh(), 0);
}

}  // namespace
