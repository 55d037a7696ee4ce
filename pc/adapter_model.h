#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pc/vga/vga_input_status.h"

namespace pc {

// What the EGA information service (int 10h, 12h/10h) answers, if the card's BIOS knows it.
enum class EgaInformation { none, colour, monochrome };

// Whether the card's BIOS answers int 10h function 1Bh with a static functionality table.
enum class FunctionalityInformation { none, answers };

// One emulated display adapter: what its video BIOS and its ports answer. The chosen model
// decides only these answers; the video hardware behind them is always the VGA.
struct AdapterModel {
    std::string_view name;
    // Active display code that int 10h function 1Ah returns, when the BIOS knows the function.
    std::optional<std::uint8_t> displayCombination;
    EgaInformation egaInformation = EgaInformation::none;
    FunctionalityInformation functionalityInformation = FunctionalityInformation::none;
    // CRT controller base port, 3D4h or 3B4h, as the BIOS data area holds it.
    std::uint16_t crtcBasePort = 0x3D4;
    StatusBit7 statusBit7 = StatusBit7::unused;
    // The EGA/VGA bytes of the BIOS data area as the card's BIOS leaves them at power-on:
    // 0087h (memory size, monochrome monitor), 0088h (feature bits and switches) and 0089h
    // (VGA active, monochrome display, 400-line text). A card without an EGA BIOS keeps them 0.
    std::uint8_t egaMiscInfo = 0;
    std::uint8_t egaSwitches = 0;
    std::uint8_t vgaFlags = 0;
    // Video memory as int 10h reports it: 0 for 64 KB up to 3 for 256 KB.
    std::uint8_t memorySize = 0;
    // The video modes that the static functionality table of function 1Bh lists, bit n for
    // mode n (its bytes 0-2); 0 for a card without the table. They are the card's modes, of
    // which our BIOS sets 01h, 03h, 07h and 13h.
    std::uint32_t tableModes = 0;

    bool monochrome() const { return crtcBasePort == 0x3B4; }
    // The video mode that the command prompt leaves: 80 × 25 colour text, or monochrome text.
    std::uint8_t startMode() const { return monochrome() ? 0x07 : 0x03; }
    // Equipment list bits 4-5, the initial video mode: 10b colour 80 × 25, 11b monochrome.
    std::uint16_t equipmentVideoBits() const { return monochrome() ? 0x30 : 0x20; }
    // Whether the card has the attribute controller's palette registers and the EGA's BIOS
    // functions for them and for the fonts (int 10h functions 10h/00h-09h and 11h).
    bool egaBios() const { return egaInformation != EgaInformation::none; }
    // Whether the card has the 256-entry DAC and the BIOS functions that load it (10h/10h-17h).
    bool dacBios() const { return functionalityInformation == FunctionalityInformation::answers; }
    // Whether the card's BIOS sets the 256-colour mode 13h.
    bool mode13h() const { return dacBios(); }
};

std::span<const AdapterModel> adapterModels();
// The model of that name, or none; "vga" is the default.
const AdapterModel* findAdapterModel(std::string_view name);
const AdapterModel& defaultAdapterModel();

}  // namespace pc
