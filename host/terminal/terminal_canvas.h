#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_palette.h"

namespace host {

// How a terminal takes colours: as 24-bit RGB (it says so in COLORTERM) or as the 256 colours
// of xterm's palette.
enum class ColourDepth { trueColour, palette256 };

// The colour depth of a terminal of the type that TERM names, with COLORTERM as it is set:
// "truecolor" or "24bit" give 24-bit colour, except on the Linux console, which takes 256
// colours at most (and shows them as its 16).
ColourDepth colourDepthFrom(const char* term, const char* colorterm);

// Why a terminal of the type that TERM names cannot show the screen, if it cannot: with TERM
// unset, "dumb", or a type without colours (vt100, vt220, xterm-mono and the like), there are
// no colours, or no cursor addressing, to draw with.
std::optional<std::string> terminalTypeProblem(const char* term);

// The nearest of xterm's 6 x 6 x 6 colour cube and 24 greys (indexes 16-255).
std::uint8_t nearestXterm256(pc::Rgb colour);

// What the terminal shows, kept so that each frame writes only the cells that changed, and the
// palette entries whose colours changed among those that the cells shown use.
class TerminalCanvas {
  public:
    static constexpr std::size_t unlimitedBytes = std::numeric_limits<std::size_t>::max();

    explicit TerminalCanvas(ColourDepth depth) : depth_(depth) {}
    ColourDepth depth() const { return depth_; }

    // The bytes that turn what the terminal shows into the frame: the palette entries that the
    // cells shown after it use, where their colours changed or they come into use (or OSC 104
    // when a frame without a palette follows frames with one), then the changed cells, or
    // every cell after the size has changed (or before the first frame). Cells stop once they
    // have taken cellBudgetBytes; the next update goes on from there. Empty when nothing
    // changed.
    std::string update(const TerminalFrame& frame, std::size_t cellBudgetBytes = unlimitedBytes);
    // Whether the terminal's palette holds colours of ours, which must be given back.
    bool paletteRedefined() const { return palette_.redefined(); }
    // Whether the last update drew cells, and whether it left changed cells for want of room.
    bool cellsDrawn() const { return cellsDrawn_; }
    bool cellsLeft() const { return cellsLeft_; }

  private:
    struct Pen {
        TerminalColour foreground;
        TerminalColour background;
    };
    void startOver(TerminalSize size, std::string& bytes);
    void givePaletteBack(std::string& bytes);
    PaletteEntries entriesShown() const;
    void forgetCells();
    void writeCells(const TerminalFrame& frame, std::size_t budgetBytes, std::string& bytes);
    TerminalCell asDrawn(const TerminalCell& cell) const;
    void moveTo(std::string& bytes, int column, int row);
    void setColours(std::string& bytes, const TerminalCell& cell);
    void appendColour(std::string& bytes, int selector, TerminalColour colour) const;

    ColourDepth depth_;
    std::optional<TerminalSize> size_;
    // What each cell shows, where known: after the screen is cleared, or the palette that its
    // colours come from changes, nothing is.
    std::vector<std::optional<TerminalCell>> shown_;
    TerminalPalette palette_;
    // Where the last update stopped for want of room, to go on from there.
    std::size_t resumeAt_ = 0;
    bool cellsDrawn_ = false;
    bool cellsLeft_ = false;
    // Where the terminal's cursor and colours are, when known.
    std::optional<Pen> pen_;
    int cursorColumn_ = -1;
    int cursorRow_ = -1;
};

}  // namespace host
