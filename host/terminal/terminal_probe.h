#pragma once

#include <optional>
#include <string_view>

#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_input.h"

namespace host {

// The query sent as the terminal is taken over: the colour of palette entry 0 (OSC 4), then a
// status request (CSI 5 n). A terminal answers in order, so a palette entry's colour before
// the status report says that it can redefine its palette; the status report alone says that
// it cannot (tmux, the Linux console); no answer at all says nothing.
inline constexpr std::string_view terminalProbeBytes = "\x1b]4;0;?\x1b\\\x1b[5n";

// What the answers to the query say about how a 256-colour picture is best drawn.
class PaletteProbe {
  public:
    // Takes the replies in the order they came; later ones change nothing once it has decided.
    void take(TerminalReply reply);
    std::optional<PictureColours> result() const { return result_; }

  private:
    std::optional<PictureColours> result_;
};

}  // namespace host
