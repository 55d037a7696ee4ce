#pragma once

#include <cstdint>

#include "console/adapter_family.h"

namespace pc {
class Machine;
}

namespace console {

// The text screen's width and height, and where its cells lie, as a text mode has them.
struct TextGeometry {
    int columns = 80;  // W
    int rows = 25;     // H
    std::uint16_t textSegment = 0xB800;
    std::uint16_t pageOffset = 0;
};

// The geometry of the text mode that shows now, as the BIOS and its data area tell it.
TextGeometry currentTextGeometry(pc::Machine& machine, AdapterFamily adapter);

// The BIOS's text modes: 00h-03h in colour, 07h monochrome.
bool isTextMode(std::uint8_t mode);

}  // namespace console
