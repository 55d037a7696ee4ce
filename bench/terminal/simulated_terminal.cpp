/*
 * Interprets a program's output as a terminal of fixed size would, and answers questions about the
 * resulting screen. feed hands each byte to take, where state_ decides its meaning; printable
 * characters go into cells_ at the cursor, while control sequences gather in sequence_ until they
 * end and then act on the cursor, colours, modes or palette. Cells record how a colour was chosen,
 * and resolve looks it up only when the screen is inspected, so a palette change recolours what is
 * already printed. Replies to the program's queries wait in answers_ until takeAnswers collects
 * them.
 */
#include "bench/terminal/simulated_terminal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace bench {

namespace {

constexpr unsigned char escape = 0x1B;
constexpr unsigned char bell = 0x07;
constexpr unsigned char cancel = 0x18;
constexpr unsigned char substitute = 0x1A;
constexpr char32_t upperHalfBlock = U'\u2580';
constexpr int synchronizedOutputMode = 2026;
constexpr int alternateScreenMode = 1049;

// xterm's first sixteen colours, then its 6 x 6 x 6 cube and its 24 greys.
std::array<Colour8, 256> xtermPalette() {
    std::array<Colour8, 256> palette{};
    constexpr std::array<Colour8, 16> ansi{{{0, 0, 0},
                                            {205, 0, 0},
                                            {0, 205, 0},
                                            {205, 205, 0},
                                            {0, 0, 238},
                                            {205, 0, 205},
                                            {0, 205, 205},
                                            {229, 229, 229},
                                            {127, 127, 127},
                                            {255, 0, 0},
                                            {0, 255, 0},
                                            {255, 255, 0},
                                            {92, 92, 255},
                                            {255, 0, 255},
                                            {0, 255, 255},
                                            {255, 255, 255}}};
    std::copy(ansi.begin(), ansi.end(), palette.begin());
    constexpr std::array<std::uint8_t, 6> levels{0, 95, 135, 175, 215, 255};
    for (int index = 16; index < 232; ++index) {
        // The cube's index is a base-6 number with red as its highest digit: entry 110 gives 94,
        // which is 2, 3, 4, so the colour is 135, 175, 215.
        const int cube = index - 16;
        palette[index] = Colour8{levels[cube / 36], levels[cube / 6 % 6], levels[cube % 6]};
    }
    for (int grey = 0; grey < 24; ++grey) {
        const auto level = static_cast<std::uint8_t>(8 + 10 * grey);
        palette[232 + grey] = Colour8{level, level, level};
    }
    return palette;
}

// Empty fields are kept, so "1;;3" gives three fields and an empty text gives one empty field. The
// result is therefore never empty, which paletteCommand relies on when it reads fields[0].
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        fields.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

// Digits are read up to the first character that is not one, so "12x" gives 12; an empty text or a
// number too large for an int gives the fallback.
int number(std::string_view text, int fallback) {
    int value = fallback;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} ? value : fallback;
}

// One component of an X colour "rgb:r/g/b" of 1 to 4 hex digits, as 8 bits.
std::uint8_t component(std::string_view hex) {
    unsigned value = 0;
    std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // The largest value that many digits can hold scales the result: "8" is 8 of 15 and gives 136,
    // "80" is 128 of 255 and gives 128. No digits make the maximum 0, which must not become a
    // divisor.
    const unsigned maximum = (1u << (4 * hex.size())) - 1;
    return maximum == 0 ? 0 : static_cast<std::uint8_t>(value * 255 / maximum);
}

// The colour is written only once the prefix and the three parts have been found; otherwise it
// keeps its value.
bool parseRgb(std::string_view text, Colour8& colour) {
    if (!text.starts_with("rgb:")) return false;
    const std::vector<std::string> parts = split(text.substr(4), '/');
    if (parts.size() != 3) return false;
    colour = Colour8{component(parts[0]), component(parts[1]), component(parts[2])};
    return true;
}

}  // namespace

SimulatedTerminal::SimulatedTerminal(int columns, int rows, PaletteQueries queries)
    : columns_(columns),
      rows_(rows),
      queries_(queries),
      cells_(static_cast<std::size_t>(columns * rows)),
      palette_(xtermPalette()) {}

void SimulatedTerminal::feed(std::string_view bytes, const std::function<void()>& shown) {
    // The parser's state outlives the call, so a sequence or a UTF-8 character may be split
    // between two feeds at any byte.
    for (const char byte : bytes) take(static_cast<unsigned char>(byte), shown);
    // While a synchronized update is open the screen is not reported; setMode calls shown when the
    // update ends, even in the middle of a feed.
    if (!synchronized_) shown();
}

std::string SimulatedTerminal::takeAnswers() {
    std::string answers;
    // The swap leaves answers_ empty, so each reply is handed out once.
    answers.swap(answers_);
    return answers;
}

void SimulatedTerminal::take(unsigned char byte, const std::function<void()>& shown) {
    // CAN and SUB abandon a sequence in whatever state it is; what it had gathered is never acted
    // on.
    if (byte == cancel || byte == substitute) {
        state_ = State::ground;
        return;
    }
    switch (state_) {
        case State::ground:
            takeGround(byte);
            break;
        case State::escape:
            takeEscape(byte);
            break;
        case State::escapeSkipOne:
            // The byte after a character set selection names the set, such as the B of ESC ( B,
            // and would be printed if it were not swallowed here.
            state_ = State::ground;
            break;
        case State::csi:
            // A byte from 40h to 7Eh ends the sequence and names its function; those before it are
            // its parameters. ESC [ ? 2026 h arrives at endCsi as 'h' with "?2026" in sequence_.
            if (byte >= 0x40 && byte <= 0x7E) {
                state_ = State::ground;
                endCsi(byte, shown);
            } else {
                sequence_ += static_cast<char>(byte);
            }
            break;
        case State::osc:
            if (byte == bell) {
                oscEndedByBel_ = true;
                state_ = State::ground;
                endOsc();
            } else if (byte == escape) {
                state_ = State::oscEscape;
            } else {
                sequence_ += static_cast<char>(byte);
            }
            break;
        case State::oscEscape:
            oscEndedByBel_ = false;
            state_ = State::ground;
            endOsc();
            if (byte != '\\') takeEscape(byte);
            break;
        case State::string:
            // The contents of these strings are discarded, not gathered; unlike an OSC, a bell
            // does not end them.
            if (byte == escape) state_ = State::stringEscape;
            break;
        case State::stringEscape:
            state_ = byte == '\\' ? State::ground : State::string;
            break;
    }
}

void SimulatedTerminal::takeGround(unsigned char byte) {
    // Each continuation byte adds six bits: E2h 96h 80h starts with 2, becomes 96h and then 2580h,
    // the upper half block, which is printed when no bytes remain.
    if (utf8Remaining_ > 0 && (byte & 0xC0) == 0x80) {
        utf8_ = (utf8_ << 6) | (byte & 0x3F);
        if (--utf8Remaining_ == 0) print(utf8_);
        return;
    }
    // Any other byte drops an unfinished character and is then taken for itself. A continuation
    // byte with nothing to continue matches no branch below and is ignored.
    utf8Remaining_ = 0;
    if (byte == escape) {
        state_ = State::escape;
    } else if (byte == '\r') {
        column_ = 0;
        pendingWrap_ = false;
    } else if (byte == '\n') {
        // The screen does not scroll: a line feed on the last row leaves the cursor there. The
        // column is kept, as only a carriage return resets it.
        row_ = std::min(row_ + 1, rows_ - 1);
    } else if (byte >= 0xF0) {
        utf8_ = byte & 0x07;
        utf8Remaining_ = 3;
    } else if (byte >= 0xE0) {
        utf8_ = byte & 0x0F;
        utf8Remaining_ = 2;
    } else if (byte >= 0xC0) {
        utf8_ = byte & 0x1F;
        utf8Remaining_ = 1;
    } else if (byte >= 0x20 && byte < 0x7F) {
        print(byte);
    }
}

void SimulatedTerminal::takeEscape(unsigned char byte) {
    // Parameters of the previous sequence must go before a new one starts to gather its own.
    sequence_.clear();
    switch (byte) {
        case '[':
            state_ = State::csi;
            break;
        case ']':
            state_ = State::osc;
            break;
        case 'P':
        case 'X':
        case '^':
        case '_':
            state_ = State::string;
            break;
        case '(':
        case ')':
        case '*':
        case '+':
            state_ = State::escapeSkipOne;
            break;
        case escape:
            state_ = State::escape;
            break;
        default:
            state_ = State::ground;
            break;
    }
}

void SimulatedTerminal::print(char32_t character) {
    // The wrap waits for the next character: on 80 columns the 80th leaves the cursor at column
    // 79, and only the 81st moves to the next row. A program can thus fill the last cell without
    // moving the cursor off it.
    if (pendingWrap_) {
        pendingWrap_ = false;
        column_ = 0;
        row_ = std::min(row_ + 1, rows_ - 1);
    }
    cell(column_, row_) = Cell{character, foreground_, background_};
    if (column_ + 1 < columns_) {
        ++column_;
    } else {
        pendingWrap_ = true;
    }
}

// An omitted parameter reads as 0, so "2;;5" gives 2, 0, 5 and no parameters at all give a single
// 0, which makes a bare ESC [ m a reset.
std::vector<int> SimulatedTerminal::numbers() const {
    std::vector<int> values;
    const std::string_view parameters = !sequence_.empty() && sequence_[0] == '?'
                                            ? std::string_view(sequence_).substr(1)
                                            : std::string_view(sequence_);
    for (const std::string& field : split(parameters, ';')) values.push_back(number(field, 0));
    return values;
}

void SimulatedTerminal::endCsi(unsigned char final, const std::function<void()>& shown) {
    const std::vector<int> values = numbers();
    const int first = values.empty() ? 0 : values[0];
    const bool privateMode = !sequence_.empty() && sequence_[0] == '?';
    switch (final) {
        case 'H':
        case 'f':
            // Positions count from 1 on the wire and from 0 here, and an omitted or zero one means
            // 1: "5;10" gives row 4, column 9. Positions beyond the screen are clamped, so cell is
            // never indexed outside it.
            row_ = std::clamp(std::max(first, 1) - 1, 0, rows_ - 1);
            column_ =
                std::clamp(std::max(values.size() > 1 ? values[1] : 1, 1) - 1, 0, columns_ - 1);
            pendingWrap_ = false;
            break;
        case 'J':
            // Only the erasure of the whole screen is carried out. It takes the current
            // background, not the default one, and leaves the cursor in place.
            if (first == 2) std::fill(cells_.begin(), cells_.end(), Cell{U' ', {}, background_});
            break;
        case 'm':
            selectGraphicRendition();
            break;
        case 'h':
        case 'l':
            if (privateMode) setMode(final == 'h', shown);
            break;
        case 'n':
            if (privateMode) break;
            if (first == 5) answers_ += "\x1b[0n";
            if (first == 6) {
                answers_ +=
                    "\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(column_ + 1) + "R";
            }
            break;
        default:
            break;
    }
}

void SimulatedTerminal::setMode(bool set, const std::function<void()>& shown) {
    for (const int mode : numbers()) {
        if (mode == synchronizedOutputMode) {
            if (synchronized_ && !set) {
                ++synchronizedUpdates_;
                // The flag falls before the call, so that the callback finds the update already
                // closed. An end without a beginning is neither counted nor shown.
                synchronized_ = false;
                shown();
            }
            synchronized_ = set;
        } else if (mode == alternateScreenMode) {
            // This is a latch: entering the alternate screen again does not clear it. Neither
            // switch changes the cells.
            if (!set) leftAlternateScreen_ = true;
        }
    }
}

void SimulatedTerminal::selectGraphicRendition() {
    std::vector<int> values = numbers();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int value = values[i];
        if (value == 0) {
            foreground_ = {};
            background_ = {};
        } else if (value == 39) {
            foreground_ = {};
        } else if (value == 49) {
            background_ = {};
        } else if ((value >= 30 && value <= 37) || (value >= 40 && value <= 47)) {
            Colour& target = value < 40 ? foreground_ : background_;
            // The last digit is the palette entry: 34 and 44 both give entry 4. The entry is
            // stored, not its colour.
            target = Colour{ColourKind::entry, static_cast<std::uint8_t>(value % 10), {}};
        } else if ((value == 38 || value == 48) && i + 1 < values.size()) {
            Colour& target = value == 38 ? foreground_ : background_;
            if (values[i + 1] == 5 && i + 2 < values.size()) {
                target = Colour{ColourKind::entry, static_cast<std::uint8_t>(values[i + 2]), {}};
                // The operands are skipped so that they are not read as codes of their own: in
                // "38;5;0" the 0 is an entry, not a reset.
                i += 2;
            } else if (values[i + 1] == 2 && i + 4 < values.size()) {
                target = Colour{ColourKind::direct,
                                0,
                                {static_cast<std::uint8_t>(values[i + 2]),
                                 static_cast<std::uint8_t>(values[i + 3]),
                                 static_cast<std::uint8_t>(values[i + 4])}};
                i += 4;
            }
        }
    }
}

void SimulatedTerminal::endOsc() {
    const std::vector<std::string> fields = split(sequence_, ';');
    paletteCommand(fields);
}

void SimulatedTerminal::paletteCommand(const std::vector<std::string>& fields) {
    const int command = number(fields[0], -1);
    if (command == 104) {
        // Without entries the command restores the whole palette; otherwise only the listed
        // entries go back, and those out of range are passed over.
        if (fields.size() == 1 || (fields.size() == 2 && fields[1].empty())) {
            palette_ = xtermPalette();
            return;
        }
        const std::array<Colour8, 256> initial = xtermPalette();
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const int entry = number(fields[i], -1);
            if (entry >= 0 && entry < 256) palette_[entry] = initial[entry];
        }
        return;
    }
    if (command != 4) return;
    // Entries and specifications come in pairs, and one command may carry several, mixing settings
    // and queries; a last entry without its partner is ignored.
    for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
        const int entry = number(fields[i], -1);
        if (entry < 0 || entry > 255) continue;
        if (fields[i + 1] == "?") {
            if (queries_ == PaletteQueries::ignored) continue;
            const Colour8 colour = palette_[entry];
            char reply[64];
            // Each 8-bit component is written twice to make 16 bits: 205 becomes cdcd, which
            // component would read back as exactly 205.
            std::snprintf(reply, sizeof reply, "\x1b]4;%d;rgb:%02x%02x/%02x%02x/%02x%02x", entry,
                          colour.red, colour.red, colour.green, colour.green, colour.blue,
                          colour.blue);
            answers_ += reply;
            // The reply ends the way the query did, with a bell or with ESC \.
            answers_ += oscEndedByBel_ ? "\x07" : "\x1b\\";
        } else {
            parseRgb(fields[i + 1], palette_[entry]);
        }
    }
}

SimulatedTerminal::Cell& SimulatedTerminal::cell(int column, int row) {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

const SimulatedTerminal::Cell& SimulatedTerminal::cell(int column, int row) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

// The default colours of a dark terminal: light grey on black.
Colour8 SimulatedTerminal::resolve(const Colour& colour, bool foreground) const {
    switch (colour.kind) {
        case ColourKind::standard:
            // The default foreground follows palette entry 7, so reprogramming that entry changes
            // it, while the default background stays black whatever the palette holds.
            return foreground ? palette_[7] : Colour8{};
        case ColourKind::entry:
            return palette_[colour.entry];
        case ColourKind::direct:
            return colour.direct;
    }
    return {};
}

bool SimulatedTerminal::allBlack() const {
    return std::all_of(cells_.begin(), cells_.end(), [this](const Cell& cell) {
        if (resolve(cell.background, false) != Colour8{}) return false;
        // A space shows no foreground, so its foreground colour does not matter; any other
        // character must be black on black.
        return cell.character == U' ' || resolve(cell.foreground, true) == Colour8{};
    });
}

bool SimulatedTerminal::showsHalfBlocks() const {
    return std::any_of(cells_.begin(), cells_.end(),
                       [](const Cell& cell) { return cell.character == upperHalfBlock; });
}

std::vector<std::uint32_t> SimulatedTerminal::coloursShown() const {
    std::vector<std::uint32_t> colours;
    const auto add = [&colours](Colour8 colour) {
        colours.push_back(std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 |
                          colour.blue);
    };
    for (const Cell& cell : cells_) {
        add(resolve(cell.background, false));
        if (cell.character != U' ') add(resolve(cell.foreground, true));
    }
    // std::unique removes only neighbouring duplicates, so the colours, packed as red, green, blue
    // from the high byte down, are sorted first.
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

}  // namespace bench
