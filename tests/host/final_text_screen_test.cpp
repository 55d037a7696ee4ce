#include "host/final_text_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "pc/memory_bus.h"

namespace {

constexpr std::uint16_t textSegment = 0xB800;

class FinalTextScreen : public ::testing::Test {
  protected:
    void put(int row, int column, std::string_view text) {
        for (char character : text) {
            const auto offset = static_cast<std::uint16_t>(2 * (row * 80 + column++));
            machine().memory().write8(textSegment, offset, static_cast<std::uint8_t>(character));
        }
    }
    // The BIOS cursor of page 0, 0-based, as int 10h function 02h sets it.
    void cursorTo(int row, int column) {
        pc::Registers registers;
        registers.ax = 0x0200;
        registers.dx = static_cast<std::uint16_t>(row << 8 | column);
        machine().interrupt(0x10, registers);
    }
    void video(std::uint16_t ax) {
        pc::Registers registers;
        registers.ax = ax;
        machine().interrupt(0x10, registers);
    }
    // Through the BIOS teletype, as DOS writes the program's console output.
    void teletype(std::string_view text) {
        for (const char character : text) {
            pc::Registers registers;
            registers.ax =
                static_cast<std::uint16_t>(0x0E00 | static_cast<std::uint8_t>(character));
            registers.bx = 0x0007;
            machine().interrupt(0x10, registers);
        }
    }
    pc::Machine& machine() { return *machine_; }

  private:
    std::unique_ptr<pc::Machine> machine_ = std::make_unique<pc::Machine>();
};

TEST_F(FinalTextScreen, BlankScreenGivesNothing) {
    cursorTo(12, 0);
    EXPECT_EQ(host::finalTextScreen(machine()), "");
}

// Wherever the cursor stands: the report and prompt that DOS writes below the write position
// are part of what the user last saw.
TEST_F(FinalTextScreen, RowsFromFirstToLastTextTrimmed) {
    put(9, 19, " READING DATA-FILE : 30S091.30S ");
    put(11, 14, " MAX ALTITUDE :  120 ");
    put(20, 0, "below the cursor");
    cursorTo(12, 0);
    EXPECT_EQ(host::finalTextScreen(machine()),
              std::string(19, ' ') + " READING DATA-FILE : 30S091.30S\n\n" + std::string(14, ' ') +
                  " MAX ALTITUDE :  120\n" + std::string(8, '\n') + "below the cursor\n");
}

TEST_F(FinalTextScreen, TextOnlyBelowTheCursorIsKept) {
    put(5, 0, "Overflow in module FERU-3");
    put(6, 0, "Hit any key to return to system");
    cursorTo(2, 0);
    EXPECT_EQ(host::finalTextScreen(machine()),
              "Overflow in module FERU-3\nHit any key to return to system\n");
}

TEST_F(FinalTextScreen, PcCharactersBecomeUtf8) {
    // A double box corner, the block of code DBh, a NUL cell inside the row and the e acute.
    put(0, 0, "\xC9\xDB");
    put(0, 3, "\x82");
    cursorTo(1, 0);
    EXPECT_EQ(host::finalTextScreen(machine()), "\u2554\u2588 \u00E9\n");
}

// The text that the graphics mode's set cleared is gone; the mode has drawn no characters.
TEST_F(FinalTextScreen, GraphicsModeWithoutCharactersGivesNothing) {
    put(0, 0, "text");
    video(0x0013);
    EXPECT_EQ(host::finalTextScreen(machine()), "");
    video(0x0003);
    EXPECT_EQ(host::finalTextScreen(machine()), "");
}

// A fatal report in the 320x200 mode, then the start mode restored over it: the report comes
// first, its line that ran on past the 40 columns one line again, then the text screen's rows.
TEST_F(FinalTextScreen, ReportInAGraphicsModeComesBeforeTheTextScreen) {
    video(0x0013);
    const std::string report = "Overflow in module FERU-3   at address 0007:0042";
    teletype("\r\n" + report + "\r\n\r\nHit any key to return to system\r\n");
    video(0x0003);
    EXPECT_EQ(host::finalTextScreen(machine()), report + "\n\nHit any key to return to system\n");
    put(3, 2, "after");
    cursorTo(4, 0);
    EXPECT_EQ(host::finalTextScreen(machine()),
              report + "\n\nHit any key to return to system\n  after\n");
}

// Ended in a graphics mode (a window closed at the key prompt): what it shows is printed.
TEST_F(FinalTextScreen, CharactersThatAGraphicsModeShows) {
    video(0x0013);
    teletype("\xC9 shown\r\n");
    EXPECT_EQ(host::finalTextScreen(machine()), "\u2554 shown\n");
}

// The window prints the final text screen as soon as it is closed, while the program may still
// be writing: what it reads may be half written, but no access races (ThreadSanitizer runs
// this suite).
class FinalTextScreenThreads : public FinalTextScreen {};

TEST_F(FinalTextScreenThreads, ReadWhileTheProgramWrites) {
    std::atomic<bool> writing{true};
    std::thread program([&] {
        for (int turn = 0; turn < 20; ++turn) {
            video(0x0013);
            for (int line = 0; line < 30; ++line) teletype("line " + std::to_string(line) + "\r\n");
            video(0x0003);
        }
        writing.store(false);
    });
    int reads = 0;
    while (writing.load() || reads == 0) {
        host::finalTextScreen(machine());
        ++reads;
    }
    program.join();
    // The last 24 lines, over the cursor's blank row at the bottom.
    std::string expected;
    for (int line = 6; line < 30; ++line) expected += "line " + std::to_string(line) + "\n";
    EXPECT_EQ(host::finalTextScreen(machine()), expected);
}

TEST_F(FinalTextScreen, PrintWritesToTheDescriptor) {
    put(0, 0, "end");
    cursorTo(1, 0);
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipeEnds), 0);
    host::printFinalTextScreen(machine(), pipeEnds[1]);
    ::close(pipeEnds[1]);
    char buffer[16] = {};
    const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
    ::close(pipeEnds[0]);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(count)), "end\n");
}

}  // namespace
