/*
 * Drives the PC's timer through interrupts: int 08h is the tick, int 1Ah reads or sets the count,
 * and vector 1Ch is the program's hook. Each test builds its own machine, so no count carries
 * over. The tests raise ticks by hand, which lets them expect exact counts.
 */
#include "pc/timer/timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace {

struct TickCount {
    std::uint32_t ticks = 0;
    std::uint8_t midnight = 0;
};

// Reading has a side effect: it clears the midnight flag, so a test that needs both fields must
// keep the result of one call.
TickCount readCount(pc::Machine& machine) {
    pc::Registers registers;
    registers.setAh(0x00);
    machine.interrupt(0x1A, registers);
    return {(std::uint32_t{registers.cx} << 16) | registers.dx, registers.al()};
}

// CX takes the high word and DX the low one: 1000 goes in as CX 0, DX 1000.
void setCount(pc::Machine& machine, std::uint32_t ticks) {
    pc::Registers registers;
    registers.setAh(0x01);
    registers.cx = static_cast<std::uint16_t>(ticks >> 16);
    registers.dx = static_cast<std::uint16_t>(ticks);
    machine.interrupt(0x1A, registers);
}

TEST(Timer, TickAdvancesTheCountAndCallsVector1C) {
    pc::Machine machine;
    int userTicks = 0;
    machine.interrupts().setVector(0x1C, [&](pc::Registers&) {
        // The count has already moved on when the program's hook runs.
        EXPECT_EQ(machine.memory().read32(pc::bda::at(pc::bda::timerTicks)),
                  1000u + static_cast<std::uint32_t>(userTicks) + 1);
        // Raised only after the check, so the first call expects 1000 + 0 + 1 = 1001.
        ++userTicks;
    });
    setCount(machine, 1000);
    for (int i = 0; i < 3; ++i) machine.hardwareInterrupt(0x08);
    EXPECT_EQ(userTicks, 3);
    EXPECT_EQ(readCount(machine).ticks, 1003u);
}

TEST(Timer, CountWrapsAtMidnightAndReportsItOnce) {
    pc::Machine machine;
    // One tick short of the day's end, so the single tick below wraps the count to 0.
    setCount(machine, pc::ticksPerDay - 1);
    machine.hardwareInterrupt(0x08);
    const TickCount first = readCount(machine);
    EXPECT_EQ(first.ticks, 0u);
    EXPECT_EQ(first.midnight, 1);
    EXPECT_EQ(readCount(machine).midnight, 0);
}

// The count starts at the wall clock's time of day; a second either side allows for the
// clock moving on while the machine is built.
TEST(Timer, PowerOnCountIsTheTimeOfDay) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    pc::Machine machine;
    const double ticks = readCount(machine).ticks;
    EXPECT_NEAR(ticks, seconds * pc::tickHz, 2 * pc::tickHz);
    EXPECT_LT(ticks, pc::ticksPerDay);
}

}  // namespace
