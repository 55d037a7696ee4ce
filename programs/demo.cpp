// feru-demo: a small demonstration of the emulated PC until the viewer exists. It behaves like
// a DOS program: it writes a text screen through the video BIOS and the text memory, waits on
// the BIOS tick count, draws 256-colour pictures through the graphics window and the VGA ports,
// cycles the palette through the video BIOS, and returns to DOS.
//
// Usage: feru-demo [text | standard | tall] [exit code 0-255]
// Without a first argument it runs the whole show. Any key ends the stage showing, Esc the show;
// when standard input is not the console, each key poll reads one byte of it instead, and its
// end ends the show.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "host/run.h"
#include "pc/bios_data_area.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/memory.h"

namespace {

constexpr std::uint8_t videoInterrupt = 0x10;
constexpr std::uint8_t keyboardInterrupt = 0x16;
constexpr std::uint8_t dosInterrupt = 0x21;
constexpr std::uint16_t textSegment = 0xB800;
constexpr std::uint16_t graphicsSegment = 0xA000;
constexpr int textColumns = 80;
constexpr int stageTicks = 36;         // about 2 s
constexpr int paletteCycleSteps = 90;  // one step a tick: about 5 s

enum class Stage { text, standard, tall };
enum class Show { whole, text, standard, tall };

pc::Registers call(pc::Machine& machine, std::uint8_t number, pc::Registers registers) {
    machine.interrupt(number, registers);
    return registers;
}

constexpr std::uint8_t escapeKey = 27;

// The show ends before its last stage: Esc, or redirected input that has run out.
struct ShowEnded {};

class Demo {
  public:
    Demo(pc::Machine& machine, int exitCode)
        : machine_(machine), exitCode_(exitCode), inputIsConsole_(standardInputIsConsole()) {}

    void run(Show show) {
        try {
            if (show == Show::whole || show == Show::text) runStage(Stage::text);
            if (show == Show::whole || show == Show::standard) runStage(Stage::standard);
            if (show == Show::whole || show == Show::tall) runStage(Stage::tall);
        } catch (const ShowEnded&) {
            // A normal end, as after the last stage.
        }
        end();
    }

  private:
    bool standardInputIsConsole() {
        pc::Registers ioctl;
        ioctl.ax = 0x4400;  // IOCTL: get device information of handle 0
        ioctl.bx = 0;
        const pc::Registers answer = call(machine_, dosInterrupt, ioctl);
        // Bit 7: a device, not a file; bit 0: the console's input.
        return !answer.carry && (answer.dx & 0x81) == 0x81;
    }

    void runStage(Stage stage) {
        switch (stage) {
            case Stage::text:
                showText();
                waitTicks(stageTicks);
                break;
            case Stage::standard:
                showRamp();
                cyclePalette();
                break;
            case Stage::tall:
                showTall();
                waitTicks(stageTicks);
                break;
        }
    }

    void setMode(std::uint8_t mode) {
        pc::Registers registers;
        registers.ax = mode;
        call(machine_, videoInterrupt, registers);
    }

    void setCursor(std::uint8_t row, std::uint8_t column) {
        pc::Registers registers;
        registers.ax = 0x0200;
        registers.dx = static_cast<std::uint16_t>(row << 8 | column);
        call(machine_, videoInterrupt, registers);
    }

    // Teletype output at the cursor, in the colours the cells already have.
    void teletype(std::string_view text) {
        for (const char c : text) {
            pc::Registers registers;
            registers.ax = static_cast<std::uint16_t>(0x0E00 | static_cast<std::uint8_t>(c));
            call(machine_, videoInterrupt, registers);
        }
    }

    // Blanks rows top to bottom in one attribute with the BIOS's scroll-window service.
    void fillRows(std::uint8_t top, std::uint8_t bottom, std::uint8_t attribute) {
        pc::Registers registers;
        registers.ax = 0x0600;
        registers.bx = static_cast<std::uint16_t>(attribute << 8);
        registers.cx = static_cast<std::uint16_t>(top << 8);
        registers.dx = static_cast<std::uint16_t>(bottom << 8 | (textColumns - 1));
        call(machine_, videoInterrupt, registers);
    }

    void putCell(int row, int column, char character, std::uint8_t attribute) {
        const auto offset = static_cast<std::uint16_t>(2 * (row * textColumns + column));
        machine_.memory().write8(textSegment, offset, static_cast<std::uint8_t>(character));
        machine_.memory().write8(textSegment, static_cast<std::uint16_t>(offset + 1), attribute);
    }

    // A title bar through the BIOS, then every foreground on the eight steady backgrounds
    // written straight into the text memory.
    void showText() {
        setMode(0x03);
        fillRows(0, 2, 0x1F);
        setCursor(1, 2);
        teletype("FERU machine demonstration: the 80 x 25 colour text mode");
        for (int background = 0; background < 8; ++background) {
            for (int foreground = 0; foreground < 16; ++foreground) {
                const auto attribute = static_cast<std::uint8_t>(background << 4 | foreground);
                const int column = 8 + 4 * foreground;
                putCell(5 + 2 * background, column, 'F', attribute);
                putCell(5 + 2 * background, column + 1, 'E', attribute);
                putCell(5 + 2 * background, column + 2, '\xDB', attribute);
            }
        }
        setCursor(23, 2);
        teletype("Any key goes on.");
    }

    // The ramp's colour for a palette index: red rises, green falls, blue runs up twice.
    static pc::DacColour rampColour(int index) {
        const auto level = static_cast<std::uint8_t>((index & 0xFF) >> 2);
        return pc::DacColour{level, static_cast<std::uint8_t>(63 - level),
                             static_cast<std::uint8_t>((index * 2 >> 2) & 0x3F)};
    }

    void setDacRegister(std::uint8_t index, pc::DacColour colour) {
        pc::Registers registers;
        registers.ax = 0x1010;  // set one DAC register
        registers.bx = index;
        registers.dx = static_cast<std::uint16_t>(colour.red << 8);
        registers.cx = static_cast<std::uint16_t>(colour.green << 8 | colour.blue);
        call(machine_, videoInterrupt, registers);
    }

    void loadRampPalette(int shift) {
        for (int index = 1; index < 256; ++index) {
            setDacRegister(static_cast<std::uint8_t>(index), rampColour(index + shift));
        }
    }

    // Mode 13h: 320 × 200 bytes from A000h, pixel (x, y) at 320·y + x.
    void showRamp() {
        setMode(0x13);
        loadRampPalette(0);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                machine_.memory().write8(graphicsSegment, static_cast<std::uint16_t>(320 * y + x),
                                         static_cast<std::uint8_t>(x + y));
            }
        }
    }

    void cyclePalette() {
        for (int step = 1; step <= paletteCycleSteps; ++step) {
            if (keyArrived()) return;
            waitForTick();
            loadRampPalette(step);
        }
    }

    // Mode 13h reprogrammed for 360 × 480: unchained planes, the 28 MHz dot clock and the CRT
    // controller's timing for 480 lines of 90 bytes.
    void enterTallMode() {
        constexpr std::pair<std::uint8_t, std::uint8_t> crtcPairs[] = {
            {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
            {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
            {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
        };
        setMode(0x13);
        machine_.outw(0x3C4, 0x0604);  // Memory Mode: chain-4 off
        machine_.outw(0x3C4, 0x0F02);  // Map Mask: all four planes
        for (std::uint16_t word = 0; word < 21600; ++word) {
            machine_.memory().write16(graphicsSegment, static_cast<std::uint16_t>(2 * word), 0);
        }
        machine_.outw(0x3C4, 0x0100);  // synchronous reset while the clock changes
        machine_.outb(0x3C2, 0xE7);
        machine_.outw(0x3C4, 0x0300);
        machine_.outb(0x3D4, 0x11);  // lift the protection of CRT controller registers 0-7
        machine_.outb(0x3D5, static_cast<std::uint8_t>(machine_.inb(0x3D5) & 0x7F));
        for (const auto& [index, value] : crtcPairs) {
            machine_.outw(0x3D4, static_cast<std::uint16_t>(index | value << 8));
        }
    }

    // Pixel (x, y) lies in plane x mod 4 at offset 90·y + x/4: bands of the ramp, a column of
    // four pixels a plane write.
    void showTall() {
        enterTallMode();
        loadRampPalette(0);
        for (int x = 0; x < 360; ++x) {
            machine_.outw(0x3C4, static_cast<std::uint16_t>(0x02 | (1 << (x % 4)) << 8));
            for (int y = 0; y < 480; ++y) {
                machine_.memory().write8(graphicsSegment,
                                         static_cast<std::uint16_t>(90 * y + x / 4),
                                         static_cast<std::uint8_t>(x / 2 + y / 2));
            }
        }
    }

    std::uint32_t tickCount() const {
        return machine_.memory().read32(pc::bda::at(pc::bda::timerTicks));
    }

    // Halts until the BIOS tick count moves on: no spinning between ticks.
    void waitForTick() {
        const std::uint32_t start = tickCount();
        while (tickCount() == start) machine_.interrupts().halt();
    }

    void waitTicks(int ticks) {
        for (int tick = 0; tick < ticks; ++tick) {
            if (keyArrived()) return;
            waitForTick();
        }
    }

    // Whether the user asked to go on to the next stage. Esc ends the show.
    bool keyArrived() {
        const std::optional<std::uint8_t> key = inputIsConsole_ ? keyboardKey() : inputByte();
        if (key == escapeKey) throw ShowEnded{};
        return key.has_value();
    }

    // The BIOS keyboard: whether a key waits (ZF clear), then the key, its character in AL.
    std::optional<std::uint8_t> keyboardKey() {
        pc::Registers status;
        status.ax = 0x0100;
        if (call(machine_, keyboardInterrupt, status).zero) return std::nullopt;
        pc::Registers take;
        return call(machine_, keyboardInterrupt, take).al();
    }

    // DOS read from handle 0, one byte: each poll takes one byte of the redirected input.
    std::uint8_t inputByte() {
        pc::Registers read;
        read.ax = 0x3F00;
        read.bx = 0;
        read.cx = 1;
        read.ds = pc::dataSegment;  // the program's own memory
        read.dx = 0;
        const pc::Registers answer = call(machine_, dosInterrupt, read);
        if (answer.carry || answer.ax == 0) throw ShowEnded{};
        return machine_.memory().read8(pc::dataSegment, 0);
    }

    // The snapshot shows the last picture; then the text mode comes back and DOS takes over.
    [[noreturn]] void end() {
        machine_.markEndSequence();
        setMode(0x03);
        pc::Registers exit;
        exit.ax = static_cast<std::uint16_t>(0x4C00 | (exitCode_ & 0xFF));
        call(machine_, dosInterrupt, exit);
        std::abort();  // DOS function 4Ch does not return.
    }

    pc::Machine& machine_;
    int exitCode_ = 0;
    bool inputIsConsole_ = true;
};

struct Arguments {
    Show show = Show::whole;
    int exitCode = 0;
};

// The first argument picks a stage, the second the exit code; null for anything else.
std::optional<Arguments> parseArguments(int argc, char** argv) {
    constexpr std::pair<std::string_view, Show> stageNames[] = {
        {"text", Show::text}, {"standard", Show::standard}, {"tall", Show::tall}};
    Arguments arguments;
    if (argc > 3) return std::nullopt;
    if (argc > 1) {
        const auto named = std::find_if(std::begin(stageNames), std::end(stageNames),
                                        [&](const auto& entry) { return entry.first == argv[1]; });
        if (named == std::end(stageNames)) return std::nullopt;
        arguments.show = named->second;
    }
    if (argc > 2) {
        const std::string_view code = argv[2];
        const auto [end, error] =
            std::from_chars(code.data(), code.data() + code.size(), arguments.exitCode);
        if (error != std::errc() || end != code.data() + code.size() || arguments.exitCode < 0 ||
            arguments.exitCode > 255) {
            return std::nullopt;
        }
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> arguments = parseArguments(argc, argv);
    if (!arguments) {
        std::cerr << "usage: feru-demo [text | standard | tall] [exit code 0-255]\n";
        return 2;
    }
    return host::run("feru-demo", argc, argv,
                     [show = arguments->show, exitCode = arguments->exitCode](
                         pc::Machine& machine) { Demo(machine, exitCode).run(show); });
}
