#include "console/standard_handles.h"

#include <cstdint>

#include "console/service_calls.h"
#include "pc/dos/dos_functions.h"

namespace console {

namespace {

// Function 44h/00h's device information: bit 7 a device, not a file; bit 0 the console's
// input, bit 1 its output.
constexpr std::uint16_t isDevice = 0x80;
constexpr std::uint16_t consoleInput = 0x01;
constexpr std::uint16_t consoleOutput = 0x02;

Device deviceOf(pc::Machine& machine, std::uint16_t handle, std::uint16_t consoleBit) {
    pc::Registers query;
    query.setAh(pc::dosFunctions::deviceControl);
    query.setAl(pc::dosFunctions::deviceInformation);
    query.bx = handle;
    const pc::Registers answer = callDos(machine, query);
    const bool console =
        !answer.carry && (answer.dx & (isDevice | consoleBit)) == (isDevice | consoleBit);
    return console ? Device::console : Device::redirected;
}

}  // namespace

StandardHandles::StandardHandles(pc::Machine& machine)
    : input_(deviceOf(machine, 0, consoleInput)), output_(deviceOf(machine, 1, consoleOutput)) {}

}  // namespace console
