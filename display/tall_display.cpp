#include "display/tall_display.h"

#include "pc/machine.h"

namespace display {

TallDisplay::TallDisplay(pc::Machine& machine) : machine_(machine) {}

void TallDisplay::enterGraphics(const Where&) {}
void TallDisplay::clear(const Where&) {}
void TallDisplay::plot(std::int16_t, std::int16_t, std::int16_t, const Where&) {}
void TallDisplay::setPaletteEntry(std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                                  const Where&) {}
void TallDisplay::leaveGraphics(const Where&) {}
void TallDisplay::returnToText() {}
void TallDisplay::setColours(std::int16_t, std::int16_t) {}
TallColours TallDisplay::getColours() const {
    return {drawingColour_, backgroundColour_};
}
std::int16_t TallDisplay::readPixel(std::int16_t, std::int16_t) {
    return 0;
}
void TallDisplay::drawLine(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void TallDisplay::drawBox(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void TallDisplay::writeText(std::string_view) {}
void TallDisplay::writeTextLine(std::string_view) {}

}  // namespace display
