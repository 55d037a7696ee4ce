#pragma once

#include <array>
#include <cstdint>

#include "pc/interrupt_vectors.h"
#include "pc/interrupts.h"

namespace pc {
class Machine;
struct Registers;
}  // namespace pc

namespace console {

// What the program holds from its start to its end: the divide-error and overflow interrupts
// become run-time errors, DOS's critical errors never ask the user to abort, retry or ignore,
// and Ctrl-Break checking is off so that DOS does not end the program from inside a call.
// Everything goes back as it was once, at giveBack or at the latest with the takeover.
class Takeover {
  public:
    static constexpr std::array<std::uint8_t, 3> vectors{
        pc::vectors::divideError, pc::vectors::overflow, pc::vectors::criticalError};

    explicit Takeover(pc::Machine& machine);
    Takeover(const Takeover&) = delete;
    Takeover& operator=(const Takeover&) = delete;
    ~Takeover();

    void giveBack();

  private:
    void criticalError(const pc::Registers& registers);

    pc::Machine& machine_;
    std::array<pc::InterruptHandler, vectors.size()> previousVectors_{};
    std::uint8_t startBreakChecking_ = 0;
    bool givenBack_ = false;
};

}  // namespace console
