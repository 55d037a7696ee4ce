/*
 * Lists the display servers whose environment variables are set, in a fixed order, and throws when
 * there are none.
 */
#include "host/display_servers.h"

#include <cstdlib>
#include <utility>

#include "host/front_end_unavailable.h"

namespace host {

std::vector<DisplayServer> namedDisplayServers() {
    std::vector<DisplayServer> servers;
    for (const auto& [driver, variable] :
         {std::pair{"x11", "DISPLAY"}, std::pair{"wayland", "WAYLAND_DISPLAY"}}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset.
        if (value != nullptr && *value != '\0') {
            servers.push_back({driver, std::string(variable) + "=" + value});
        }
    }
    // A list that is returned therefore has at least one entry.
    if (servers.empty()) {
        throw FrontEndUnavailable("neither DISPLAY nor WAYLAND_DISPLAY names a display server");
    }
    return servers;
}

}  // namespace host
