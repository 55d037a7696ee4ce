#include "pc/vga/vga.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "pc/memory.h"
#include "pc/vga/vga_crtc.h"

namespace {

constexpr std::uint8_t memoryModeChained = 0x0E;    // chain-4, odd/even off, extended memory
constexpr std::uint8_t memoryModeUnchained = 0x06;  // odd/even off, extended memory

void sequencer(pc::Vga& vga, std::uint8_t index, std::uint8_t value) {
    vga.portWrite(pc::Sequencer::indexPort, index);
    vga.portWrite(pc::Sequencer::dataPort, value);
}

// The byte at an offset of one plane, as a program reads it with chain-4 off.
std::uint8_t readPlane(pc::Vga& vga, std::uint32_t offset, std::uint8_t plane) {
    sequencer(vga, pc::Sequencer::memoryModeIndex, memoryModeUnchained);
    vga.portWrite(pc::GraphicsController::indexPort, pc::GraphicsController::readMapSelectIndex);
    vga.portWrite(pc::GraphicsController::dataPort, plane);
    return vga.windowRead(offset);
}

// Chained, the byte at window address a is plane a mod 4 at offset a / 4, and reads back as it was.
TEST(VgaWindow, ChainFourWriteLandsInPlaneOfTheLowAddressBits) {
    for (const std::uint32_t address :
         {0x0000u, 0x0001u, 0x0002u, 0x0003u, 0x0004u, 0x1235u, 0xFFFFu}) {
        const auto vga = std::make_unique<pc::Vga>();
        sequencer(*vga, pc::Sequencer::memoryModeIndex, memoryModeChained);
        sequencer(*vga, pc::Sequencer::mapMaskIndex, 0x0F);
        const auto value = static_cast<std::uint8_t>(address * 7 + 1);
        vga->windowWrite(address, value);
        EXPECT_EQ(vga->windowRead(address), value) << "address " << address;
        for (std::uint8_t plane = 0; plane < 4; ++plane) {
            const std::uint8_t expected = plane == address % 4 ? value : 0;
            EXPECT_EQ(readPlane(*vga, address / 4, plane), expected)
                << "address " << address << " plane " << int(plane);
        }
    }
}

// The Map Mask still gates a chained write: a disabled plane keeps its byte.
TEST(VgaWindow, ChainFourWriteToMaskedPlaneIsLost) {
    const auto vga = std::make_unique<pc::Vga>();
    sequencer(*vga, pc::Sequencer::memoryModeIndex, memoryModeChained);
    sequencer(*vga, pc::Sequencer::mapMaskIndex, 0x0E);
    vga->windowWrite(8, 0x11);
    vga->windowWrite(9, 0x22);
    EXPECT_EQ(vga->windowRead(8), 0x00);
    EXPECT_EQ(vga->windowRead(9), 0x22);
}

// Unchained, one write reaches every plane that the Map Mask enables, at the same offset.
TEST(VgaWindow, UnchainedWriteReachesTheMaskedPlanes) {
    for (const std::uint8_t mask : {0x00, 0x01, 0x02, 0x04, 0x08, 0x05, 0x0A, 0x0F, 0xF3}) {
        const auto vga = std::make_unique<pc::Vga>();
        sequencer(*vga, pc::Sequencer::memoryModeIndex, memoryModeUnchained);
        sequencer(*vga, pc::Sequencer::mapMaskIndex, mask);
        vga->windowWrite(0x2345, 0xAB);
        for (std::uint8_t plane = 0; plane < 4; ++plane) {
            const std::uint8_t expected = (mask >> plane) & 1 ? 0xAB : 0x00;
            EXPECT_EQ(readPlane(*vga, 0x2345, plane), expected)
                << "mask " << int(mask) << " plane " << int(plane);
            EXPECT_EQ(readPlane(*vga, 0x2344, plane), 0x00);
            EXPECT_EQ(readPlane(*vga, 0x2346, plane), 0x00);
        }
    }
}

// The graphics window of memory is the VGA's: Memory forwards A000h and keeps B800h itself.
TEST(VgaWindow, MemoryForwardsOnlyTheGraphicsWindow) {
    const auto vga = std::make_unique<pc::Vga>();
    pc::Pace pace(pc::hostClock(), pc::Pace::hostSleep());
    const auto memory = std::make_unique<pc::Memory>(*vga, vga->textMemoryStores(), pace);
    sequencer(*vga, pc::Sequencer::memoryModeIndex, memoryModeChained);
    sequencer(*vga, pc::Sequencer::mapMaskIndex, 0x0F);
    memory->write8(0xA000, 0xFFFF, 0x5A);
    memory->write8(0xB800, 0x0000, 0xA5);
    EXPECT_EQ(vga->planeByte(0xFFFF), 0x5A);
    EXPECT_EQ(memory->read8(0xB800, 0x0000), 0xA5);
    EXPECT_EQ(memory->read8(0xA000, 0xFFFF), 0x5A);
    EXPECT_EQ(memory->read8(0x9000, 0xFFFF), 0x00) << "the byte below the window is plain memory";
}

// A run of bytes through the bus goes where each of its addresses belongs, across both edges of
// the graphics window, and reads back the same way; only the bytes in video memory count as the
// display's changes.
TEST(VgaWindow, MemoryRunsCrossTheWindowEdgesByteByByte) {
    const auto vga = std::make_unique<pc::Vga>();
    pc::Pace pace(pc::hostClock(), pc::Pace::hostSleep());
    const auto memory = std::make_unique<pc::Memory>(*vga, vga->textMemoryStores(), pace);
    sequencer(*vga, pc::Sequencer::memoryModeIndex, memoryModeChained);
    sequencer(*vga, pc::Sequencer::mapMaskIndex, 0x0F);
    pc::MemoryBus& bus = *memory;
    const std::array<std::uint8_t, 4> intoWindow{1, 2, 3, 4};
    const std::array<std::uint8_t, 4> outOfWindow{5, 6, 7, 8};
    const std::uint64_t changesBefore = vga->textMemoryStores().count();
    bus.copyIn(pc::MemoryBus::graphicsWindow - 2, intoWindow);
    bus.copyIn(pc::MemoryBus::textMemory - 2, outOfWindow);

    EXPECT_EQ(vga->textMemoryStores().count() - changesBefore, 6u)
        << "four in the graphics window, two in text memory";
    EXPECT_EQ(bus.read8(pc::MemoryBus::graphicsWindow - 1), 2) << "plain memory below";
    EXPECT_EQ(vga->planeByte(0), 3);
    EXPECT_EQ(vga->planeByte(1), 4);
    EXPECT_EQ(vga->planeByte(0xFFFE), 5);
    EXPECT_EQ(vga->planeByte(0xFFFF), 6);
    EXPECT_EQ(bus.read8(pc::MemoryBus::textMemory), 7) << "text memory above";
    std::array<std::uint8_t, 4> readBack{};
    bus.copyOut(pc::MemoryBus::graphicsWindow - 2, readBack);
    EXPECT_EQ(readBack, intoWindow);
    bus.copyOut(pc::MemoryBus::textMemory - 2, readBack);
    EXPECT_EQ(readBack, outOfWindow);
}

// Miscellaneous Output bit 0 moves the CRT controller and the status port between 3Dxh and 3Bxh.
TEST(VgaPorts, MiscOutputChoosesTheCrtcAddresses) {
    const auto owner = std::make_unique<pc::Vga>();
    pc::Vga& vga = *owner;
    vga.portWrite(pc::Vga::miscOutputWritePort, 0x66);
    EXPECT_EQ(vga.portRead(pc::Vga::miscOutputReadPort), 0x66);
    vga.portWrite(0x3B4, 0x0E);
    vga.portWrite(0x3B5, 0x12);
    vga.portWrite(0x3D4, 0x0F);
    vga.portWrite(0x3D5, 0x34);
    EXPECT_EQ(vga.crtc().get(0x0E), 0x12);
    EXPECT_EQ(vga.crtc().get(0x0F), 0x00) << "3D5h is nobody's on a monochrome setting";
    EXPECT_EQ(vga.portRead(0x3D5), 0xFF);
    vga.portWrite(pc::Vga::miscOutputWritePort, 0x67);
    vga.portWrite(0x3D4, 0x0F);
    vga.portWrite(0x3D5, 0x34);
    EXPECT_EQ(vga.crtc().get(0x0F), 0x34);
    EXPECT_EQ(vga.portRead(0x3D5), 0x34);
}

}  // namespace
