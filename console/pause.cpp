// The pause that a key press cuts short: two interrupt hooks and a halted wait.

#include "console/console.h"
#include "console/console_state.h"
#include "pc/machine.h"

namespace console {

namespace {

constexpr std::uint16_t keyboardDataPort = 0x60;
// A release is the make code with bit 7 set; the E0h and E1h prefixes have it set too.
constexpr std::uint8_t releaseBit = 0x80;
// 18.2 ticks a second: 18 a second and one more for every 5 seconds.
constexpr std::int32_t ticksPerSecond = 18;
constexpr std::int32_t secondsPerExtraTick = 5;
constexpr std::int32_t extraTickRoundsUpFrom = 3;
// Beyond this the count would not fit the BIOS day of 1800B0h ticks.
constexpr std::int32_t longestCountedPauseSeconds = 131071;

void chain(pc::Machine& machine, std::uint8_t vector, const pc::InterruptHandler& previous,
           pc::Registers& registers) {
    if (previous) {
        previous(registers);
    } else {
        machine.service(vector, registers);
    }
}

std::int32_t pauseTicks(std::int32_t seconds) {
    const std::int32_t fifths = seconds / secondsPerExtraTick;
    const std::int32_t rest = seconds % secondsPerExtraTick;
    return ticksPerSecond * seconds + fifths + (rest >= extraTickRoundsUpFrom ? 1 : 0);
}

}  // namespace

// The hooks run on the hardware's threads; they touch nothing of the console but the flag and
// the countdown. They go in with interrupts disabled, so no tick sees half of them.
void Console::State::installPauseHooks() {
    if (pauseHooksInstalled) return;
    pc::Interrupts& interrupts = machine.interrupts();
    const auto interruptsOff = interrupts.disable();
    previousKeyboardHook = interrupts.vector(vectors::keyboardHardware);
    previousTimerHook = interrupts.vector(vectors::userTimerTick);
    interrupts.setVector(vectors::keyboardHardware,
                         [this, previous = previousKeyboardHook](pc::Registers& registers) {
                             noteScanCode(machine.inb(keyboardDataPort));
                             chain(machine, vectors::keyboardHardware, previous, registers);
                         });
    interrupts.setVector(vectors::userTimerTick,
                         [this, previous = previousTimerHook](pc::Registers& registers) {
                             countTick();
                             chain(machine, vectors::userTimerTick, previous, registers);
                         });
    pauseHooksInstalled = true;
}

void Console::State::removePauseHooks() {
    if (!pauseHooksInstalled) return;
    pc::Interrupts& interrupts = machine.interrupts();
    const auto interruptsOff = interrupts.disable();
    interrupts.setVector(vectors::keyboardHardware, previousKeyboardHook);
    interrupts.setVector(vectors::userTimerTick, previousTimerHook);
    pauseHooksInstalled = false;
}

// The countdown was stored before the flag; the flag's release and acquire carry it here.
void Console::State::countTick() {
    if (!(pauseFlag.load(std::memory_order_acquire) & pauseBits::countingDown)) return;
    if (pauseCountdown.fetch_sub(1, std::memory_order_relaxed) <= 1) {
        pauseFlag.store(0, std::memory_order_release);
    }
}

// Any press ends the pause, Shift, Ctrl and Alt alone included. The key goes on to the BIOS
// and waits in the buffer for the next poll.
void Console::State::noteScanCode(std::uint8_t code) {
    if (code & releaseBit) return;
    if (pauseFlag.load(std::memory_order_acquire) & pauseBits::pausing) {
        pauseFlag.store(0, std::memory_order_release);
    }
}

// CLI; test the flag; STI; HLT: an interrupt that clears the flag between the test and the
// halt still wakes the halt, so the wait neither spins nor misses its end.
void Console::State::waitWhilePausing() {
    pc::Interrupts& interrupts = machine.interrupts();
    auto interruptsOff = interrupts.disable();
    while (pauseFlag.load(std::memory_order_acquire) & pauseBits::pausing) {
        if (interrupts.poweredOff()) throw pc::PoweredOff{};
        interrupts.enableAndHalt(interruptsOff);
        interruptsOff.lock();
    }
}

// Outside 1 to 131071 seconds there is no countdown, and only a key ends the pause.
void Console::pauseSeconds(std::int32_t seconds, const Where&) {
    State& state = *state_;
    state.firstUse();
    state.installPauseHooks();
    std::uint8_t flag = pauseBits::pausing;
    if (seconds >= 1 && seconds <= longestCountedPauseSeconds) {
        state.pauseCountdown.store(pauseTicks(seconds), std::memory_order_relaxed);
        flag |= pauseBits::countingDown;
    }
    state.pauseFlag.store(flag, std::memory_order_release);
    state.waitWhilePausing();
}

}  // namespace console
