#include "display/adapter_check.h"

#include <array>
#include <optional>

#include "display/video_bios_calls.h"
#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/registers.h"

namespace display {

namespace {

constexpr std::uint8_t colourCrtcBaseLow = 0xD4;  // 3D4h: a colour adapter's CRT controller
constexpr std::uint16_t statusPortFromCrtcBase = 6;
constexpr std::uint8_t statusBit7 = 0x80;
constexpr std::uint8_t monochromeAdapterCode = 0x01;

// The active display codes of the BIOS's display combination table, by class. Code 01h, a
// monochrome adapter, is left to the status-port test: an MDA and a Hercules card share it.
struct CodeRange {
    std::uint8_t first = 0;
    std::uint8_t last = 0;
    AdapterClass adapterClass = AdapterClass::mda;
};
// clang-format off
constexpr std::array<CodeRange, 5> codeClasses{{
    // first  last  class
    {0x00,    0x00, AdapterClass::ega},   // no display: counted as an EGA
    {0x02,    0x02, AdapterClass::cga},
    {0x03,    0x05, AdapterClass::ega},   // 04h EGA colour, 05h EGA monochrome
    {0x06,    0x08, AdapterClass::vga},   // 07h VGA monochrome, 08h VGA colour
    {0x09,    0xFF, AdapterClass::mcga},  // 0Ah-0Ch the MCGA; FFh unrecognised
}};
// clang-format on

// Every code's display kind is its lowest bit: 01h and the monochrome EGA, VGA and MCGA codes
// are odd.
DisplayKind kindOfCode(std::uint8_t code) {
    return static_cast<DisplayKind>(code & 1);
}

std::uint8_t tickByte(const pc::Machine& machine) {
    return machine.memory().read8(pc::bda::at(pc::bda::timerTicks));
}

// A Hercules card drives bit 7 of its status port with the vertical sync; an MDA leaves it
// still. The bit is watched until the low byte of the tick count has changed twice, so the
// window is one to two ticks long whatever part of a tick it starts in. Hardware interrupts
// are enabled here (the program holds no CLI), so the timer goes on counting; the loop polls
// the port, as the test must. The port is read once more after the tick byte's last change,
// so that the readings span the whole window even if the processor was held off just before
// it closed.
AdapterClass statusPortTest(pc::Machine& machine, std::uint16_t statusPort) {
    const auto bit7 = [&] { return machine.inb(statusPort) & statusBit7; };
    const std::uint8_t reference = bit7();
    std::uint8_t noted = tickByte(machine);
    int tickChanges = 0;
    for (;;) {
        const std::uint8_t now = tickByte(machine);
        if (now != noted) {
            noted = now;
            ++tickChanges;
        }
        if (bit7() != reference) return AdapterClass::hercules;
        if (tickChanges == 2) return AdapterClass::mda;
    }
}

std::uint16_t crtcBase(const pc::Machine& machine) {
    return machine.memory().read16(pc::bda::at(pc::bda::crtcBase));
}

DetectedAdapter classifyDisplayCode(pc::Machine& machine, std::uint8_t code) {
    if (code == monochromeAdapterCode) {
        const auto statusPort =
            static_cast<std::uint16_t>(crtcBase(machine) + statusPortFromCrtcBase);
        return {statusPortTest(machine, statusPort), DisplayKind::monochrome};
    }
    for (const CodeRange& range : codeClasses) {
        if (code >= range.first && code <= range.last)
            return {range.adapterClass, kindOfCode(code)};
    }
    return {AdapterClass::mcga, kindOfCode(code)};  // not reached: the table covers every code
}

}  // namespace

DetectedAdapter detectAdapter(pc::Machine& machine) {
    if (const std::optional<std::uint8_t> code = displayCombinationCode(machine)) {
        return classifyDisplayCode(machine, *code);
    }
    if (const std::optional<std::uint8_t> mode = egaDisplayMode(machine)) {
        return {AdapterClass::ega, static_cast<DisplayKind>(*mode)};
    }
    const std::uint16_t base = crtcBase(machine);
    if (pc::Registers::low(base) == colourCrtcBaseLow)
        return {AdapterClass::cga, DisplayKind::colour};
    const auto statusPort = static_cast<std::uint16_t>(base + statusPortFromCrtcBase);
    return {statusPortTest(machine, statusPort), DisplayKind::monochrome};
}

}  // namespace display
