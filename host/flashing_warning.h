#pragma once

#include <string_view>

namespace host {

// What the front ends that show the screen say before the picture's colours begin to change,
// once a run, unless FERU_WARNED=1 says that it has been read: the palette animation flashes
// many times a second, which can trigger seizures in people with photosensitive epilepsy.
inline constexpr std::string_view flashingWarning =
    "Warning: flashing colours once the picture is drawn; Esc stops them";

}  // namespace host
