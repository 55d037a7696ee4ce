#include "host/front_end.h"

namespace host {

// The window front end (SDL2) is not built yet; until it is, no window opens and the choice
// falls back to the next front end.
std::unique_ptr<FrontEnd> openWindowHost(pc::Machine&) {
    return nullptr;
}

}  // namespace host
