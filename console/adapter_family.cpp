#include "console/adapter_family.h"

#include <cstdint>
#include <optional>

#include "console/service_calls.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace console {

namespace {

constexpr std::uint16_t colourCrtcPort = 0x3D4;

// Display combination codes: 04h/05h an EGA with a colour or monochrome display, 07h/08h a
// VGA; 01h an MDA, 02h a CGA, 0Ah-0Ch an MCGA.
constexpr std::uint8_t egaColourCode = 0x04;
constexpr std::uint8_t egaMonoCode = 0x05;
constexpr std::uint8_t vgaMonoCode = 0x07;
constexpr std::uint8_t vgaColourCode = 0x08;
constexpr std::uint8_t cgaCode = 0x02;
constexpr std::uint8_t egaInformationSubfunction = 0x10;

// Int 10h 1A00h: the active display's code, where the BIOS knows the function (it answers AL
// 1Ah).
std::optional<std::uint8_t> displayCombinationCode(pc::Machine& machine) {
    pc::Registers query;
    query.setAh(pc::videoFunctions::displayCombination);
    query.setAl(0);  // read
    const pc::Registers answer = callVideo(machine, query);
    if (answer.al() != pc::videoFunctions::displayCombination) return std::nullopt;
    return answer.bl();
}

// Int 10h 12h/10h: an EGA or later BIOS overwrites BL's 10h with its memory size.
bool egaBiosAnswers(pc::Machine& machine) {
    pc::Registers query;
    query.setAh(pc::videoFunctions::alternateSelect);
    query.setBl(egaInformationSubfunction);
    return callVideo(machine, query).bl() != egaInformationSubfunction;
}

AdapterFamily fromDisplayCombination(std::uint8_t code) {
    switch (code) {
        case egaColourCode:
        case egaMonoCode:
        case vgaMonoCode:
        case vgaColourCode:
            return AdapterFamily::egaOrVga;
        case cgaCode:
            return AdapterFamily::cga;
        default:
            return AdapterFamily::other;
    }
}

}  // namespace

AdapterFamily identifyAdapter(pc::Machine& machine) {
    if (const std::optional<std::uint8_t> code = displayCombinationCode(machine)) {
        return fromDisplayCombination(*code);
    }
    if (egaBiosAnswers(machine)) return AdapterFamily::egaOrVga;
    const std::uint16_t crtc = pc::BiosDataArea(machine.memory()).word(pc::bda::crtcBase);
    return crtc == colourCrtcPort ? AdapterFamily::cga : AdapterFamily::other;
}

}  // namespace console
