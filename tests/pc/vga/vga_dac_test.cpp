#include "pc/vga/vga_dac.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/vga/vga.h"

namespace {

using pc::Dac;
using pc::DacColour;

// Three data writes load an entry, keeping six bits of each, and the write index moves on.
TEST(VgaDac, WriteIndexAutoIncrementsThroughThePorts) {
    pc::Vga vga;
    vga.portWrite(Dac::writeIndexPort, 0xFE);
    for (const std::uint8_t level : {10, 20, 30, 0x7F, 0xC1, 0x40, 1, 2, 3}) {
        vga.portWrite(Dac::dataPort, level);
    }
    EXPECT_EQ(vga.dac().get(0xFE), (DacColour{10, 20, 30}));
    EXPECT_EQ(vga.dac().get(0xFF), (DacColour{0x3F, 0x01, 0x00}));
    EXPECT_EQ(vga.dac().get(0x00), (DacColour{1, 2, 3})) << "the index wraps from FFh to 00h";
    EXPECT_EQ(vga.portRead(Dac::writeIndexPort), 0x01);
}

// An entry changes only when its third level arrives; a new index drops the levels given so far.
TEST(VgaDac, EntryChangesOnItsThirdLevelOnly) {
    pc::Vga vga;
    vga.portWrite(Dac::writeIndexPort, 5);
    vga.portWrite(Dac::dataPort, 9);
    vga.portWrite(Dac::dataPort, 9);
    EXPECT_EQ(vga.dac().get(5), (DacColour{0, 0, 0}));
    vga.portWrite(Dac::writeIndexPort, 5);
    vga.portWrite(Dac::dataPort, 1);
    vga.portWrite(Dac::dataPort, 2);
    vga.portWrite(Dac::dataPort, 3);
    EXPECT_EQ(vga.dac().get(5), (DacColour{1, 2, 3}));
}

TEST(VgaDac, ReadIndexAutoIncrementsAndStateTellsTheDirection) {
    pc::Vga vga;
    vga.dac().set(7, DacColour{1, 2, 3});
    vga.dac().set(8, DacColour{4, 5, 6});
    vga.portWrite(Dac::writeIndexPort, 0);
    EXPECT_EQ(vga.portRead(Dac::readIndexPort), Dac::stateWriting);
    vga.portWrite(Dac::readIndexPort, 7);
    EXPECT_EQ(vga.portRead(Dac::readIndexPort), Dac::stateReading);
    std::uint8_t levels[6] = {};
    for (std::uint8_t& level : levels) level = vga.portRead(Dac::dataPort);
    EXPECT_EQ((DacColour{levels[0], levels[1], levels[2]}), (DacColour{1, 2, 3}));
    EXPECT_EQ((DacColour{levels[3], levels[4], levels[5]}), (DacColour{4, 5, 6}));
}

}  // namespace
