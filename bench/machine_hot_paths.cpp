// Prints the cost of the machine's hot paths, in nanoseconds per operation: a store into the
// text memory, the pixel writes of the 320 × 200 and 360 × 480 modes, the Map Mask output, the
// DAC data port and a DAC register load through the video BIOS. A figure, never a test.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/registers.h"
#include "pc/vga/vga.h"

namespace {

constexpr int repeats = 5;
constexpr std::uint32_t cheapIterations = 20'000'000;
constexpr std::uint32_t biosIterations = 2'000'000;
constexpr std::uint16_t graphicsSegment = 0xA000;
constexpr std::uint16_t textSegment = 0xB800;

// Keeps a value, and everything written to memory before it, from being optimised away.
template <typename T>
void keep(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

// The best of a few runs, in nanoseconds per iteration: the least disturbed by the host.
double nanosecondsPerOperation(std::uint32_t iterations,
                               const std::function<void(std::uint32_t)>& loop) {
    double best = 0;
    for (int run = 0; run < repeats; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        loop(iterations);
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - begin;
        const double perOperation = elapsed.count() / iterations;
        if (run == 0 || perOperation < best) best = perOperation;
    }
    return best;
}

void report(const char* what, double nanoseconds) {
    std::printf("%-58s %7.2f ns\n", what, nanoseconds);
}

void setMode13h(pc::Machine& machine) {
    pc::Registers registers;
    registers.ax = 0x0013;
    machine.interrupt(0x10, registers);
    // Chain-4 and all planes, whether or not the BIOS mode set has programmed them.
    machine.outw(0x3C4, 0x0E04);
    machine.outw(0x3C4, 0x0F02);
}

void unchain(pc::Machine& machine) {
    machine.outw(0x3C4, 0x0604);
}

// MemoryBus::write8 of a byte that changes from one store to the next, at each offset below the
// limit in turn (a constant, so that the remainder costs what it did inline).
template <std::uint32_t offsetLimit>
void reportStores(const char* what, pc::MemoryBus& memory, std::uint16_t segment) {
    report(what, nanosecondsPerOperation(cheapIterations, [&](std::uint32_t n) {
               for (std::uint32_t i = 0; i < n; ++i) {
                   memory.write8(segment, static_cast<std::uint16_t>(i % offsetLimit),
                                 static_cast<std::uint8_t>(i));
               }
               keep(memory);
           }));
}

// The machine starts in colour text mode, its text memory at B800h.
void textWrites(pc::Machine& machine) {
    reportStores<4000>("text memory write, MemoryBus::write8 at B800:offset", machine.memory(),
                       textSegment);
}

void chainedWrites(pc::Machine& machine) {
    setMode13h(machine);
    reportStores<64000>("chain-4 write, MemoryBus::write8 at A000:offset", machine.memory(),
                        graphicsSegment);
}

void unchainedWrites(pc::Machine& machine) {
    setMode13h(machine);
    unchain(machine);
    pc::Vga& vga = machine.vga();
    pc::MemoryBus& memory = machine.memory();
    report("unchained write of one plane, Vga::windowWrite",
           nanosecondsPerOperation(cheapIterations, [&](std::uint32_t n) {
               machine.outw(0x3C4, 0x0402);
               for (std::uint32_t i = 0; i < n; ++i) {
                   vga.windowWrite(i % 43200, static_cast<std::uint8_t>(i));
               }
               keep(vga);
           }));
    report("Map Mask output, Machine::outw(3C4h, 02h | mask << 8)",
           nanosecondsPerOperation(cheapIterations, [&](std::uint32_t n) {
               for (std::uint32_t i = 0; i < n; ++i) {
                   machine.outw(0x3C4, static_cast<std::uint16_t>(0x02 | (1u << (i & 3)) << 8));
               }
               keep(machine);
           }));
    report("unchained pixel: Map Mask outw, then MemoryBus::write8",
           nanosecondsPerOperation(cheapIterations, [&](std::uint32_t n) {
               for (std::uint32_t i = 0; i < n; ++i) {
                   const std::uint32_t x = i % 360;
                   const std::uint32_t y = (i / 360) % 480;
                   machine.outw(0x3C4, static_cast<std::uint16_t>(0x02 | (1u << (x & 3)) << 8));
                   memory.write8(graphicsSegment, static_cast<std::uint16_t>(90 * y + x / 4),
                                 static_cast<std::uint8_t>(i));
               }
               keep(memory);
           }));
}

void dacLoads(pc::Machine& machine) {
    report("DAC data port, Machine::outb(3C9h, level)",
           nanosecondsPerOperation(cheapIterations, [&](std::uint32_t n) {
               machine.outb(0x3C8, 0);
               for (std::uint32_t i = 0; i < n; ++i) {
                   machine.outb(0x3C9, static_cast<std::uint8_t>(i & 0x3F));
               }
               keep(machine);
           }));
    report("DAC register load, int 10h AX=1010h",
           nanosecondsPerOperation(biosIterations, [&](std::uint32_t n) {
               for (std::uint32_t i = 0; i < n; ++i) {
                   pc::Registers registers;
                   registers.ax = 0x1010;
                   registers.bx = static_cast<std::uint16_t>(i & 0xFF);
                   registers.setDh(static_cast<std::uint8_t>(i & 0x3F));
                   registers.setCh(static_cast<std::uint8_t>((i >> 1) & 0x3F));
                   registers.setCl(static_cast<std::uint8_t>((i >> 2) & 0x3F));
                   machine.interrupt(0x10, registers);
                   keep(registers);
               }
           }));
    // Until the video BIOS loads DAC registers, the last figure is only the cost of the call.
    pc::Registers registers;
    registers.ax = 0x1010;
    registers.bx = 0x2A;
    registers.setDh(1);
    registers.setCh(2);
    registers.setCl(3);
    machine.interrupt(0x10, registers);
    if (machine.vga().dac().get(0x2A) != pc::DacColour{1, 2, 3}) {
        std::printf(
            "(the video BIOS does not load DAC registers yet: the last figure is the bare call)\n");
    }
}

}  // namespace

int main() {
    const auto machine = std::make_unique<pc::Machine>();
    textWrites(*machine);
    chainedWrites(*machine);
    unchainedWrites(*machine);
    dacLoads(*machine);
    return 0;
}
