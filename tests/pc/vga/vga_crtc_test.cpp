#include "pc/vga/vga_crtc.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/vga/vga.h"

namespace {

class VgaCrtc : public ::testing::Test {
  protected:
    void write(std::uint8_t index, std::uint8_t value) {
        vga.portWrite(0x3D4, index);
        vga.portWrite(0x3D5, value);
    }

    pc::Vga vga;
};

// With bit 7 of register 11h set, registers 00h-07h keep their values, all but the line compare
// bit 4 of the Overflow; the registers above them, 11h itself included, stay writable.
TEST_F(VgaCrtc, ProtectBitGuardsRegistersZeroToSeven) {
    for (std::uint8_t index = 0x00; index <= 0x07; ++index) write(index, 0x21);
    write(0x11, 0x8E);
    for (std::uint8_t index = 0x00; index <= 0x07; ++index) write(index, 0xDE);
    for (std::uint8_t index = 0x00; index <= 0x06; ++index) {
        EXPECT_EQ(vga.crtc().get(index), 0x21) << "register " << int(index);
    }
    EXPECT_EQ(vga.crtc().get(0x07), 0x31) << "only the line compare bit passes";
    write(0x09, 0x41);
    write(0x13, 0x28);
    EXPECT_EQ(vga.crtc().get(0x09), 0x41);
    EXPECT_EQ(vga.crtc().get(0x13), 0x28);

    write(0x11, 0x0E);
    write(0x01, 0x59);
    write(0x07, 0x3E);
    EXPECT_EQ(vga.crtc().get(0x01), 0x59);
    EXPECT_EQ(vga.crtc().get(0x07), 0x3E);
}

// A read-modify-write of register 11h through the data port, as a program unlocks the timing.
TEST_F(VgaCrtc, RegisterElevenReadsBackThroughTheDataPort) {
    write(0x11, 0x8E);
    vga.portWrite(0x3D4, 0x11);
    EXPECT_EQ(vga.portRead(0x3D5), 0x8E);
    vga.portWrite(0x3D5, static_cast<std::uint8_t>(vga.portRead(0x3D5) & 0x7F));
    EXPECT_FALSE(vga.crtc().verticalRetraceEnd().protect);
    EXPECT_EQ(vga.crtc().verticalRetraceEnd().end, 0x0E);
}

// Vertical Display End is ten bits: register 12h, bit 8 from Overflow bit 1, bit 9 from bit 6.
TEST_F(VgaCrtc, VerticalDisplayEndTakesItsHighBitsFromTheOverflow) {
    struct Case {
        std::uint8_t low;
        std::uint8_t overflow;
        std::uint16_t expected;
    };
    for (const Case& c : {Case{0x8F, 0x1F, 0x18F}, Case{0xDF, 0x3E, 0x1DF}, Case{0xDF, 0x40, 0x2DF},
                          Case{0x5D, 0xBD, 0x05D}, Case{0xFF, 0x42, 0x3FF}}) {
        write(0x12, c.low);
        write(0x07, c.overflow);
        EXPECT_EQ(vga.crtc().verticalDisplayEnd(), c.expected)
            << std::hex << int(c.low) << " " << int(c.overflow);
    }
}

TEST_F(VgaCrtc, AddressesAndMaximumScanLineView) {
    write(0x0C, 0x12);
    write(0x0D, 0x34);
    write(0x0E, 0x07);
    write(0x0F, 0xD0);
    write(0x09, 0xC3);
    EXPECT_EQ(vga.crtc().startAddress(), 0x1234);
    EXPECT_EQ(vga.crtc().cursorLocation(), 0x07D0);
    const pc::MaximumScanLine maximum = vga.crtc().maximumScanLine();
    EXPECT_TRUE(maximum.doubleScan);
    EXPECT_TRUE(maximum.lineCompareBit9);
    EXPECT_EQ(maximum.lastLine, 3);
}

}  // namespace
