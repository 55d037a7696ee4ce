#include "pc/timer/timer.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "pc/bios/bios_data_area.h"
#include "pc/interrupt_vectors.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace pc {

namespace {

constexpr double secondsPerMinute = 60.0;
constexpr double secondsPerHour = 3600.0;

double secondsSinceLocalMidnight() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t wholeSeconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&wholeSeconds, &local);
    const std::chrono::duration<double> fraction =
        now - std::chrono::system_clock::from_time_t(wholeSeconds);
    return local.tm_hour * secondsPerHour + local.tm_min * secondsPerMinute + local.tm_sec +
           fraction.count();
}

}  // namespace

void Timer::powerOn() {
    const auto ticks = static_cast<std::uint32_t>(std::floor(secondsSinceLocalMidnight() * tickHz));
    MemoryBus& memory = machine_.memory();
    memory.write32(bda::at(bda::timerTicks), ticks % ticksPerDay);
    memory.write8(bda::at(bda::timerOverflow), 0);
}

void Timer::interrupt(Registers& registers) {
    // The processor clears the interrupt flag on entry, a software INT 8 included; the
    // program's 1Ch routine runs with it clear too, as under the BIOS.
    auto interruptsOff = machine_.interrupts().disable();
    MemoryBus& memory = machine_.memory();
    std::uint32_t ticks = memory.read32(bda::at(bda::timerTicks)) + 1;
    if (ticks >= ticksPerDay) {
        ticks = 0;
        memory.write8(bda::at(bda::timerOverflow), 1);
    }
    memory.write32(bda::at(bda::timerTicks), ticks);
    machine_.interrupt(vectors::userTimerTick, registers);
}

// 00h: CX:DX the count, AL whether midnight has passed since the last read (the flag is then
// cleared); 01h: set the count from CX:DX.
void Timer::call(Registers& registers) {
    MemoryBus& memory = machine_.memory();
    auto interruptsOff = machine_.interrupts().disable();
    switch (registers.ah()) {
        case 0x00: {
            const std::uint32_t ticks = memory.read32(bda::at(bda::timerTicks));
            registers.cx = static_cast<std::uint16_t>(ticks >> 16);
            registers.dx = static_cast<std::uint16_t>(ticks);
            registers.setAl(memory.read8(bda::at(bda::timerOverflow)));
            memory.write8(bda::at(bda::timerOverflow), 0);
            break;
        }
        case 0x01:
            memory.write32(bda::at(bda::timerTicks),
                           (std::uint32_t{registers.cx} << 16) | registers.dx);
            memory.write8(bda::at(bda::timerOverflow), 0);
            break;
        default:
            break;
    }
}

}  // namespace pc
