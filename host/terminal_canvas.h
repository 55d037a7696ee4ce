#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/terminal_frame.h"

namespace host {

// How a terminal takes colours: as 24-bit RGB (it says so in COLORTERM) or as the 256 colours
// of xterm's palette.
enum class ColourDepth { trueColour, palette256 };

// The colour depth that COLORTERM announces: "truecolor" or "24bit" give 24-bit colour.
ColourDepth colourDepthFrom(const char* colorterm);

// Why a terminal of the type that TERM names cannot show the screen, if it cannot: with TERM
// unset, or "dumb", there are no colours and no cursor addressing to draw with.
std::optional<std::string> terminalTypeProblem(const char* term);

// The nearest of xterm's 6 x 6 x 6 colour cube and 24 greys (indexes 16-255).
std::uint8_t nearestXterm256(pc::Rgb colour);

// What the terminal shows, kept so that each frame writes only the cells that changed.
class TerminalCanvas {
  public:
    explicit TerminalCanvas(ColourDepth depth) : depth_(depth) {}
    ColourDepth depth() const { return depth_; }

    // The bytes that turn what the terminal shows into the frame: the changed cells, or every
    // cell after the size has changed (or before the first frame). Empty when nothing changed.
    std::string update(const TerminalFrame& frame);

  private:
    struct Pen {
        pc::Rgb foreground;
        pc::Rgb background;
    };
    void moveTo(std::string& bytes, int column, int row);
    void setColours(std::string& bytes, const TerminalCell& cell);
    void appendColour(std::string& bytes, int selector, pc::Rgb colour) const;

    ColourDepth depth_;
    TerminalFrame shown_;
    // Where the terminal's cursor and colours are, when known.
    std::optional<Pen> pen_;
    int cursorColumn_ = -1;
    int cursorRow_ = -1;
};

}  // namespace host
