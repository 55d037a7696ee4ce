/*
 * Turns the machine's display state into one buffer of packed pixels. A scan takes the geometry,
 * sizes the buffer to it and picks the text or the graphics path; each path fills an intermediate
 * buffer, of colours or of palette indexes, and converts that to pixels.
 */
#include "host/display_frame.h"

#include <array>

#include "pc/memory_bus.h"
#include "pc/vga/font.h"
#include "pc/vga/vga.h"

namespace host {

void DisplayFrame::scan(const pc::Machine& machine, pc::BlinkPhase phase) {
    geometry_ = pc::scanoutGeometry(machine.vga());
    const auto count =
        static_cast<std::size_t>(geometry_.width) * static_cast<std::size_t>(geometry_.height);
    // Both paths size their own buffers from this one, so it must be resized first.
    pixels_.resize(count);
    // Only the text path sets blinking, so without this reset a graphics frame would keep the
    // state of a text frame before it.
    blink_ = FrameBlink::steady;
    switch (geometry_.kind) {
        case pc::ScanoutKind::text:
            scanText(machine, phase);
            break;
        case pc::ScanoutKind::graphics256:
            scanGraphics(machine);
            break;
        case pc::ScanoutKind::unsupported:
            // The size goes to zero with the pixels, so that width times height still matches the
            // buffer.
            geometry_.width = 0;
            geometry_.height = 0;
            pixels_.clear();
            break;
    }
}

void DisplayFrame::scanText(const pc::Machine& machine, pc::BlinkPhase phase) {
    picture_.resize(pixels_.size());
    if (pc::renderText(machine.vga(), machine.memory(), geometry_, pc::font8x16(), phase,
                       picture_)) {
        blink_ = FrameBlink::blinking;
    }
    for (std::size_t i = 0; i < picture_.size(); ++i) pixels_[i] = xrgb(picture_[i]);
}

void DisplayFrame::scanGraphics(const pc::Machine& machine) {
    const pc::Vga& vga = machine.vga();
    indexes_.resize(pixels_.size());
    pc::scanIndexed(vga, geometry_, indexes_);
    // The DAC is read once a refresh: a palette change in the middle shows from the next.
    const pc::ShownPalette colours = pc::shownPalette(vga.dac());
    std::array<std::uint32_t, pc::Dac::entryCount> palette{};
    // Each palette entry is packed once, which leaves a single lookup for each pixel.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = xrgb(colours[i]);
    for (std::size_t i = 0; i < indexes_.size(); ++i) pixels_[i] = palette[indexes_[i]];
}

}  // namespace host
