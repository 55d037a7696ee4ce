/*
 * Checks that the bytes restoring the terminal begin with a palette reset exactly when the palette
 * was last noted as redefined.
 */
#include "host/terminal/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

namespace {

// What writeTerminalRestore writes, read back through a pipe.
std::string restoreBytes() {
    std::array<int, 2> pipe{};
    EXPECT_EQ(::pipe(pipe.data()), 0);
    host::writeTerminalRestore(pipe[1]);
    ::close(pipe[1]);
    std::string bytes;
    std::array<char, 256> chunk{};
    ssize_t count = 0;
    // read returns 0 only once the write end is closed, so the close above must come before this
    // loop or it would block for ever.
    while ((count = ::read(pipe[0], chunk.data(), chunk.size())) > 0) {
        bytes.append(chunk.data(), static_cast<std::size_t>(count));
    }
    ::close(pipe[0]);
    return bytes;
}

TEST(TerminalSignals, RestoreResetsThePaletteOnlyWhenItIsRedefined) {
    host::notePaletteState(host::PaletteState::redefined);
    EXPECT_EQ(restoreBytes(),
              std::string(host::terminalPaletteResetBytes) + host::terminalRestoreBytes);
    host::notePaletteState(host::PaletteState::asFound);
    EXPECT_EQ(restoreBytes(), host::terminalRestoreBytes);
}

}  // namespace
