#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/dos/dos_host_calls.h"

namespace fuzz {

// How a host call goes wrong, as a disk or the host can make it.
enum class Fault : std::uint8_t {
    none,
    interrupted,   // EINTR: DOS calls again, so the caller never sees it
    ioError,       // EIO: a critical error, int 24h decides
    wouldBlock,    // EAGAIN: a lock, a sharing violation
    noMedium,      // ENOMEDIUM: drive not ready
    accessDenied,  // EACCES
    noSpace,       // ENOSPC
    shortRead,     // a read that delivers fewer bytes than asked, without an error
};

// Calls first, first + 1, ... first + times - 1 of one kind (counted from 0) fail with a fault.
struct FaultSchedule {
    Fault fault = Fault::none;
    std::uint8_t first = 0;
    std::uint8_t times = 0;

    bool hits(std::size_t call) const {
        return fault != Fault::none && call >= first && call - first < times;
    }
};

// The host failures and the state of the tile for one run, decoded from the fuzz input's first
// bytes:
//   0  the opens' fault (bits 0-3), tile read-only (bit 6), tile missing (bit 7)
//   1  the first faulty open (bits 0-3) and how many (bits 4-7, plus one)
//   2  the reads' fault (bits 0-3) and a short read's length (bits 4-6, at most 4)
//   3  the first faulty read
//   4  how many reads fail, less one
struct HostFailurePlan {
    static constexpr std::size_t bytes = 5;

    bool tileMissing = false;
    bool tileReadOnly = false;
    FaultSchedule opens;
    FaultSchedule reads;
    std::uint8_t shortReadLength = 0;

    static HostFailurePlan decode(std::span<const std::uint8_t> header);
    // Whether the reader must come out as if nothing had gone wrong: interrupted calls only.
    bool transparent() const;
    // The host calls behind DOS, failing as planned; they count the calls, and note the
    // descriptors that the opens gave, in the plan's place, which must outlive them.
    pc::HostFileCalls calls();
    std::span<const int> openedDescriptors() const { return opened_; }

  private:
    std::size_t openCalls_ = 0;
    std::size_t readCalls_ = 0;
    std::vector<int> opened_;
};

}  // namespace fuzz
