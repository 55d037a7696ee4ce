#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/error_names.h"

namespace pc {
class Machine;
}

namespace console {

class DisplayNotes;

// Texts are byte strings, one byte a character.
using Text = std::string;

// Whether the run ends normally or after a fatal error (whose report and key prompt come first).
enum class EndKind { normal, fatal };

// The console: the colour text screen, the keyboard poll, the text helpers, the command tail,
// the pause, the clock, the random-number generator and the orderly end of the program. It
// reaches the machine only through its interrupt services, ports, memory and data area.
class Console {
  public:
    // Takes over what the program needs at its start: the divide-error, overflow and
    // critical-error vectors, Ctrl-Break checking (off), and notes the video state, the cursor
    // and whether standard input and output are the console. Whoever starts the program may
    // ask to be told when its end sequence begins (endProgram), on the program's thread.
    explicit Console(pc::Machine& machine, std::function<void()> endSequenceBegins = {});
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();

    void setTextColours(int foreground, int background, const Where& where = Where::current());
    void clearScreen(const Where& where = Where::current());
    void moveCursor(int row, int column, const Where& where = Where::current());
    void putText(std::string_view text, const Where& where = Where::current());
    void putLine(std::string_view text, const Where& where = Where::current());

    Text blanks(int count, const Where& where = Where::current()) const;
    static Text numberText(std::int16_t value);
    static Text upperCase(std::string_view text);
    Text charText(int code, const Where& where = Where::current()) const;
    static bool sameText(std::string_view a, std::string_view b);
    static std::int16_t findText(std::string_view text, std::string_view pattern);
    Text commandTail() const;

    // The key waiting, as a text of 0, 1 or 2 characters; never waits for the keyboard. The
    // text stays valid until the next poll.
    std::string_view pollKey(const Where& where = Where::current());

    void pauseSeconds(std::int32_t seconds, const Where& where = Where::current());
    float clockSeconds() const;
    void seedRandom(double value);
    float nextRandom();
    void resetTextPalette();

    // Ends the program: closes every open file, after a fatal error asks for a key, restores
    // the display, gives back what was taken over, and returns to the system with the status.
    [[noreturn]] void endProgram(EndKind kind = EndKind::normal, int exitStatus = 0);

    bool inputIsConsole() const;
    bool outputIsConsole() const;

    // One line on the standard error handle (DOS handle 2), for a refusal that shows nothing.
    void writeStandardError(std::string_view line);

    // Writes through DOS direct console output (function 06h), a character at a time, to
    // wherever the standard output goes: the screen at the BIOS cursor, or a file.
    void writeDirect(std::string_view text);

    // What a display backend tells the console of the modes that it sets
    // (console/display_notes.h).
    DisplayNotes& displayNotes();

  private:
    class Parts;
    pc::Machine& machine_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace console
