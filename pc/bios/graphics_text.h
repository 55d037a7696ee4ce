#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/bios/cell_window.h"

namespace pc {

// The characters of one screen, copied out for a reader: each row's codes, 0 where nothing was
// drawn, and whether the teletype ran on from its last column into the next row.
struct CharacterRows {
    int columns = 0;
    std::vector<std::uint8_t> codes;  // row by row, columns a row
    std::vector<bool> runsOn;         // one a row

    int rows() const { return static_cast<int>(runsOn.size()); }
};

// What the video BIOS has drawn as characters in a graphics mode, where the dots alone no
// longer say it: the teletype and functions 09h and 0Ah put them, a scroll moves them with the
// dots, a mode set clears them; a program's own stores into video memory are not followed.
// What the graphics mode showed when a mode set left it stays readable as left behind, until
// the next mode set. A front end reads them while the program's thread writes them: every
// byte relaxed.
class GraphicsText {
  public:
    // The largest character grid of a graphics mode: 40 × 25 cells of 8 × 8 dots in 320×200.
    static constexpr int maxColumns = 40;
    static constexpr int maxRows = 25;

    // A mode set: what a graphics mode showed is left behind, a text mode leaves nothing. A
    // graphics mode then starts with none drawn on its grid (rows and columns); a text mode
    // has none.
    void graphicsModeSet(CellPosition size);
    void textModeSet();
    void put(CellPosition position, std::uint8_t code);
    // The teletype went past the row's last column into the next row.
    void runOn(std::uint8_t row);
    // As the BIOS scrolls the window's dots: lines rows towards the direction, the rows that
    // come free blank. A row keeps its running on only where the window is the screen's width.
    void scroll(CellWindow window, ScrollDirection direction, int lines);

    CharacterRows shown() const;
    CharacterRows leftBehind() const;

  private:
    struct Screen {
        std::array<std::uint8_t, maxColumns * maxRows> codes{};
        std::array<std::uint8_t, maxRows> runsOn{};
        std::uint8_t columns = 0;
        std::uint8_t rows = 0;
    };

    void leave();
    std::uint8_t& code(int row, int column) {
        return shown_.codes[static_cast<std::size_t>(row * maxColumns + column)];
    }
    void moveRow(int from, int to, CellWindow window);
    static CharacterRows copy(Screen& screen);

    // Mutable: a relaxed load goes through std::atomic_ref, which wants a byte it may write.
    mutable Screen shown_;
    mutable Screen leftBehind_;
};

}  // namespace pc
