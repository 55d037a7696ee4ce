#pragma once

#include <cstdint>

#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/vga_graphics.h"
#include "pc/vga/vga_sequencer.h"

namespace display {

// The unchained 360×480 frame buffer: pixel (x, y) lies in plane x mod 4 at offset
// 90·y + x/4 of segment A000h. Nothing is clipped; the caller keeps to the screen.
namespace tall {

constexpr std::uint16_t frameBufferSegment = 0xA000;
constexpr std::uint16_t bytesPerRow = 90;

// One 16-bit output: the index in the low byte, the value in the high byte.
constexpr std::uint16_t indexed(std::uint8_t index, std::uint8_t value) {
    return static_cast<std::uint16_t>(index | value << 8);
}

// The product keeps its low 16 bits, and x is shifted as an unsigned number, as in the
// 16-bit address arithmetic of the frame buffer.
constexpr std::uint16_t pixelOffset(std::int16_t x, std::int16_t y) {
    const auto row = static_cast<std::uint16_t>(y);
    const auto column = static_cast<std::uint16_t>(x);
    return static_cast<std::uint16_t>(row * bytesPerRow + (column >> 2));
}

constexpr std::uint8_t pixelPlane(std::int16_t x) {
    return static_cast<std::uint8_t>(x & 3);
}

inline void setMapMask(pc::Machine& machine, std::uint8_t planes) {
    machine.outw(pc::Sequencer::indexPort, indexed(pc::Sequencer::mapMaskIndex, planes));
}

inline void setReadMap(pc::Machine& machine, std::uint8_t plane) {
    machine.outw(pc::GraphicsController::indexPort,
                 indexed(pc::GraphicsController::readMapSelectIndex, plane));
}

// The Map Mask is set for every pixel and is left at that pixel's plane.
inline void writePixel(pc::Machine& machine, std::int16_t x, std::int16_t y, std::uint8_t colour) {
    const std::uint16_t offset = pixelOffset(x, y);
    setMapMask(machine, static_cast<std::uint8_t>(1 << pixelPlane(x)));
    machine.memory().write8(frameBufferSegment, offset, colour);
}

inline std::uint8_t readPixel(pc::Machine& machine, std::int16_t x, std::int16_t y) {
    setReadMap(machine, pixelPlane(x));
    return machine.memory().read8(frameBufferSegment, pixelOffset(x, y));
}

}  // namespace tall

}  // namespace display
