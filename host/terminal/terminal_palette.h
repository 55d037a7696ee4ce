#pragma once

#include <array>
#include <bitset>
#include <string>

#include "pc/vga/scanout.h"

namespace host {

// A set of the terminal's 256 palette entries: those that cells are drawn in, say.
using PaletteEntries = std::bitset<256>;

// The terminal's own palette of 256 entries, made to hold the DAC's colours (OSC 4), so that a
// picture drawn once in palette entries changes colour as the DAC does, as on the VGA, for a
// few bytes an entry. Given back with OSC 104, which sets every entry as the terminal had it.
class TerminalPalette {
  public:
    // The OSC 4 bytes that set every entry in use whose colour differs from what the terminal
    // holds, or is not known to hold. An entry that no cell shows is left as it is, however the
    // DAC changes it: it is set once it comes into use.
    std::string update(const std::array<pc::Rgb, 256>& colours, const PaletteEntries& inUse);
    // OSC 104 when the palette may hold colours of ours; nothing otherwise.
    std::string reset();
    // Whether the terminal's palette may hold colours of ours: from an update on, to the reset.
    bool redefined() const { return redefined_; }
    // What the terminal's entries hold is no longer known (it was given back, or may have been):
    // each is set again once it is in use.
    void forget() { known_.reset(); }

  private:
    // The colours of the entries set, where known_ says that the terminal still holds them.
    std::array<pc::Rgb, 256> shown_{};
    PaletteEntries known_;
    bool redefined_ = false;
};

}  // namespace host
