#pragma once

#include <cstddef>

namespace host {

// Writes all of the bytes, retrying after signals; stops where the descriptor takes no more.
// Async-signal-safe: only write().
void writeAllSignalSafe(int fd, const char* bytes, std::size_t count);

}  // namespace host
