#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Whether the simulated terminal answers OSC 4 palette queries, as xterm, VTE and kitty do, or
// ignores them, as tmux does.
enum class PaletteQueries { answered, ignored };

struct Colour8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour8&, const Colour8&) = default;
};

// A small model of an xterm-like terminal, enough to tell what the terminal host's bytes put on
// the screen: cursor positioning, SGR colours (default, 16, 256 and 24-bit), the erase of the
// screen, the alternate screen, synchronized output (DEC mode 2026), OSC 4 and OSC 104 on a
// palette of 256 entries that starts as xterm's own. It answers CSI 5 n and CSI 6 n, and OSC 4
// queries when it is told to, in the order the bytes come.
class SimulatedTerminal {
  public:
    SimulatedTerminal(int columns, int rows, PaletteQueries queries);

    // Takes the bytes as the line delivers them. `shown` is called whenever the screen shows
    // what has come: at the end of each synchronized update, and at the end of the bytes when
    // no update is open.
    void feed(std::string_view bytes, const std::function<void()>& shown);
    // What the terminal has sent back since the last call.
    std::string takeAnswers();

    long synchronizedUpdates() const { return synchronizedUpdates_; }
    bool leftAlternateScreen() const { return leftAlternateScreen_; }
    // Every cell black: its background, and its foreground wherever a character shows one.
    bool allBlack() const;
    // Whether any cell shows a half block, as the 256-colour modes are drawn.
    bool showsHalfBlocks() const;
    // The distinct colours the cells show, sorted, as 0xRRGGBB.
    std::vector<std::uint32_t> coloursShown() const;

  private:
    enum class State { ground, escape, escapeSkipOne, csi, osc, oscEscape, string, stringEscape };
    enum class ColourKind : std::uint8_t { standard, entry, direct };
    struct Colour {
        ColourKind kind = ColourKind::standard;
        std::uint8_t entry = 0;
        Colour8 direct;
    };
    struct Cell {
        char32_t character = U' ';
        Colour foreground;
        Colour background;
    };

    void take(unsigned char byte, const std::function<void()>& shown);
    void takeGround(unsigned char byte);
    void takeEscape(unsigned char byte);
    void print(char32_t character);
    void endCsi(unsigned char final, const std::function<void()>& shown);
    void setMode(bool set, const std::function<void()>& shown);
    void selectGraphicRendition();
    void endOsc();
    void paletteCommand(const std::vector<std::string>& fields);
    Colour8 resolve(const Colour& colour, bool foreground) const;
    Cell& cell(int column, int row);
    const Cell& cell(int column, int row) const;
    std::vector<int> numbers() const;

    int columns_;
    int rows_;
    PaletteQueries queries_;
    std::vector<Cell> cells_;
    std::array<Colour8, 256> palette_{};
    State state_ = State::ground;
    std::string sequence_;
    bool oscEndedByBel_ = false;
    char32_t utf8_ = 0;
    int utf8Remaining_ = 0;
    int column_ = 0;
    int row_ = 0;
    bool pendingWrap_ = false;
    Colour foreground_;
    Colour background_;
    bool synchronized_ = false;
    long synchronizedUpdates_ = 0;
    bool leftAlternateScreen_ = false;
    std::string answers_;
};

}  // namespace bench
