#pragma once

#include <cstdint>

#include "pc/dos/dos_errors.h"

namespace pc {

class Machine;

// The answer of a critical-error handler in AL.
enum class CriticalAnswer : std::uint8_t { ignore = 0, retry = 1, abort = 2, fail = 3 };

// A handler that answers Abort ends the program as function 4Ch would. DOS records the end as
// termination type 02h (critical error), which function 4Dh reports to the parent, and sets no
// return code of its own; that type is the exit status here, so that the end is not taken for
// a success.
constexpr int criticalAbortStatus = 2;

// What DOS was doing when the disk failed, as int 24h receives it in AH.
enum class Transfer : std::uint8_t { read = 0, write = 1 };
enum class DiskArea : std::uint8_t { system = 0, allocationTable = 1, directory = 2, data = 3 };
enum class Ignore : std::uint8_t { notAllowed, allowed };

struct CriticalRequest {
    Transfer transfer = Transfer::read;
    DiskArea area = DiskArea::data;
    Ignore ignore = Ignore::notAllowed;
};

// DOS's call of the critical-error handler, vector 24h. The extended error is set first, so
// that function 59h inside the handler reports it. A critical error inside the handler is
// failed at once without asking again, and answers that the request does not allow become
// Fail, as DOS 3 and later turn them.
class CriticalErrors {
  public:
    CriticalErrors(Machine& machine, ExtendedError& lastError)
        : machine_(machine), lastError_(lastError) {}

    CriticalAnswer ask(const ExtendedError& error, CriticalRequest request);

  private:
    Machine& machine_;
    ExtendedError& lastError_;
    bool inHandler_ = false;
};

}  // namespace pc
