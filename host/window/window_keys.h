#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "host/key_block.h"

namespace host {

// A key of the US PC keyboard in scan code set 1.
struct PcKey {
    std::uint8_t makeCode = 0;
    KeyBlock block = KeyBlock::main;
};

// The PC key at the place of a key of today's keyboard, by its position (SDL scancode) so that
// the BIOS applies its own shift states; none for keys the PC keyboard does not have.
std::optional<PcKey> pcKeyAt(SDL_Scancode scancode);

enum class KeyEdge { press, release };
enum class CtrlState { released, held };

// The bytes the keyboard sends for a key going down or up: make code, or break code (make |
// 80h), each after E0h for the separate keys. The Pause key has no break code: it sends E1 1D
// 45 E1 9D C5 when pressed, and with Ctrl held E0 46 E0 C6, the Ctrl-Break sequence.
std::vector<std::uint8_t> scanCodeBytes(SDL_Scancode scancode, KeyEdge edge, CtrlState ctrl);

}  // namespace host
