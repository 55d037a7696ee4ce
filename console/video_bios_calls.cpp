/*
 * Video BIOS calls share one register set for request and answer, so each query tells a missing
 * function by what the interrupt left there.
 */
#include "console/video_bios_calls.h"

#include "pc/interrupt_vectors.h"
#include "pc/machine.h"

namespace console {

namespace {

constexpr std::uint8_t setModeFunction = 0x00;
constexpr std::uint16_t readDisplayCombinationCall = 0x1A00;
constexpr std::uint8_t displayCombinationFunction = 0x1A;
constexpr std::uint8_t egaInformationFunction = 0x12;
constexpr std::uint8_t egaInformationSubfunction = 0x10;

}  // namespace

void callVideoBios(pc::Machine& machine, pc::Registers& registers) {
    machine.interrupt(pc::vectors::video, registers);
}

void setVideoMode(pc::Machine& machine, std::uint8_t mode) {
    pc::Registers registers;
    registers.setAh(setModeFunction);
    registers.setAl(mode);
    callVideoBios(machine, registers);
}

std::optional<std::uint8_t> displayCombinationCode(pc::Machine& machine) {
    pc::Registers registers;
    registers.ax = readDisplayCombinationCall;
    callVideoBios(machine, registers);
    // A BIOS with this call returns 1Ah in AL; AL went in as 0, so untouched registers count as
    // unsupported.
    if (registers.al() != displayCombinationFunction) return std::nullopt;
    return registers.bl();
}

std::optional<std::uint8_t> egaDisplayMode(pc::Machine& machine) {
    pc::Registers registers;
    registers.setAh(egaInformationFunction);
    registers.setBl(egaInformationSubfunction);
    callVideoBios(machine, registers);
    // An EGA or VGA BIOS replaces BL with a memory size code from 0 to 3; 10h still there means
    // nothing answered.
    if (registers.bl() == egaInformationSubfunction) return std::nullopt;
    return registers.bh();
}

}  // namespace console
