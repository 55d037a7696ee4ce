#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

namespace pc {

// A large block of bytes that starts as zeros. Taken from the system as zero pages that are
// only made real where they are first touched, instead of being cleared byte by byte at power
// on: most of the machine's megabyte is never touched.
class ZeroedBytes {
  public:
    explicit ZeroedBytes(std::size_t count)
        : bytes_(static_cast<std::uint8_t*>(std::calloc(count, 1))), count_(count) {
        if (!bytes_) throw std::bad_alloc();
    }
    std::uint8_t& operator[](std::size_t index) const { return bytes_.get()[index]; }
    std::span<std::uint8_t> all() const { return {bytes_.get(), count_}; }

  private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes_;
    std::size_t count_;
};

}  // namespace pc
