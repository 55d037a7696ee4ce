#pragma once

#include <string>
#include <vector>

namespace host {

// A display server that the environment names: its SDL video driver and where it is.
struct DisplayServer {
    std::string driver;
    std::string where;
};

// The display servers that show a window to a person, X11 through DISPLAY and Wayland through
// WAYLAND_DISPLAY, in that order; FrontEndUnavailable when the environment names neither. Asked
// before the window's libraries are loaded, so that a run without a display server never loads
// them.
std::vector<DisplayServer> namedDisplayServers();

}  // namespace host
