/*
 * Checks which values of TERM are refused, and with what message; an empty optional means that the
 * type is accepted.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/terminal/terminal_canvas.h"

namespace {

TEST(TerminalType, TypesWithoutColoursAreRefused) {
    struct Case {
        const char* term;
        std::optional<std::string> problem;
    };
    // The pairs mark where name matching must stop: vt220-8bit is refused with its suffix, but
    // vt1000 is not taken for vt100, nor dumbterm for dumb, nor xterm-monochromatic for
    // xterm-mono.
    const Case cases[] = {
        {nullptr, "TERM is not set, so the terminal's type is unknown"},
        {"", "TERM is not set, so the terminal's type is unknown"},
        {"dumb", "TERM is dumb, a terminal without colours"},
        {"vt52", "TERM is vt52, a terminal without colours"},
        {"vt100", "TERM is vt100, a terminal without colours"},
        {"vt102", "TERM is vt102, a terminal without colours"},
        {"vt220-8bit", "TERM is vt220-8bit, a terminal without colours"},
        {"vt420", "TERM is vt420, a terminal without colours"},
        {"xterm-mono", "TERM is xterm-mono, a terminal without colours"},
        {"linux-m", "TERM is linux-m, a terminal without colours"},
        // Types with colours, some of them named like those without.
        {"xterm-256color", std::nullopt},
        {"screen", std::nullopt},
        {"tmux-256color", std::nullopt},
        {"linux", std::nullopt},
        {"vt525", std::nullopt},
        {"vt1000", std::nullopt},
        {"dumbterm", std::nullopt},
        {"xterm-monochromatic", std::nullopt},
    };
    for (const Case& entry : cases) {
        // A null term stands for an unset variable and gets a label of its own, which tells it
        // from the empty string.
        SCOPED_TRACE(entry.term == nullptr ? "(unset)" : entry.term);
        EXPECT_EQ(host::terminalTypeProblem(entry.term), entry.problem);
    }
}

}  // namespace
