#include "host/terminal/terminal_palette.h"

#include <cstdio>
#include <string_view>

namespace host {

namespace {

constexpr std::string_view oscPaletteStart = "\x1b]4";
constexpr std::string_view oscPaletteReset = "\x1b]104\x1b\\";
constexpr std::string_view stringTerminator = "\x1b\\";
// Entries set by one OSC 4, which takes any number: few enough for a terminal that holds a
// control string in a small buffer.
constexpr int entriesPerSequence = 16;

// ";n;rgb:rr/gg/bb", the X colour form that every terminal with OSC 4 reads.
void appendEntry(std::string& bytes, int index, pc::Rgb colour) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, ";%d;rgb:%02x/%02x/%02x", index, colour.red,
                                     colour.green, colour.blue);
    bytes.append(text, static_cast<std::size_t>(length));
}

}  // namespace

std::string TerminalPalette::update(const std::array<pc::Rgb, 256>& colours,
                                    const PaletteEntries& inUse) {
    std::string bytes;
    int inSequence = 0;
    for (std::size_t index = 0; index < colours.size(); ++index) {
        if (!inUse[index] || (known_[index] && shown_[index] == colours[index])) continue;
        if (inSequence == 0) bytes += oscPaletteStart;
        appendEntry(bytes, static_cast<int>(index), colours[index]);
        shown_[index] = colours[index];
        known_[index] = true;
        if (++inSequence == entriesPerSequence) {
            bytes += stringTerminator;
            inSequence = 0;
        }
    }
    if (inSequence > 0) bytes += stringTerminator;
    redefined_ = true;
    return bytes;
}

std::string TerminalPalette::reset() {
    if (!redefined_) return {};
    redefined_ = false;
    known_.reset();
    return std::string(oscPaletteReset);
}

}  // namespace host
