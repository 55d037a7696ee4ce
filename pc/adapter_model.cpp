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

// The data-area bytes: 0087h holds 60h for 256 KB of memory (and bit 1 for a monochrome
// monitor); 0088h the switch setting 9 (enhanced colour display) or 0Bh (monochrome); 0089h
// bit 0 VGA active, bit 2 monochrome display, bit 4 400-line text modes. Memory is the code
// that the BIOS reports: 3 for 256 KB, 0 for the MCGA's 64 KB.
// clang-format off
constexpr std::array<AdapterModel, 8> models{{
    // name       1Ah      12h/10h     1Bh      CRTC   bit 7   0087h 0088h 0089h memory
    {"vga",       0x08,    colour,     answers, 0x3D4, unused, 0x60, 0x09, 0x11, 3},
    {"vga-mono",  0x07,    monochrome, answers, 0x3B4, unused, 0x62, 0x0B, 0x15, 3},
    {"mcga",      0x0C,    none,       answers, 0x3D4, unused, 0x00, 0x00, 0x00, 0},
    {"ega",       0x04,    colour,     noTable, 0x3D4, unused, 0x60, 0x09, 0x00, 3},
    {"ega-old",   unknown, colour,     noTable, 0x3D4, unused, 0x60, 0x09, 0x00, 3},
    {"cga",       unknown, none,       noTable, 0x3D4, unused, 0x00, 0x00, 0x00, 0},
    {"hercules",  unknown, none,       noTable, 0x3B4, vsync,  0x00, 0x00, 0x00, 0},
    {"mda",       unknown, none,       noTable, 0x3B4, stuck,  0x00, 0x00, 0x00, 0},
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
