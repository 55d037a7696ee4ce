#include <algorithm>
#include <cstdlib>
#include <utility>

#include "display/tall_display.h"
#include "display/tall_pixels.h"

// Lines and boxes in the drawing colour. Every line is drawn from its smaller end along its
// larger span, so a line and its reverse cover the same pixels.

namespace display {

void TallDisplay::drawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    if (x1 == x2) {
        drawVertical(x1, y1, y2);
    } else if (y1 == y2) {
        drawHorizontal(x1, x2, y1);
    } else {
        drawBresenham(x1, y1, x2, y2);
    }
}

// Fill 0: top, left, bottom and right side, in that order. Otherwise vertical lines, from the
// larger x down to the smaller.
void TallDisplay::drawBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                          std::int16_t fill) {
    if (fill == 0) {
        drawLine(x1, y1, x2, y1);
        drawLine(x1, y1, x1, y2);
        drawLine(x1, y2, x2, y2);
        drawLine(x2, y1, x2, y2);
        return;
    }
    for (int x = std::max(x1, x2); x >= std::min(x1, x2); --x) {
        drawVertical(static_cast<std::int16_t>(x), y1, y2);
    }
}

void TallDisplay::drawHorizontal(std::int16_t x1, std::int16_t x2, std::int16_t y) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
        tall::writePixel(machine_, static_cast<std::int16_t>(x), y, drawingColour_);
    }
}

void TallDisplay::drawVertical(std::int16_t x, std::int16_t y1, std::int16_t y2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
        tall::writePixel(machine_, x, static_cast<std::int16_t>(y), drawingColour_);
    }
}

// Bresenham's algorithm: one pixel at every step along the larger span, the other coordinate
// moving by one whenever the error term says the true line has passed the half-way mark.
void TallDisplay::drawBresenham(std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                std::int16_t y2) {
    int major1 = x1, minor1 = y1, major2 = x2, minor2 = y2;
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    if (steep) {
        std::swap(major1, minor1);
        std::swap(major2, minor2);
    }
    if (major1 > major2) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
    }
    const int majorSpan = major2 - major1;
    const int minorSpan = std::abs(minor2 - minor1);
    const int minorStep = minor2 > minor1 ? 1 : -1;
    int error = 2 * minorSpan - majorSpan;
    int minor = minor1;
    for (int major = major1; major <= major2; ++major) {
        const auto a = static_cast<std::int16_t>(major);
        const auto b = static_cast<std::int16_t>(minor);
        tall::writePixel(machine_, steep ? b : a, steep ? a : b, drawingColour_);
        if (error > 0) {
            minor += minorStep;
            error -= 2 * majorSpan;
        }
        error += 2 * minorSpan;
    }
}

}  // namespace display
