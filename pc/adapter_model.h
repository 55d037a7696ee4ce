#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pc/vga.h"

namespace pc {

// What the EGA information service (int 10h, 12h/10h) answers, if the card's BIOS knows it.
enum class EgaInformation { none, colour, monochrome };

// One emulated display adapter: what its video BIOS and its ports answer. The chosen model
// decides only these answers; the video hardware behind them is always the VGA.
struct AdapterModel {
    std::string_view name;
    // Active display code that int 10h function 1Ah returns, when the BIOS knows the function.
    std::optional<std::uint8_t> displayCombination;
    EgaInformation egaInformation = EgaInformation::none;
    // Whether int 10h function 1Bh answers, with a static functionality table listing mode 13h.
    bool functionalityInformation = false;
    // Whether the BIOS data area says that this VGA drives a monochrome display.
    bool monochromeDisplay = false;
    // CRT controller base port, 3D4h or 3B4h, as the BIOS data area holds it.
    std::uint16_t crtcBasePort = 0x3D4;
    StatusBit7 statusBit7 = StatusBit7::unused;

    bool monochrome() const { return crtcBasePort == 0x3B4; }
    // The video mode that the command prompt leaves: 80 × 25 colour text, or monochrome text.
    std::uint8_t startMode() const { return monochrome() ? 0x07 : 0x03; }
};

std::span<const AdapterModel> adapterModels();
// The model of that name, or none; "vga" is the default.
const AdapterModel* findAdapterModel(std::string_view name);
const AdapterModel& defaultAdapterModel();

}  // namespace pc
