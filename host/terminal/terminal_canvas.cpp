#include "host/terminal/terminal_canvas.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "host/cp437_text.h"

namespace host {

namespace {

// Default colours, then the whole screen blank.
constexpr std::string_view clearBytes = "\x1b[0m\x1b[2J";

// The upper half block of the pictures, and the blank that shows only its background.
constexpr std::uint8_t upperHalfBlock = 0xDF;
constexpr std::uint8_t blank = ' ';

constexpr int foregroundSelector = 38;
constexpr int backgroundSelector = 48;

// The levels of xterm's colour cube, and its greys 232-255 at 8 + 10·n.
constexpr std::array<int, 6> cubeLevels{0, 95, 135, 175, 215, 255};
constexpr int firstCubeIndex = 16;
constexpr int firstGreyIndex = 232;
constexpr int greyCount = 24;

int nearestCubeStep(int level) {
    int best = 0;
    for (int step = 1; step < static_cast<int>(cubeLevels.size()); ++step) {
        if (std::abs(cubeLevels[step] - level) < std::abs(cubeLevels[best] - level)) best = step;
    }
    return best;
}

int distance(pc::Rgb colour, int red, int green, int blue) {
    const int dr = colour.red - red;
    const int dg = colour.green - green;
    const int db = colour.blue - blue;
    return dr * dr + dg * dg + db * db;
}

void appendNumber(std::string& bytes, int number) {
    bytes += std::to_string(number);
}

}  // namespace

ColourDepth colourDepthFrom(const char* term, const char* colorterm) {
    if (term != nullptr && std::string_view(term) == "linux") return ColourDepth::palette256;
    if (colorterm == nullptr) return ColourDepth::palette256;
    const std::string_view value(colorterm);
    return value == "truecolor" || value == "24bit" ? ColourDepth::trueColour
                                                    : ColourDepth::palette256;
}

namespace {

// Terminal types without colours: dumb, DEC's video terminals before the VT525 (with their
// variants after a hyphen: vt100-am, vt220-8bit), and the monochrome variants that terminfo
// names by a last "-mono" or "-m" (xterm-mono, linux-m).
constexpr std::array<std::string_view, 9> typesWithoutColours{
    "dumb", "vt52", "vt100", "vt102", "vt220", "vt320", "vt420", "vt510", "vt520"};
constexpr std::array<std::string_view, 2> monochromeEndings{"-mono", "-m"};

bool withoutColours(std::string_view type) {
    const bool dec = std::any_of(
        typesWithoutColours.begin(), typesWithoutColours.end(), [type](std::string_view name) {
            return type == name || (type.starts_with(name) && type[name.size()] == '-');
        });
    return dec || std::any_of(monochromeEndings.begin(), monochromeEndings.end(),
                              [type](std::string_view ending) { return type.ends_with(ending); });
}

}  // namespace

std::optional<std::string> terminalTypeProblem(const char* term) {
    if (term == nullptr || *term == '\0')
        return "TERM is not set, so the terminal's type is unknown";
    if (withoutColours(term))
        return "TERM is " + std::string(term) + ", a terminal without colours";
    return std::nullopt;
}

std::uint8_t nearestXterm256(pc::Rgb colour) {
    const int r = nearestCubeStep(colour.red);
    const int g = nearestCubeStep(colour.green);
    const int b = nearestCubeStep(colour.blue);
    const int cubeIndex = firstCubeIndex + 36 * r + 6 * g + b;
    const int cubeDistance = distance(colour, cubeLevels[r], cubeLevels[g], cubeLevels[b]);
    const int mean = (colour.red + colour.green + colour.blue) / 3;
    const int grey = std::clamp((mean - 8 + 5) / 10, 0, greyCount - 1);
    const int greyLevel = 8 + 10 * grey;
    if (distance(colour, greyLevel, greyLevel, greyLevel) < cubeDistance) {
        return static_cast<std::uint8_t>(firstGreyIndex + grey);
    }
    return static_cast<std::uint8_t>(cubeIndex);
}

std::string TerminalCanvas::update(const TerminalFrame& frame, std::size_t cellBudgetBytes) {
    std::string bytes;
    if (size_ != frame.size) startOver(frame.size, bytes);
    if (!frame.palette) {
        givePaletteBack(bytes);
        writeCells(frame, cellBudgetBytes, bytes);
        return bytes;
    }
    // The cells drawn in xterm's 256 colours look different once the palette's entries are no
    // longer xterm's: all of them are drawn anew.
    if (!palette_.redefined()) forgetCells();
    std::string cells;
    writeCells(frame, cellBudgetBytes, cells);
    // The entries that the cells show once this frame is drawn, set before the cells, so that
    // none shows a colour of before even where the terminal draws the frame as it comes.
    bytes += palette_.update(*frame.palette, entriesShown());
    bytes += cells;
    return bytes;
}

void TerminalCanvas::startOver(TerminalSize size, std::string& bytes) {
    bytes += clearBytes;
    pen_.reset();
    cursorColumn_ = -1;
    size_ = size;
    shown_.assign(static_cast<std::size_t>(size.columns) * static_cast<std::size_t>(size.rows),
                  std::nullopt);
    resumeAt_ = 0;
    // A new size may be a new terminal (a multiplexer's client, say): its palette is set anew.
    palette_.forget();
}

void TerminalCanvas::givePaletteBack(std::string& bytes) {
    if (!palette_.redefined()) return;
    bytes += palette_.reset();
    // The cells drawn in palette entries, and those in xterm's colours, are drawn anew in
    // xterm's colours again.
    forgetCells();
}

PaletteEntries TerminalCanvas::entriesShown() const {
    PaletteEntries entries;
    const auto note = [&entries](TerminalColour colour) {
        if (colour.kind == TerminalColour::Kind::paletteEntry) entries.set(colour.entry);
    };
    for (const std::optional<TerminalCell>& cell : shown_) {
        if (!cell) continue;
        note(cell->foreground);
        note(cell->background);
    }
    return entries;
}

void TerminalCanvas::forgetCells() {
    std::fill(shown_.begin(), shown_.end(), std::nullopt);
    resumeAt_ = 0;
}

void TerminalCanvas::writeCells(const TerminalFrame& frame, std::size_t budgetBytes,
                                std::string& bytes) {
    const std::size_t count = frame.cells.size();
    const std::size_t start = bytes.size();
    cellsDrawn_ = false;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t index = (resumeAt_ + n) % count;
        const TerminalCell& cell = frame.cells[index];
        if (shown_[index] == cell) continue;
        if (bytes.size() > start && bytes.size() - start >= budgetBytes) {
            resumeAt_ = index;
            cellsLeft_ = true;
            return;
        }
        shown_[index] = cell;
        cellsDrawn_ = true;
        const int column = static_cast<int>(index % static_cast<std::size_t>(frame.size.columns));
        const int row = static_cast<int>(index / static_cast<std::size_t>(frame.size.columns));
        moveTo(bytes, column, row);
        const TerminalCell drawn = asDrawn(cell);
        setColours(bytes, drawn);
        appendCp437AsUtf8(bytes, drawn.character);
        // At the right edge the cursor waits to wrap; its place is best not assumed.
        cursorColumn_ = column + 1 < frame.size.columns ? column + 1 : -1;
    }
    resumeAt_ = 0;
    cellsLeft_ = false;
}

TerminalCell TerminalCanvas::asDrawn(const TerminalCell& cell) const {
    // A half block whose halves are one palette entry looks the same as a blank in it, for a
    // third of the bytes: a picture cleared to black (C) goes to the terminal that much sooner.
    // Half blocks in colours of their own stay as they are, to show that a picture is there.
    const bool uniform = cell.character == upperHalfBlock &&
                         cell.background.kind == TerminalColour::Kind::paletteEntry &&
                         cell.foreground == cell.background;
    if (!uniform) return cell;
    // Its foreground, which nothing shows, as the pen has it.
    return TerminalCell{blank, pen_ ? pen_->foreground : cell.foreground, cell.background};
}

void TerminalCanvas::moveTo(std::string& bytes, int column, int row) {
    if (column == cursorColumn_ && row == cursorRow_) return;
    bytes += "\x1b[";
    appendNumber(bytes, row + 1);
    bytes += ';';
    appendNumber(bytes, column + 1);
    bytes += 'H';
    cursorColumn_ = column;
    cursorRow_ = row;
}

void TerminalCanvas::setColours(std::string& bytes, const TerminalCell& cell) {
    const bool foreground = !pen_ || pen_->foreground != cell.foreground;
    const bool background = !pen_ || pen_->background != cell.background;
    if (!foreground && !background) return;
    bytes += "\x1b[";
    if (foreground) appendColour(bytes, foregroundSelector, cell.foreground);
    if (foreground && background) bytes += ';';
    if (background) appendColour(bytes, backgroundSelector, cell.background);
    bytes += 'm';
    pen_ = Pen{cell.foreground, cell.background};
}

void TerminalCanvas::appendColour(std::string& bytes, int selector, TerminalColour colour) const {
    appendNumber(bytes, selector);
    if (colour.kind == TerminalColour::Kind::paletteEntry) {
        bytes += ";5;";
        appendNumber(bytes, colour.entry);
        return;
    }
    if (depth_ == ColourDepth::palette256) {
        bytes += ";5;";
        appendNumber(bytes, nearestXterm256(colour.rgb));
        return;
    }
    bytes += ";2;";
    appendNumber(bytes, colour.rgb.red);
    bytes += ';';
    appendNumber(bytes, colour.rgb.green);
    bytes += ';';
    appendNumber(bytes, colour.rgb.blue);
}

}  // namespace host
