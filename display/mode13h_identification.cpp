/*
 * Answers from the video BIOS and its data area whether mode 13h can be shown, without setting a
 * mode. The BIOS's own list of modes decides first; an adapter that passes and reports a VGA
 * display code must then also pass two display flags. The query overwrites the shared scratch
 * state buffer.
 */
#include "display/mode13h_identification.h"

#include <cstdint>
#include <optional>

#include "display/scratch_memory.h"
#include "display/video_bios_calls.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/registers.h"

namespace display {

namespace {

constexpr std::uint8_t functionalitySupported = 0x1B;  // AL after a supported call
constexpr std::uint8_t vgaMonochromeDisplay = 0x07;
constexpr std::uint8_t vgaColourDisplay = 0x08;

// The static functionality table: bytes 0-2 one bit a mode, mode 13h in byte 2 bit 3.
constexpr std::uint16_t mode13hByte = 2;
// Mode 13h is 19 = 2 × 8 + 3, hence byte 2 and the mask 1 << 3 = 08h.
constexpr std::uint8_t mode13hBit = 0x08;

constexpr std::uint8_t monochromeDisplayFlag = 0x04;  // 0040:0089 bit 2
constexpr std::uint8_t adapterInactiveFlag = 0x08;    // 0040:0087 bit 3

bool staticTableListsMode13h(pc::Machine& machine) {
    pc::Registers registers;
    registers.setAh(pc::videoFunctions::functionalityState);
    registers.setAl(0);
    registers.bx = 0;
    registers.es = scratch::segment;
    registers.di = scratch::stateBuffer;
    callVideoBios(machine, registers);
    // AL went in as 0, so a BIOS that ignores the call fails here, before stale buffer bytes are
    // followed as a pointer.
    if (registers.al() != functionalitySupported) return false;
    const pc::MemoryBus& memory = machine.memory();
    // The buffer starts with a far pointer to the static table: offset word first, segment word at
    // +2.
    const std::uint16_t tableOffset = memory.read16(scratch::segment, scratch::stateBuffer);
    const std::uint16_t tableSegment =
        memory.read16(scratch::segment, static_cast<std::uint16_t>(scratch::stateBuffer + 2));
    const std::uint8_t modes =
        memory.read8(tableSegment, static_cast<std::uint16_t>(tableOffset + mode13hByte));
    return (modes & mode13hBit) != 0;
}

bool isVga(pc::Machine& machine) {
    const std::optional<std::uint8_t> code = displayCombinationCode(machine);
    // An empty optional equals neither code, so without a display combination code the answer is
    // false.
    return code == vgaMonochromeDisplay || code == vgaColourDisplay;
}

// A VGA that drives a monochrome display, or is not the active adapter, cannot show the mode.
bool vgaDrivesActiveColourDisplay(pc::Machine& machine) {
    const pc::BiosDataArea dataArea(machine.memory());
    if (dataArea.byte(pc::bda::vgaFlags) & monochromeDisplayFlag) return false;
    return (dataArea.byte(pc::bda::egaMiscInfo) & adapterInactiveFlag) == 0;
}

}  // namespace

bool adapterHasMode13h(pc::Machine& machine) {
    if (!staticTableListsMode13h(machine)) return false;
    // A non-VGA, such as an MCGA, is accepted on the table alone.
    return !isVga(machine) || vgaDrivesActiveColourDisplay(machine);
}

}  // namespace display
