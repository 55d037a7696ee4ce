#include "host/run.h"

namespace host {

int run(std::string_view, int, char**, Program program) {
    pc::Machine machine;
    try {
        program(machine);
    } catch (const pc::ProgramExit& exit) {
        return exit.status;
    }
    return 0;
}

}  // namespace host
