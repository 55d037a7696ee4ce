#include <gtest/gtest.h>

#include "pc/machine.h"

namespace {

// Registers 00h-07h hold their values while the protect bit of register 11h is set.
TEST(VgaCrtc, ProtectBitGuardsTheHorizontalRegisters) {
    pc::Vga vga;
    vga.setMiscOutput(0x67);
    vga.portWrite(0x3D4, 0x11);
    vga.portWrite(0x3D5, 0x80);
    for (std::uint8_t index = 0; index <= 0x06; ++index) {
        vga.portWrite(0x3D4, index);
        vga.portWrite(0x3D5, 0x5A);
        EXPECT_EQ(vga.crtc().get(index), 0) << "register " << int(index);
    }
    vga.portWrite(0x3D4, 0x11);
    vga.portWrite(0x3D5, 0x00);
    vga.portWrite(0x3D4, 0x01);
    vga.portWrite(0x3D5, 0x59);
    EXPECT_EQ(vga.crtc().get(0x01), 0x59);
}

}  // namespace
