// The pause that a key press cuts short: two interrupt hooks and a halted wait.

#include "console/pause.h"

#include "pc/interrupt_vectors.h"
#include "pc/machine.h"

namespace console {

namespace {

namespace vectors = pc::vectors;

constexpr std::uint16_t keyboardDataPort = 0x60;
// A release is the make code with bit 7 set; the E0h and E1h prefixes have it set too.
constexpr std::uint8_t releaseBit = 0x80;
// 18.2 ticks a second: 18 a second and one more for every 5 seconds.
constexpr std::int32_t ticksPerSecond = 18;
constexpr std::int32_t secondsPerExtraTick = 5;
constexpr std::int32_t extraTickRoundsUpFrom = 3;
// Beyond this the count would not fit the BIOS day of 1800B0h ticks.
constexpr std::int32_t longestCountedPauseSeconds = 131071;

// The pausing flag's bits.
constexpr std::uint8_t pausing = 0x01;
constexpr std::uint8_t countingDown = 0x02;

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

Pause::Pause(pc::Machine& machine) : machine_(machine) {}

// A console that goes without endProgram still takes its hooks away, so that none outlives it.
Pause::~Pause() {
    removeHooks();
}

// The hooks touch nothing of the pause but the flag and the countdown. They go in with
// interrupts disabled, so no tick sees half of them.
void Pause::installHooks() {
    if (hooksInstalled_) return;
    pc::Interrupts& interrupts = machine_.interrupts();
    const auto interruptsOff = interrupts.disable();
    previousKeyboardHook_ = interrupts.vector(vectors::keyboardHardware);
    previousTimerHook_ = interrupts.vector(vectors::userTimerTick);
    interrupts.setVector(vectors::keyboardHardware,
                         [this, previous = previousKeyboardHook_](pc::Registers& registers) {
                             noteScanCode(machine_.inb(keyboardDataPort));
                             chain(machine_, vectors::keyboardHardware, previous, registers);
                         });
    interrupts.setVector(vectors::userTimerTick,
                         [this, previous = previousTimerHook_](pc::Registers& registers) {
                             countTick();
                             chain(machine_, vectors::userTimerTick, previous, registers);
                         });
    hooksInstalled_ = true;
}

void Pause::removeHooks() {
    if (!hooksInstalled_) return;
    pc::Interrupts& interrupts = machine_.interrupts();
    const auto interruptsOff = interrupts.disable();
    interrupts.setVector(vectors::keyboardHardware, previousKeyboardHook_);
    interrupts.setVector(vectors::userTimerTick, previousTimerHook_);
    hooksInstalled_ = false;
}

// The countdown was stored before the flag; the flag's release and acquire carry it here.
void Pause::countTick() {
    if (!(flag_.load(std::memory_order_acquire) & countingDown)) return;
    if (countdown_.fetch_sub(1, std::memory_order_relaxed) <= 1) {
        flag_.store(0, std::memory_order_release);
    }
}

// Any press ends the pause, Shift, Ctrl and Alt alone included. The key goes on to the BIOS
// and waits in the buffer for the next poll.
void Pause::noteScanCode(std::uint8_t code) {
    if (code & releaseBit) return;
    if (flag_.load(std::memory_order_acquire) & pausing) {
        flag_.store(0, std::memory_order_release);
    }
}

// CLI; test the flag; STI; HLT: an interrupt that clears the flag between the test and the
// halt still wakes the halt, so the wait neither spins nor misses its end.
void Pause::waitWhilePausing() {
    pc::Interrupts& interrupts = machine_.interrupts();
    auto interruptsOff = interrupts.disable();
    while (flag_.load(std::memory_order_acquire) & pausing) {
        if (interrupts.poweredOff()) throw pc::PoweredOff{};
        interrupts.enableAndHalt(interruptsOff);
        interruptsOff.lock();
    }
}

void Pause::wait(std::int32_t seconds) {
    installHooks();
    std::uint8_t flag = pausing;
    if (seconds >= 1 && seconds <= longestCountedPauseSeconds) {
        countdown_.store(pauseTicks(seconds), std::memory_order_relaxed);
        flag |= countingDown;
    }
    flag_.store(flag, std::memory_order_release);
    waitWhilePausing();
}

}  // namespace console
