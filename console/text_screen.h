#pragma once

#include <cstdint>
#include <string_view>

#include "console/adapter_family.h"
#include "console/error_names.h"
#include "console/text_geometry.h"

namespace pc {
class Machine;
}

namespace console {

// Whether write's line end follows the text.
enum class LineEnding { none, end };

// The colour text screen that the console writes on: the write position and the colours, cells
// stored straight into the text memory, the text area scrolled and cleared and the hidden
// cursor placed through the video BIOS. It keeps the text mode that shows, and the mode, page
// and cursor shape that the command prompt left, which the end of the program restores.
class TextScreen {
  public:
    // Notes the adapter, the mode, the geometry, the page and the cursor as the command prompt
    // left them. The prompt's cursor is the write position; on the bottom row, which lies
    // outside the text area, it moves up to the area's last row, and one scroll is due.
    explicit TextScreen(pc::Machine& machine);
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;

    // The duties of the console's first use: the due scroll, the text palette, and the cursor
    // hidden at the write position.
    void takeIntoUse();

    void setColours(int foreground, int background, const Where& where);
    void clear();
    void moveCursor(int row, int column, const Where& where);
    void write(std::string_view text, LineEnding ending);
    void resetPalette();

    // A mode that a display backend has set. A text mode set shows the cursor again; it stays
    // hidden while the program runs.
    void noteVideoMode(std::uint8_t mode);
    std::uint8_t knownMode() const { return knownMode_; }

    // The start mode again if another one shows (the BIOS clears the screen), then the text
    // palette, the page and the cursor as they were at start, at the write position.
    void restoreStart();

  private:
    void storeCells(int cellRow, int cellColumn, std::string_view text);
    void waitForHorizontalRetrace();
    void endLine();
    void scrollTextArea();
    void placeCursor();
    void hideCursor();

    pc::Machine& machine_;
    AdapterFamily adapter_ = AdapterFamily::other;
    std::uint16_t statusPort_ = 0x3DA;

    // As the command prompt left them.
    std::uint8_t startMode_ = 0x03;
    std::uint8_t startPage_ = 0;
    std::uint16_t startCursorShape_ = 0;

    // The video mode that the console knows is showing, and its text screen.
    std::uint8_t knownMode_ = 0x03;
    TextGeometry geometry_;

    // The write position, from 1, and the colours' attribute byte.
    int row_ = 1;
    int column_ = 1;
    std::uint8_t attribute_ = 0x07;

    // A scroll that the prompt's position made due, done at the first use.
    bool scrollDue_ = false;
};

}  // namespace console
