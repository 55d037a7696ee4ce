/*
 * Lets the terminal's first reply settle how pictures are coloured.
 */
#include "host/terminal/terminal_probe.h"

namespace host {

void PaletteProbe::take(TerminalReply reply) {
    // Without this, the status report after a palette answer would overwrite it.
    if (result_) return;
    result_ = reply == TerminalReply::paletteEntry ? PictureColours::paletteEntries
                                                   : PictureColours::direct;
}

}  // namespace host
