/*
 * Asks the program's int 24h handler what to do about a disk error. ask() records the error, packs
 * the request into AH, raises the interrupt and reads the answer from AL, while a scoped mark
 * keeps a nested error from calling the handler again.
 */
#include "pc/dos/dos_critical.h"

#include "pc/interrupt_vectors.h"
#include "pc/machine.h"

namespace pc {

namespace {

// Drive C:, counted from A: = 0.
constexpr std::uint8_t driveNumberC = 2;
// AH: bit 7 clear for a disk, bit 0 the write, bits 1-2 the area, then the answers allowed.
constexpr std::uint8_t failAllowed = 0x08;
constexpr std::uint8_t retryAllowed = 0x10;
constexpr std::uint8_t ignoreAllowed = 0x20;

// Writing to the data area gives 01h | 06h | 08h | 10h = 1Fh, or 3Fh when Ignore is allowed too.
std::uint8_t typeAndFlags(CriticalRequest request) {
    auto flags = static_cast<std::uint8_t>(static_cast<std::uint8_t>(request.transfer) |
                                           (static_cast<std::uint8_t>(request.area) << 1) |
                                           failAllowed | retryAllowed);
    if (request.ignore == Ignore::allowed) flags |= ignoreAllowed;
    return flags;
}

// Clears the in-handler mark however the handler leaves: a program's handler may throw.
class HandlerScope {
  public:
    explicit HandlerScope(bool& inHandler) : inHandler_(inHandler) { inHandler_ = true; }
    ~HandlerScope() { inHandler_ = false; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

  private:
    bool& inHandler_;
};

}  // namespace

CriticalAnswer CriticalErrors::ask(const ExtendedError& error, CriticalRequest request) {
    lastError_ = error;
    // The nested error has already replaced lastError_ at this point, though no handler is asked
    // about it.
    if (inHandler_) return CriticalAnswer::fail;
    Registers registers;
    registers.setAh(typeAndFlags(request));
    registers.setAl(driveNumberC);
    registers.di = error.criticalCode.value_or(0);
    {
        // The inner block ends the mark as soon as the handler returns or throws.
        const HandlerScope scope(inHandler_);
        machine_.interrupt(vectors::criticalError, registers);
    }
    // AL went in as 2, the drive number, so a handler that leaves it untouched is taken to answer
    // Abort.
    switch (registers.al()) {
        case static_cast<std::uint8_t>(CriticalAnswer::ignore):
            return request.ignore == Ignore::allowed ? CriticalAnswer::ignore
                                                     : CriticalAnswer::fail;
        case static_cast<std::uint8_t>(CriticalAnswer::retry):
            return CriticalAnswer::retry;
        case static_cast<std::uint8_t>(CriticalAnswer::abort):
            return CriticalAnswer::abort;
        default:
            return CriticalAnswer::fail;
    }
}

}  // namespace pc
