#include "host/front_end.h"

namespace host {

// The terminal front end is not built yet; until it is, no terminal is opened and the choice
// falls back to running unseen.
std::unique_ptr<FrontEnd> openTerminalHost(pc::Machine&) {
    return nullptr;
}

}  // namespace host
