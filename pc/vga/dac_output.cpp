/*
 * Turns pixel values into RGB through one shared helper, so a single lookup and a whole palette
 * agree for the same mask and DAC contents.
 */
#include "pc/vga/dac_output.h"

namespace pc {

namespace {

Rgb maskedColour(const Dac& dac, std::uint8_t mask, std::uint8_t value) {
    // With mask 0x0F, values 0x03 and 0x13 both show entry 3.
    return toRgb(dac.get(static_cast<std::uint8_t>(value & mask)));
}

}  // namespace

Rgb shownColour(const Dac& dac, std::uint8_t value) {
    return maskedColour(dac, dac.pixelMask(), value);
}

ShownPalette shownPalette(const Dac& dac) {
    const std::uint8_t mask = dac.pixelMask();
    ShownPalette palette{};
    for (std::size_t value = 0; value < palette.size(); ++value) {
        palette[value] = maskedColour(dac, mask, static_cast<std::uint8_t>(value));
    }
    return palette;
}

}  // namespace pc
