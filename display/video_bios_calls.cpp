/*
 * Wraps interrupt 10h. Each query loads a fresh register set, sends it through callVideoBios and
 * judges by what comes back in that set whether the BIOS knew the function.
 */
#include "display/video_bios_calls.h"

#include "pc/bios/video_functions.h"
#include "pc/interrupt_vectors.h"
#include "pc/machine.h"

namespace display {

namespace {

constexpr std::uint8_t egaInformationSubfunction = 0x10;

}  // namespace

void callVideoBios(pc::Machine& machine, pc::Registers& registers) {
    machine.interrupt(pc::vectors::video, registers);
}

void setVideoMode(pc::Machine& machine, std::uint8_t mode) {
    pc::Registers registers;
    registers.setAh(pc::videoFunctions::setMode);
    registers.setAl(mode);
    callVideoBios(machine, registers);
}

std::optional<std::uint8_t> displayCombinationCode(pc::Machine& machine) {
    pc::Registers registers;
    registers.setAh(pc::videoFunctions::displayCombination);
    registers.setAl(0);  // read
    callVideoBios(machine, registers);
    // AL went in as 0, so 1Ah here can only have been put there by the BIOS.
    if (registers.al() != pc::videoFunctions::displayCombination) return std::nullopt;
    return registers.bl();
}

std::optional<std::uint8_t> egaDisplayMode(pc::Machine& machine) {
    pc::Registers registers;
    registers.setAh(pc::videoFunctions::alternateSelect);
    registers.setBl(egaInformationSubfunction);
    callVideoBios(machine, registers);
    // A BIOS that answers puts 0 to 3 in BL, so its reply cannot be mistaken for the 10h sent.
    if (registers.bl() == egaInformationSubfunction) return std::nullopt;
    return registers.bh();
}

}  // namespace display
