/*
 * Decodes the leading fuzz bytes into fault schedules and wraps the host's open and pread so that
 * they fail on schedule. The wrappers from calls hold a pointer to the plan and advance its
 * counters, so a copy of the plan does not take them over.
 */
#include "fuzz/host_failure_plan.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace fuzz {

namespace {

constexpr std::uint8_t faultCount = static_cast<std::uint8_t>(Fault::shortRead) + 1;
constexpr std::uint8_t faultBits = 0x0F;
constexpr std::uint8_t readOnlyBit = 0x40;
constexpr std::uint8_t missingBit = 0x80;
constexpr std::uint8_t largestShortRead = 4;

Fault faultOf(std::uint8_t bits) {
    // Eight faults share sixteen bit patterns, so the modulo folds the upper half back: 0x0A gives
    // 10 % 8 = 2, ioError.
    return static_cast<Fault>((bits & faultBits) % faultCount);
}

// The errno of a fault that fails the call.
int errorOf(Fault fault) {
    switch (fault) {
        case Fault::interrupted:
            return EINTR;
        case Fault::ioError:
            return EIO;
        case Fault::wouldBlock:
            return EAGAIN;
        case Fault::noMedium:
            return ENOMEDIUM;
        case Fault::accessDenied:
            return EACCES;
        case Fault::noSpace:
            return ENOSPC;
        default:
            return 0;
    }
}

}  // namespace

HostFailurePlan HostFailurePlan::decode(std::span<const std::uint8_t> header) {
    // Bytes that a short header lacks stay 0, which means no fault.
    std::array<std::uint8_t, bytes> b{};
    std::copy_n(header.begin(), std::min(header.size(), bytes), b.begin());
    HostFailurePlan plan;
    plan.tileMissing = (b[0] & missingBit) != 0;
    plan.tileReadOnly = (b[0] & readOnlyBit) != 0;
    plan.opens = {faultOf(b[0]), static_cast<std::uint8_t>(b[1] & 0x0F),
                  static_cast<std::uint8_t>((b[1] >> 4) + 1)};
    // An open has no short form: that fault lets the opens succeed.
    if (plan.opens.fault == Fault::shortRead) plan.opens.fault = Fault::none;
    // The cap keeps a b[4] of 255 from becoming 256, which would wrap to 0 in a byte and fail no
    // read.
    plan.reads = {faultOf(b[2]), b[3], static_cast<std::uint8_t>(std::min(b[4] + 1, 255))};
    plan.shortReadLength = std::min<std::uint8_t>((b[2] >> 4) & 0x07, largestShortRead);
    return plan;
}

bool HostFailurePlan::transparent() const {
    const auto harmless = [](Fault fault) {
        return fault == Fault::none || fault == Fault::interrupted;
    };
    return harmless(opens.fault) && harmless(reads.fault);
}

pc::HostFileCalls HostFailurePlan::calls() {
    pc::HostFileCalls calls;
    // The capture takes the existing call before the assignment replaces it. Failed calls count
    // too, so retries run past the schedule: with first 0 and times 2, the third open goes
    // through.
    calls.open = [this, real = calls.open](const char* path, int flags, mode_t mode) {
        const int error = opens.hits(openCalls_++) ? errorOf(opens.fault) : 0;
        if (error != 0) {
            errno = error;
            return -1;
        }
        const int fd = real(path, flags, mode);
        if (fd >= 0) opened_.push_back(fd);
        return fd;
    };
    calls.pread = [this, real = calls.pread](int fd, void* buffer, std::size_t count,
                                             off_t offset) -> ssize_t {
        if (!reads.hits(readCalls_++)) return real(fd, buffer, count, offset);
        if (reads.fault == Fault::shortRead) {
            return real(fd, buffer, std::min<std::size_t>(count, shortReadLength), offset);
        }
        // Not 0 here: hits rules out none, and a short read has already returned.
        errno = errorOf(reads.fault);
        return -1;
    };
    return calls;
}

}  // namespace fuzz
