#include "pc/adapter_model.h"

#include <array>

namespace pc {

namespace {

using enum EgaInformation;
constexpr auto answers = FunctionalityInformation::answers;
constexpr auto noTable = FunctionalityInformation::none;
constexpr auto unknown = std::nullopt;
constexpr auto unused = StatusBit7::unused;
constexpr auto vsync = StatusBit7::followsVerticalSync;
constexpr auto stuck = StatusBit7::stuck;

// Bit n for each video mode n from first to last, as the static functionality table lists them.
constexpr std::uint32_t modes(unsigned first, unsigned last) {
    std::uint32_t bits = 0;
    for (unsigned mode = first; mode <= last; ++mode) bits |= 1u << mode;
    return bits;
}
// A VGA sets the CGA modes 00h-06h, the monochrome text mode 07h, the EGA modes 0Dh-10h and its
// own 11h-13h; an MCGA the CGA modes, its 640 × 480 two-colour 11h and the 256-colour 13h.
constexpr std::uint32_t vgaModes = modes(0x00, 0x07) | modes(0x0D, 0x13);
constexpr std::uint32_t mcgaModes = modes(0x00, 0x06) | modes(0x11, 0x11) | modes(0x13, 0x13);

// The data-area bytes: 0087h holds 60h for 256 KB of memory (and bit 1 for a monochrome
// monitor); 0088h the switch setting 9 (enhanced colour display) or 0Bh (monochrome); 0089h
// bit 0 VGA active, bit 2 monochrome display, bit 4 400-line text modes. Memory is the code
// that the BIOS reports: 3 for 256 KB, 0 for the MCGA's 64 KB.
// clang-format off
constexpr std::array<AdapterModel, 8> models{{
    // name       1Ah      12h/10h     1Bh      CRTC   bit 7   0087h 0088h 0089h memory modes
    {"vga",       0x08,    colour,     answers, 0x3D4, unused, 0x60, 0x09, 0x11, 3, vgaModes},
    {"vga-mono",  0x07,    monochrome, answers, 0x3B4, unused, 0x62, 0x0B, 0x15, 3, vgaModes},
    {"mcga",      0x0C,    none,       answers, 0x3D4, unused, 0x00, 0x00, 0x00, 0, mcgaModes},
    {"ega",       0x04,    colour,     noTable, 0x3D4, unused, 0x60, 0x09, 0x00, 3, 0},
    {"ega-old",   unknown, colour,     noTable, 0x3D4, unused, 0x60, 0x09, 0x00, 3, 0},
    {"cga",       unknown, none,       noTable, 0x3D4, unused, 0x00, 0x00, 0x00, 0, 0},
    {"hercules",  unknown, none,       noTable, 0x3B4, vsync,  0x00, 0x00, 0x00, 0, 0},
    {"mda",       unknown, none,       noTable, 0x3B4, stuck,  0x00, 0x00, 0x00, 0, 0},
}};
// clang-format on

}  // namespace

std::span<const AdapterModel> adapterModels() {
    return models;
}

const AdapterModel* findAdapterModel(std::string_view name) {
    for (const AdapterModel& model : models) {
        if (model.name == name) return &model;
    }
    return nullptr;
}

const AdapterModel& defaultAdapterModel() {
    return models[0];
}

}  // namespace pc
