#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "console/adapter_family.h"
#include "console/console.h"
#include "console/display_notes.h"
#include "pc/dos/dos.h"
#include "pc/interrupt_vectors.h"
#include "pc/interrupts.h"
#include "pc/registers.h"

namespace console {

// The console's own buffers in the program's memory, where DOS and the video BIOS read and
// write them through DS:DX and ES:DX: the 64 KB after the services' data segment.
namespace buffers {
constexpr std::uint16_t segment = pc::dataSegment + 0x1000;
constexpr std::uint16_t inputByte = 0x0000;     // 1 byte: a DOS read of the standard input
constexpr std::uint16_t paletteTable = 0x0010;  // 17 bytes: int 10h 1002h
constexpr std::uint16_t outputLine = 0x0100;    // a DOS write to the standard error
constexpr std::uint16_t outputLineBytes = 0xFF00;
}  // namespace buffers

// Interrupt numbers the console calls or takes over.
namespace vectors = pc::vectors;

// The vectors that the console holds from its start to the end of the program.
constexpr std::array<std::uint8_t, 3> takenOverVectors{vectors::divideError, vectors::overflow,
                                                       vectors::criticalError};

// Whether a standard handle is the console device or redirected to a file or another device.
enum class Device { console, redirected };
// Which int 16h functions read the keyboard: 00h/01h, or 10h/11h on an enhanced keyboard.
enum class KeyFunctions { standard, enhanced };
// Whether putLine's line end follows the text.
enum class LineEnding { none, end };

// The pausing flag, shared with the pause's interrupt hooks.
namespace pauseBits {
constexpr std::uint8_t pausing = 0x01;
constexpr std::uint8_t countingDown = 0x02;
}  // namespace pauseBits

struct Console::State final : DisplayNotes {
    explicit State(pc::Machine& machine);
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The machine's services, called as an INT instruction calls them.
    pc::Registers video(pc::Registers registers);
    pc::Registers keyboard(pc::Registers registers);
    pc::Registers dos(pc::Registers registers);

    // Program start (program_start.cpp).
    void takeOver();
    void noteStandardHandles();
    void noteVideoState();
    void noteCursor();
    void noteTextGeometry();
    void firstUse();
    void hideCursor();
    void giveBack();
    void criticalError(const pc::Registers& registers);
    void beforeModeChange() override;
    void noteVideoMode(std::uint8_t mode) override;
    std::uint8_t knownVideoMode() const override;

    // The text screen (text_screen.cpp).
    void writeText(std::string_view text, LineEnding ending);
    void storeCells(int row, int column, std::string_view text);
    void waitForHorizontalRetrace();
    void endLine();
    void scrollTextArea();
    void placeCursor();

    // The pause (pause.cpp).
    void installPauseHooks();
    void removePauseHooks();
    void countTick();
    void noteScanCode(std::uint8_t code);
    void waitWhilePausing();

    // The end (program_end.cpp) and the text palette (text_palette.cpp).
    void loadTextPalette();
    void writeDirect(std::string_view text);
    void waitTicks(int ticks);
    void keyPrompt();
    void closeFiles();
    void restoreDisplay();

    pc::Machine& machine;

    // Found at the start of the run.
    AdapterFamily adapter = AdapterFamily::other;
    Device input = Device::console;
    Device output = Device::console;
    KeyFunctions keyFunctions = KeyFunctions::standard;
    std::uint8_t startMode = 0x03;
    std::uint8_t startPage = 0;
    std::uint16_t startCursorShape = 0;
    std::uint8_t startBreakChecking = 0;
    std::uint16_t textSegment = 0xB800;
    std::uint16_t pageOffset = 0;
    std::uint16_t statusPort = 0x3DA;
    int columns = 80;  // W
    int rows = 25;     // H
    std::array<pc::InterruptHandler, takenOverVectors.size()> previousVectors{};
    bool givenBack = false;

    // The video mode that the console knows is showing.
    std::uint8_t knownMode = 0x03;

    // The write position and the colours.
    int row = 1;
    int column = 1;
    int foreground = 7;
    int background = 0;
    std::uint8_t attribute = 0x07;

    // The first use's duties: a scroll that the prompt's position made due, the text palette.
    bool scrollDue = false;
    bool firstUseDone = false;

    std::uint32_t seed = 0x050000;

    // The last key that pollKey took, which its text points into.
    std::array<char, 2> keyText{};

    // The pause: the flag and the countdown, shared with its hooks on vectors 9 and 1Ch.
    std::atomic<std::uint8_t> pauseFlag{0};
    std::atomic<std::int32_t> pauseCountdown{0};
    bool pauseHooksInstalled = false;
    pc::InterruptHandler previousKeyboardHook;
    pc::InterruptHandler previousTimerHook;
};

}  // namespace console
