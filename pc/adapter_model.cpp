#include "pc/adapter_model.h"

#include <array>

namespace pc {

namespace {

using enum EgaInformation;

// name, display combination, EGA information, 1Bh, monochrome display, CRTC port, status bit 7
constexpr std::array<AdapterModel, 8> models{{
    {"vga", 0x08, colour, true, false, 0x3D4, StatusBit7::unused},
    {"vga-mono", 0x07, monochrome, true, true, 0x3B4, StatusBit7::unused},
    {"mcga", 0x0C, none, true, false, 0x3D4, StatusBit7::unused},
    {"ega", 0x04, colour, false, false, 0x3D4, StatusBit7::unused},
    {"ega-old", std::nullopt, colour, false, false, 0x3D4, StatusBit7::unused},
    {"cga", std::nullopt, none, false, false, 0x3D4, StatusBit7::unused},
    {"hercules", std::nullopt, none, false, false, 0x3B4, StatusBit7::followsVerticalSync},
    {"mda", std::nullopt, none, false, false, 0x3B4, StatusBit7::stuck},
}};

}  // namespace

std::span<const AdapterModel> adapterModels() { return models; }

const AdapterModel* findAdapterModel(std::string_view name) {
    for (const AdapterModel& model : models) {
        if (model.name == name) return &model;
    }
    return nullptr;
}

const AdapterModel& defaultAdapterModel() { return models[0]; }

}  // namespace pc
