#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "pc/registers.h"

namespace pc {

// An interrupt service routine as a program installs it. It receives the registers of the
// interrupt and may pass the interrupt on to the routine it replaced.
using InterruptHandler = std::function<void(Registers&)>;

// The interrupt vectors that programs take over, and the interrupt flag. Hardware interrupts
// (the timer on vector 8, the keyboard on vector 9) arrive on the front end's threads; they
// run one at a time, and never while the program has interrupts disabled, exactly as the
// processor would have it.
class Interrupts {
  public:
    // The routine a vector holds now; empty means the machine's own (BIOS or DOS) service.
    InterruptHandler vector(std::uint8_t number) const;
    // Installs a routine; an empty one gives the vector back to the machine's own service.
    void setVector(std::uint8_t number, InterruptHandler handler);
    bool hooked(std::uint8_t number) const {
        return hooked_[number].load(std::memory_order_acquire);
    }

    // CLI ... STI: while the lock is held no hardware interrupt runs.
    std::unique_lock<std::recursive_mutex> disable() {
        return std::unique_lock<std::recursive_mutex>(interruptFlag_);
    }

    // Counts delivered hardware interrupts and wakes a halted processor.
    void delivered();
    // HLT: waits until the next hardware interrupt has been delivered, or the power goes off.
    void halt();
    // STI; HLT with interrupts disabled through the given lock: the processor holds off an
    // interrupt for one instruction after STI, so one that arrives between the two still
    // wakes the HLT. A service that waits for what an interrupt brings checks with
    // interrupts disabled and then calls this, and no wake-up is lost in between. The lock
    // is released on return; take it again to look.
    void enableAndHalt(std::unique_lock<std::recursive_mutex>& interruptsOff);
    void powerOff();
    bool poweredOff() const { return poweredOff_.load(std::memory_order_acquire); }
    // How many times the processor has halted: a front end or a test that waits for the
    // program to be idle, waiting on what an interrupt brings, watches it go up.
    std::uint64_t halts() const { return halts_.load(std::memory_order_acquire); }

  private:
    mutable std::mutex vectorsLock_;
    std::array<InterruptHandler, 256> vectors_{};
    std::array<std::atomic<bool>, 256> hooked_{};
    std::recursive_mutex interruptFlag_;
    std::mutex haltLock_;
    std::condition_variable haltWake_;
    std::uint64_t deliveredCount_ = 0;
    std::atomic<std::uint64_t> halts_{0};
    std::atomic<bool> poweredOff_{false};
};

}  // namespace pc
