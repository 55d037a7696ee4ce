#include "host/front_end.h"

namespace host {

std::unique_ptr<FrontEnd> openFrontEnd(VideoChoice choice, pc::Machine& machine,
                                       const FrontEndInfo& info) {
    std::unique_ptr<FrontEnd> frontEnd;
    switch (choice) {
        case VideoChoice::automatic:
            frontEnd = openWindowHost(machine, info);
            if (!frontEnd) frontEnd = openTerminalHost(machine);
            break;
        case VideoChoice::window:
            frontEnd = openWindowHost(machine, info);
            break;
        case VideoChoice::terminal:
            frontEnd = openTerminalHost(machine);
            break;
        case VideoChoice::none:
            break;
    }
    // A window or terminal that cannot be opened leaves the program running unseen.
    return frontEnd ? std::move(frontEnd) : openHeadlessHost(machine);
}

}  // namespace host
