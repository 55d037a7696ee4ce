#include "pc/io_ports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "pc/keyboard/keyboard.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"

namespace {

// A device that answers each port with its low byte plus a tag, and keeps what it was written.
class RecordingDevice final : public pc::PortHandler {
  public:
    explicit RecordingDevice(std::uint8_t tag) : tag_(tag) {}
    std::uint8_t portRead(std::uint16_t port) override {
        return static_cast<std::uint8_t>(port + tag_);
    }
    void portWrite(std::uint16_t port, std::uint8_t value) override {
        writes.emplace_back(port, value);
    }
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;

  private:
    std::uint8_t tag_;
};

TEST(IoPorts, EachPortReachesTheDeviceThatConnectedItAndNoOther) {
    pc::IoPorts ports;
    RecordingDevice low(0x10);
    RecordingDevice high(0x20);
    ports.connect(0x60, 0x60, low);
    ports.connect(0x3C0, 0x3CF, high);
    EXPECT_EQ(ports.read(0x60), 0x70);
    EXPECT_EQ(ports.read(0x3C0), 0xE0);
    EXPECT_EQ(ports.read(0x3CF), 0xEF);
    ports.write(0x60, 1);
    ports.write(0x3C5, 2);
    ports.write(0x3CF, 3);
    EXPECT_EQ(low.writes, (decltype(low.writes){{0x60, 1}}));
    EXPECT_EQ(high.writes, (decltype(high.writes){{0x3C5, 2}, {0x3CF, 3}}));
}

// Beside a device's range, above the decoded ports and at the top of the address space the
// bus floats: a read is FFh and a write reaches nobody.
TEST(IoPorts, APortThatNoDeviceHoldsFloats) {
    pc::IoPorts ports;
    RecordingDevice device(0);
    ports.connect(0x3C0, 0x3CF, device);
    for (const std::uint16_t port :
         {0x0000, 0x0061, 0x03BF, 0x03D0, 0x03FF, 0x0400, 0x13C5, 0xFFFF}) {
        EXPECT_EQ(ports.read(port), pc::IoPorts::floatingBus) << "port " << port;
        ports.write(port, 0x55);
    }
    EXPECT_TRUE(device.writes.empty());
}

TEST(IoPorts, ARangeThatIsTakenOrOutsideTheBusIsRefusedWhole) {
    pc::IoPorts ports;
    RecordingDevice first(0);
    RecordingDevice second(0);
    ports.connect(0x3C4, 0x3C5, first);
    EXPECT_THROW(ports.connect(0x3C0, 0x3C4, second), std::logic_error);
    EXPECT_THROW(ports.connect(0x3C5, 0x3C5, second), std::logic_error);
    EXPECT_THROW(ports.connect(0x3FF, 0x400, second), std::out_of_range);
    EXPECT_THROW(ports.connect(0x3C9, 0x3C8, second), std::out_of_range);
    // Nothing of a refused range was taken: the ports below the clash are free still.
    EXPECT_EQ(ports.read(0x3C0), pc::IoPorts::floatingBus);
    ports.connect(0x3C0, 0x3C3, second);
    ports.connect(0x3FF, 0x3FF, second);
    EXPECT_EQ(ports.read(0x3C4), 0xC4);
}

// The machine as made: the VGA at 3B0h-3DFh, the keyboard controller at 60h and 64h, and
// nothing at the ports between and around them.
TEST(IoPorts, TheMachineConnectsTheVgaAndTheKeyboardController) {
    pc::Machine machine;
    machine.outb(0x3C8, 7);
    machine.outb(0x3C9, 0x21);
    machine.outb(0x3C9, 0x22);
    machine.outb(0x3C9, 0x23);
    EXPECT_EQ(machine.vga().dac().get(7), (pc::DacColour{0x21, 0x22, 0x23}));
    machine.keyboard().receive(0x1E);
    EXPECT_EQ(machine.inb(0x60), 0x1E);
    EXPECT_EQ(machine.inb(0x64) & 0x01, 0);
    for (const std::uint16_t port : {0x20, 0x40, 0x61, 0x3AF, 0x3E0, 0x3F8}) {
        EXPECT_EQ(machine.inb(port), 0xFF) << "port " << port;
    }
}

}  // namespace
