#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pc {

class Interrupts;

// A redirected standard input. Bytes that are not there yet (a pipe, or an input that another
// program left non-blocking) are waited for, not taken for its end; the wait ends when the
// machine is switched off.
//
// A file is read from the host a block at a time and handed on in reads as small as the
// program makes them, a byte a key poll; what was read ahead and not handed on goes back to the
// file when the input is destroyed, so that whoever reads it next finds it where the program
// left it. Anything else (a pipe, a socket, a device) is read as the program reads it: what a
// pipe's reader has taken shows at the pipe's other end, and a program feeding keys may go by it.
class RedirectedInput {
  public:
    static constexpr std::size_t blockBytes = 4096;

    RedirectedInput(int fd, const Interrupts& interrupts) : fd_(fd), interrupts_(interrupts) {}
    ~RedirectedInput();
    RedirectedInput(const RedirectedInput&) = delete;
    RedirectedInput& operator=(const RedirectedInput&) = delete;

    // Up to as many bytes as INTO takes of what has come, waiting for the first: 0 at the end of
    // the input or when the host cannot read it.
    std::size_t read(std::span<std::uint8_t> into);

  private:
    bool readsAhead();
    std::size_t hostRead(std::span<std::uint8_t> into);

    int fd_;
    const Interrupts& interrupts_;
    // Whether the input is a file, looked at with the first read.
    std::optional<bool> file_;
    std::array<std::uint8_t, blockBytes> block_{};
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};

}  // namespace pc
