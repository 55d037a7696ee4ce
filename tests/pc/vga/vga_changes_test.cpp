#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/vga.h"

namespace {

struct Action {
    std::string what;
    std::function<void(pc::Machine&)> act;
    // What the machine needs before, which the count may see.
    std::function<void(pc::Machine&)> prepare = [](pc::Machine&) {};
};

// A machine in mode 13h with chain-4 off and every plane enabled, the DAC's write index set.
std::unique_ptr<pc::Machine> unchainedMachine() {
    auto machine = std::make_unique<pc::Machine>();
    pc::Registers registers;
    registers.ax = 0x0013;
    machine->interrupt(0x10, registers);
    machine->outw(pc::Sequencer::indexPort, 0x0604);
    machine->outw(pc::Sequencer::indexPort, 0x0F02);
    machine->outb(pc::Dac::writeIndexPort, 5);
    return machine;
}

// Every store that may change the picture moves the count, whichever way the program makes it.
TEST(VgaChanges, EveryStoreThatShapesThePictureMovesTheCount) {
    const std::vector<Action> stores{
        {"unchained window write", [](pc::Machine& m) { m.memory().write8(0xA000, 10, 1); }},
        {"unchained write of one plane",
         [](pc::Machine& m) {
             m.outw(pc::Sequencer::indexPort, 0x0402);
             m.memory().write8(0xA000, 10, 1);
         }},
        {"chain-4 window write",
         [](pc::Machine& m) {
             m.outw(pc::Sequencer::indexPort, 0x0E04);
             m.memory().write8(0xA000, 11, 1);
         }},
        {"colour text memory", [](pc::Machine& m) { m.memory().write8(0xB800, 0, 'A'); }},
        {"monochrome text memory", [](pc::Machine& m) { m.memory().write8(0xB000, 1, 0x07); }},
        {"Miscellaneous Output", [](pc::Machine& m) { m.outb(0x3C2, 0x63); }},
        {"Sequencer", [](pc::Machine& m) { m.outw(pc::Sequencer::indexPort, 0x2101); }},
        {"CRT controller", [](pc::Machine& m) { m.outw(0x3D4, 0x100C); }},
        {"Graphics Controller", [](pc::Machine& m) { m.outw(0x3CE, 0x0106); }},
        {"Attribute Controller",
         [](pc::Machine& m) {
             m.inb(0x3DA);
             m.outb(0x3C0, 0x01);
             m.outb(0x3C0, 0x3F);
         }},
        {"a DAC entry's third level",
         [](pc::Machine& m) {
             for (const std::uint8_t level : {1, 2, 3}) m.outb(pc::Dac::dataPort, level);
         }},
        {"DAC pixel mask", [](pc::Machine& m) { m.outb(pc::Dac::pixelMaskPort, 0x0F); }},
        {"BIOS palette load", [](pc::Machine& m) {
             pc::Registers registers;
             registers.ax = 0x1010;
             registers.bx = 0x20;
             registers.setDh(63);
             m.interrupt(0x10, registers);
         }}};
    for (const Action& store : stores) {
        const auto machine = unchainedMachine();
        const std::uint64_t before = machine->vga().changes();
        store.act(*machine);
        EXPECT_GT(machine->vga().changes(), before) << store.what;
    }
}

// Reads, index writes and stores that reach nothing shown leave the count where it was, so
// that a still screen is not scanned again.
TEST(VgaChanges, ReadsAndStoresThatShowNothingLeaveTheCount) {
    const std::vector<Action> quiet{
        {"window and text reads",
         [](pc::Machine& m) {
             m.memory().read8(0xA000, 10);
             m.memory().read8(0xB800, 0);
         }},
        {"register reads",
         [](pc::Machine& m) {
             for (const std::uint16_t port : {0x3C1, 0x3C5, 0x3C9, 0x3CC, 0x3CF, 0x3D5, 0x3DA}) {
                 m.inb(port);
             }
         }},
        {"index ports alone",
         [](pc::Machine& m) {
             m.inb(0x3DA);
             m.outb(0x3C0, 0x05);
             for (const std::uint16_t port : {0x3C4, 0x3C7, 0x3C8, 0x3CE, 0x3D4}) m.outb(port, 1);
         }},
        {"two levels of a DAC entry",
         [](pc::Machine& m) {
             m.outb(pc::Dac::dataPort, 1);
             m.outb(pc::Dac::dataPort, 2);
         }},
        {"a window write with no plane enabled",
         [](pc::Machine& m) { m.memory().write8(0xA000, 10, 1); },
         [](pc::Machine& m) { m.outw(pc::Sequencer::indexPort, 0x0002); }},
        {"an index past the Sequencer's registers", [](pc::Machine& m) { m.outw(0x3C4, 0x0107); }},
        // The mode set leaves registers 00h-07h protected.
        {"a protected CRTC register", [](pc::Machine& m) { m.outw(0x3D4, 0x2001); }},
        {"conventional memory and the BIOS data area", [](pc::Machine& m) {
             m.memory().write8(0x0040, 0x1A, 0x20);
             m.memory().write8(0x9000, 0, 1);
             m.memory().write8(0xC000, 0, 1);
         }}};
    for (const Action& action : quiet) {
        const auto machine = unchainedMachine();
        action.prepare(*machine);
        const std::uint64_t before = machine->vga().changes();
        action.act(*machine);
        EXPECT_EQ(machine->vga().changes(), before) << action.what;
    }
}

// The program's thread writes DAC entry 0 with the numbers 1 to N in turn while a refresh
// loads the count and then reads the entry: a count that shows the k-th write is never read
// with an older entry, and a count that has not moved since the refresh's last look means that
// the look saw the last write.
TEST(VgaChangesThreads, ARefreshThatSeesTheCountSeesTheChange) {
    constexpr std::uint32_t writes = 100'000;
    const auto vga = std::make_unique<pc::Vga>();
    const auto entryNumber = [](pc::DacColour c) {
        return std::uint32_t{c.red} | std::uint32_t{c.green} << 6 | std::uint32_t{c.blue} << 12;
    };
    const std::uint64_t start = vga->changes();
    std::atomic<bool> reading{false};
    std::atomic<bool> writing{true};
    std::thread program([&] {
        // Not before the refresh looks, so that the two overlap.
        while (!reading.load()) std::this_thread::yield();
        for (std::uint32_t n = 1; n <= writes; ++n) {
            vga->dac().set(0, pc::DacColour{static_cast<std::uint8_t>(n & 0x3F),
                                            static_cast<std::uint8_t>((n >> 6) & 0x3F),
                                            static_cast<std::uint8_t>(n >> 12)});
        }
        writing.store(false);
    });
    std::uint64_t seen = start;
    std::uint32_t shown = 0;
    int stale = 0;
    reading.store(true);
    while (writing.load()) {
        seen = vga->changes();
        shown = entryNumber(vga->dac().get(0));
        if (shown < seen - start) ++stale;
    }
    program.join();
    EXPECT_EQ(stale, 0);
    EXPECT_TRUE(vga->changes() != seen || shown == writes);
    EXPECT_EQ(vga->changes() - start, writes);
}

}  // namespace
