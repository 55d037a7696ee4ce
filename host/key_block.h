#pragma once

namespace host {

// Which part of an enhanced keyboard a key is on: the separate cursor and editing keys (and
// the other grey keys: right Ctrl and Alt, the keypad's Enter and /) send their make code after
// the prefix E0h.
enum class KeyBlock { main, grey };

}  // namespace host
