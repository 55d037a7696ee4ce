#include "host/terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using host::PictureColours;
using host::TerminalReply;

TEST(PaletteProbe, TheFirstReplyDecides) {
    struct Case {
        std::vector<TerminalReply> replies;
        std::optional<PictureColours> result;
    };
    const Case cases[] = {
        {{TerminalReply::paletteEntry, TerminalReply::status}, PictureColours::paletteEntries},
        // tmux and the Linux console: the status report alone.
        {{TerminalReply::status}, PictureColours::direct},
        {{TerminalReply::status, TerminalReply::paletteEntry}, PictureColours::direct},
        // A terminal that answers only the palette query can still redefine its palette.
        {{TerminalReply::paletteEntry}, PictureColours::paletteEntries},
        {{}, std::nullopt},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(n);
        host::PaletteProbe probe;
        for (const TerminalReply reply : cases[n].replies) probe.take(reply);
        EXPECT_EQ(probe.result(), cases[n].result);
    }
}

}  // namespace
