#pragma once

#include <array>
#include <optional>
#include <string>

#include "pc/vga/scanout.h"

namespace host {

// The terminal's own palette of 256 entries, made to hold the DAC's colours (OSC 4), so that a
// picture drawn once in palette entries changes colour as the DAC does, as on the VGA, for a
// few bytes an entry. Given back with OSC 104, which sets every entry as the terminal had it.
class TerminalPalette {
  public:
    // The OSC 4 bytes that set every entry whose colour differs from what the terminal holds:
    // all of them the first time, and after forget.
    std::string update(const std::array<pc::Rgb, 256>& colours);
    // OSC 104 when the palette holds colours of ours; nothing otherwise.
    std::string reset();
    // Whether the terminal's palette holds colours of ours.
    bool redefined() const { return redefined_; }
    // What the terminal's entries hold is no longer known (it was given back, or may have been):
    // the next update sets all of them.
    void forget() { shown_.reset(); }

  private:
    std::optional<std::array<pc::Rgb, 256>> shown_;
    bool redefined_ = false;
};

}  // namespace host
