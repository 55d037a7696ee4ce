#pragma once

#include <atomic>
#include <cstdint>

#include "pc/interrupts.h"

namespace pc {
class Machine;
}

namespace console {

// The pause that a key press cuts short: a hook on the keyboard's interrupt and one on the
// timer tick, installed at the first pause and kept until removeHooks (the program's end) or
// until the pause goes, and a halted wait.
class Pause {
  public:
    explicit Pause(pc::Machine& machine);
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
    ~Pause();

    // Outside 1 to 131071 seconds there is no countdown, and only a key ends the pause.
    void wait(std::int32_t seconds);
    void removeHooks();

  private:
    void installHooks();
    void countTick();
    void noteScanCode(std::uint8_t code);
    void waitWhilePausing();

    pc::Machine& machine_;

    // Shared with the hooks, which run on the hardware's threads: the program's thread stores
    // the countdown, then the flag; the hooks only clear the flag, and the timer's alone counts
    // the countdown down.
    std::atomic<std::uint8_t> flag_{0};
    std::atomic<std::int32_t> countdown_{0};

    // The program's thread's alone.
    bool hooksInstalled_ = false;
    pc::InterruptHandler previousKeyboardHook_;
    pc::InterruptHandler previousTimerHook_;
};

}  // namespace console
