#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/display_notes.h"
#include "console_test_support.h"
#include "pc/keyboard/keyboard.h"
#include "pc/memory_bus.h"
#include "tests/support/eventually.h"

namespace {

using namespace std::chrono_literals;
using console::EndKind;
using consoletest::Rig;

// A DOS call of the end: AH, with BX for a close and AL for the rest.
struct DosCall {
    std::uint8_t function = 0;
    std::uint16_t argument = 0;
    friend bool operator==(const DosCall&, const DosCall&) = default;
};

// Standard output a pipe; the DOS calls recorded, and how many of them had been made when the
// end sequence was marked.
class ProgramEndTest : public ::testing::Test {
  protected:
    ProgramEndTest() {
        rig.machine().interrupts().setVector(0x21, [this](pc::Registers& registers) {
            const std::uint16_t argument = registers.ah() == 0x3E ? registers.bx : registers.al();
            calls.push_back(DosCall{registers.ah(), argument});
            rig.machine().service(0x21, registers);
        });
        rig.onEndSequence([this] { callsAtMark = calls.size(); });
    }

    consoletest::Setup redirected() {
        consoletest::Setup setup;
        setup.dos.outputIsConsole = false;
        setup.dos.standardOutput = output.writeEnd();
        return setup;
    }
    std::uint8_t biosByte(std::uint16_t field) {
        return rig.machine().memory().read8(pc::bda::at(field));
    }
    std::uint16_t biosWord(std::uint16_t field) {
        return rig.machine().memory().read16(pc::bda::at(field));
    }

    consoletest::Pipe output;
    Rig rig{redirected()};
    std::vector<DosCall> calls;
    std::size_t callsAtMark = 0;
};

// The files are closed before the end sequence's mark, the display restored after it.
TEST_F(ProgramEndTest, ClosesEveryFileGivesBackAndExitsWithTheStatus) {
    EXPECT_EQ(consoletest::exitStatusOf([&] { rig.console().endProgram(EndKind::fatal, 55); }), 55);
    EXPECT_EQ(callsAtMark, 15u);
    std::vector<DosCall> expected;
    for (std::uint16_t handle = 5; handle < 20; ++handle) expected.push_back({0x3E, handle});
    expected.push_back({0x33, 0x01});
    expected.push_back({0x4C, 55});
    EXPECT_EQ(calls, expected);
}

TEST_F(ProgramEndTest, NormalEndExitsWithZero) {
    EXPECT_EQ(consoletest::exitStatusOf([&] { rig.console().endProgram(); }), 0);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (DosCall{0x4C, 0}));
}

// In the start mode the screen stays; the cursor shows again at the write position.
TEST_F(ProgramEndTest, StartModeKeepsTheScreenAndShowsTheCursor) {
    const std::uint16_t startShape = biosWord(pc::bda::cursorShape);
    rig.console().moveCursor(12, 1);
    rig.console().putLine("range");
    consoletest::exitStatusOf([&] { rig.console().endProgram(); });
    EXPECT_EQ(rig.rowText(12), "range");
    EXPECT_EQ(rig.biosCursor(), std::make_pair(13, 1));
    EXPECT_EQ(biosWord(pc::bda::cursorShape), startShape);
}

// After the graphics mode that the console was told of, the start mode comes back, cleared,
// with the write position at the top left.
TEST_F(ProgramEndTest, OtherModeSetsTheStartModeAgain) {
    const std::uint16_t startShape = biosWord(pc::bda::cursorShape);
    rig.console().moveCursor(12, 30);
    rig.console().displayNotes().beforeModeChange();
    pc::Registers setMode;
    setMode.ax = 0x0013;
    rig.call(0x10, setMode);
    rig.console().displayNotes().noteVideoMode(0x13);
    EXPECT_EQ(rig.console().displayNotes().knownVideoMode(), 0x13);
    consoletest::exitStatusOf([&] { rig.console().endProgram(); });
    EXPECT_EQ(biosByte(pc::bda::videoMode), 0x03);
    EXPECT_EQ(rig.biosCursor(), std::make_pair(1, 1));
    EXPECT_EQ(biosWord(pc::bda::cursorShape), startShape);
    EXPECT_EQ(biosByte(pc::bda::activePage), 0);
}

// With the standard output redirected there is no prompt and no wait.
TEST_F(ProgramEndTest, RedirectedOutputHasNoKeyPrompt) {
    consoletest::exitStatusOf([&] { rig.console().endProgram(EndKind::fatal, 6); });
    EXPECT_EQ(output.drain(), "");
}

TEST(ProgramEnd, WriteStandardErrorWritesALineOnHandleTwo) {
    Rig rig;
    std::vector<std::string> writes;
    rig.machine().interrupts().setVector(0x21, [&](pc::Registers& registers) {
        if (registers.ah() == 0x40 && registers.bx == 2) {
            std::string bytes;
            for (std::uint16_t i = 0; i < registers.cx; ++i) {
                bytes += static_cast<char>(rig.machine().memory().read8(
                    registers.ds, static_cast<std::uint16_t>(registers.dx + i)));
            }
            writes.push_back(bytes);
            registers.ax = registers.cx;
            registers.carry = false;
            return;
        }
        rig.machine().service(0x21, registers);
    });
    rig.console().writeStandardError("the tile name must contain .30S");
    EXPECT_EQ(writes, std::vector<std::string>{"the tile name must contain .30S\r\n"});
}

// At the console every file is closed first; then the prompt waits about 0.2 s, throws away
// the keys typed before it and takes one key; the end sequence is marked after it.
TEST(ConsoleThreads, KeyPromptAfterAFatalErrorAtTheConsole) {
    Rig rig;
    std::string screenAtMark;
    rig.onEndSequence([&] { screenAtMark = rig.rowText(2); });
    std::vector<std::uint8_t> functions;
    rig.machine().interrupts().setVector(0x21, [&](pc::Registers& registers) {
        functions.push_back(registers.ah());
        rig.machine().service(0x21, registers);
    });
    rig.machine().keyboard().receive(0x1E);  // typed ahead: 'a'
    rig.machine().keyboard().receive(0x9E);
    std::future<int> status = std::async(std::launch::async, [&] {
        return consoletest::exitStatusOf([&] { rig.console().endProgram(EndKind::fatal, 6); });
    });
    // Each tick waits until the program has halted again, waiting for the next one or for a
    // key: the ticks step the prompt through its delay whatever the host's pace.
    pc::Interrupts& interrupts = rig.machine().interrupts();
    const auto haltedAgain = [&](std::uint64_t halts) {
        return testsupport::eventually([&] { return interrupts.halts() > halts; });
    };
    EXPECT_TRUE(haltedAgain(0)) << "the prompt never waited";
    EXPECT_EQ(rig.rowText(2), "Hit any key to return to system");
    for (int i = 0; i < 10; ++i) {
        const std::uint64_t halts = interrupts.halts();
        rig.machine().hardwareInterrupt(0x08);
        EXPECT_TRUE(haltedAgain(halts)) << "tick " << i;
    }
    EXPECT_NE(status.wait_for(0ms), std::future_status::ready) << "a key typed ahead was taken";
    rig.machine().keyboard().receive(0x39);  // Space
    rig.machine().keyboard().receive(0xB9);
    if (status.wait_for(testsupport::patience) != std::future_status::ready) interrupts.powerOff();
    EXPECT_EQ(status.get(), 6);
    EXPECT_EQ(screenAtMark, "Hit any key to return to system");
    const auto lastClose = std::find(functions.rbegin(), functions.rend(), 0x3E);
    const auto keyRead = std::find(functions.begin(), functions.end(), 0x0C);
    ASSERT_NE(keyRead, functions.end()) << "no key read";
    EXPECT_LT(functions.rend() - lastClose - 1, keyRead - functions.begin())
        << "a file closed after the prompt";
}

}  // namespace
