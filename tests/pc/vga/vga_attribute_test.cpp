#include "pc/vga/vga_attribute.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/vga/vga.h"

namespace {

constexpr std::uint16_t attributePort = pc::AttributeController::indexDataPort;

// 3C0h takes an index, then data, then an index again; a status read makes the next write an index.
TEST(VgaAttribute, StatusReadResetsTheFlipFlop) {
    pc::Vga vga;
    vga.portWrite(attributePort, 0x10);
    vga.portWrite(attributePort, 0x41);
    vga.portWrite(attributePort, 0x14);  // an index whose data never comes
    vga.portRead(pc::Vga::colourStatusPort);
    vga.portWrite(attributePort, 0x12);
    vga.portWrite(attributePort, 0x0F);
    EXPECT_EQ(vga.attribute().get(0x10), 0x41);
    EXPECT_EQ(vga.attribute().get(0x12), 0x0F);
    EXPECT_EQ(vga.attribute().get(0x14), 0x00) << "0x12 was taken as data";
    EXPECT_EQ(vga.portRead(attributePort), 0x12);
    EXPECT_EQ(vga.portRead(pc::AttributeController::dataReadPort), 0x0F);
}

// Without the status read the flip-flop goes on: the byte meant as an index becomes data.
TEST(VgaAttribute, WithoutStatusReadTheNextWriteIsData) {
    pc::Vga vga;
    vga.portWrite(attributePort, 0x14);
    vga.portWrite(attributePort, 0x12);
    EXPECT_EQ(vga.attribute().get(0x14), 0x12);
}

// On a monochrome setting the status port is 3BAh, and only a read there resets the flip-flop.
TEST(VgaAttribute, MonochromeStatusPortResetsTheFlipFlop) {
    pc::Vga vga;
    vga.portWrite(pc::Vga::miscOutputWritePort, 0x66);
    vga.portWrite(attributePort, 0x05);
    vga.portRead(pc::Vga::colourStatusPort);  // not decoded: the flip-flop stays at data
    vga.portWrite(attributePort, 0x3D);
    EXPECT_EQ(vga.attribute().get(0x05), 0x3D);
    vga.portWrite(attributePort, 0x06);
    vga.portRead(pc::Vga::monoStatusPort);
    vga.portWrite(attributePort, 0x07);
    vga.portWrite(attributePort, 0x2A);
    EXPECT_EQ(vga.attribute().get(0x07), 0x2A);
    EXPECT_EQ(vga.attribute().get(0x06), 0x00);
}

// A 4-bit colour's DAC index: palette register bits 0-5 (or 0-3 with Colour Select bits 0-1 as
// bits 4-5 when Mode Control bit 7 is set), and Colour Select bits 2-3 as bits 6-7.
TEST(VgaAttribute, DacIndexThroughPaletteAndColourSelect) {
    struct Case {
        std::uint8_t palette;
        std::uint8_t modeControl;
        std::uint8_t colourSelect;
        std::uint8_t expected;
    };
    for (const Case& c : {Case{0x3A, 0x0C, 0x00, 0x3A}, Case{0xFA, 0x0C, 0x00, 0x3A},
                          Case{0x3A, 0x0C, 0x0C, 0xFA}, Case{0x3A, 0x0C, 0x07, 0x7A},
                          Case{0x3A, 0x8C, 0x01, 0x1A}, Case{0x3A, 0x8C, 0x0E, 0xEA}}) {
        pc::AttributeController attribute;
        attribute.set(0x09, c.palette);
        attribute.set(pc::AttributeController::modeControlIndex, c.modeControl);
        attribute.set(pc::AttributeController::colourSelectIndex, c.colourSelect);
        EXPECT_EQ(attribute.dacIndex(0x09), c.expected)
            << std::hex << int(c.palette) << " " << int(c.modeControl) << " "
            << int(c.colourSelect);
    }
}

}  // namespace
