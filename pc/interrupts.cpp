#include "pc/interrupts.h"

#include <utility>

namespace pc {

InterruptHandler Interrupts::vector(std::uint8_t number) const {
    std::lock_guard lock(vectorsLock_);
    return vectors_[number];
}

void Interrupts::setVector(std::uint8_t number, InterruptHandler handler) {
    std::lock_guard lock(vectorsLock_);
    hooked_[number].store(static_cast<bool>(handler), std::memory_order_release);
    vectors_[number] = std::move(handler);
}

void Interrupts::delivered() {
    {
        std::lock_guard lock(haltLock_);
        ++deliveredCount_;
    }
    haltWake_.notify_all();
}

// The count goes up while the halt lock is held, so an interrupt raised by whoever saw it go
// up is delivered after the wait began and wakes it.
void Interrupts::halt() {
    std::unique_lock lock(haltLock_);
    const std::uint64_t seen = deliveredCount_;
    halts_.fetch_add(1, std::memory_order_release);
    haltWake_.wait(lock, [&] { return deliveredCount_ != seen || poweredOff(); });
}

void Interrupts::enableAndHalt(std::unique_lock<std::recursive_mutex>& interruptsOff) {
    std::unique_lock lock(haltLock_);
    const std::uint64_t seen = deliveredCount_;
    interruptsOff.unlock();
    halts_.fetch_add(1, std::memory_order_release);
    haltWake_.wait(lock, [&] { return deliveredCount_ != seen || poweredOff(); });
}

void Interrupts::powerOff() {
    {
        std::lock_guard lock(haltLock_);
        poweredOff_.store(true, std::memory_order_release);
    }
    haltWake_.notify_all();
}

}  // namespace pc
