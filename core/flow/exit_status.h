#pragma once

namespace core {

// The statuses with which the viewer returns to the system besides a normal end (0) and a
// fatal error (its run-time error number).
constexpr int noVgaExitStatus = 1;
constexpr int badTileNameExitStatus = 2;

}  // namespace core
