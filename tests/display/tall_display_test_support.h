#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "display/tall_display.h"
#include "pc/machine.h"
#include "pc/vga/scanout.h"
#include "pc/vga/vga.h"

namespace tall_test {

constexpr int width = 360;
constexpr int height = 480;

// The screen as the machine scans it out, a palette index a pixel.
struct Picture {
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    }
};

// The pixels of a picture that are not 0, as (x, y) pairs.
using PixelSet = std::set<std::pair<int, int>>;

// A VGA machine with the 360×480 display on it.
class TallDisplayTest : public ::testing::Test {
  protected:
    // The scanout must be 360 × 480 in 256 colours; the picture is empty otherwise.
    Picture picture() const {
        const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
        EXPECT_EQ(geometry.kind, pc::ScanoutKind::graphics256);
        EXPECT_EQ(geometry.width, width);
        EXPECT_EQ(geometry.height, height);
        if (geometry.width != width || geometry.height != height) return Picture{};
        Picture result{std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
        pc::scanIndexed(machine.vga(), geometry, result.pixels);
        return result;
    }
    PixelSet drawnPixels() const {
        const Picture shown = picture();
        PixelSet drawn;
        for (int y = 0; y < height && !shown.pixels.empty(); ++y) {
            for (int x = 0; x < width; ++x) {
                if (shown.at(x, y) != 0) drawn.insert({x, y});
            }
        }
        return drawn;
    }
    pc::DacColour dac(int index) const {
        return machine.vga().dac().get(static_cast<std::uint8_t>(index));
    }
    std::uint8_t mapMask() const { return machine.vga().sequencer().mapMask(); }

    pc::Machine machine;
    display::TallDisplay display{machine};
};

// The same, with the 360×480 mode entered as the viewer enters it.
class TallGraphicsTest : public TallDisplayTest {
  protected:
    TallGraphicsTest() {
        display.enterGraphics();
        display.clear();
    }
};

}  // namespace tall_test
