#pragma once

#include <cstdint>

namespace console {

// What a display backend tells the console of the modes that it sets: the console's duties
// before a mode change (the first use of the screen), and the mode that shows, which decides
// the text screen the console writes on and what the end of the program restores. Only the
// backends hold it; the viewer's logic speaks to the console alone.
class DisplayNotes {
  public:
    virtual void beforeModeChange() = 0;
    // A text mode set shows the cursor again; it stays hidden while the program runs.
    virtual void noteVideoMode(std::uint8_t mode) = 0;
    virtual std::uint8_t knownVideoMode() const = 0;

  protected:
    ~DisplayNotes() = default;
};

}  // namespace console
