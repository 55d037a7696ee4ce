#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace pc {

// What an open file held at some stretch of its bytes when DOS last read it from the host, the
// way a disk cache holds the sectors it has read: a read that falls wholly inside is served from
// here, and the host sees one read of up to 64 KiB where the program makes many small ones.
// What another process writes into the file meanwhile shows only once the stretch is read anew.
class FileReadBuffer {
  public:
    static constexpr std::size_t capacityBytes = 0x10000;

    // The COUNT bytes from POSITION when all of them are held.
    std::optional<std::span<const std::uint8_t>> held(std::uint32_t position,
                                                      std::size_t count) const;
    // Room for a fill of the whole capacity; what it held is gone.
    std::span<std::uint8_t> fillArea();
    // The fill read LENGTH bytes from POSITION.
    void filled(std::uint32_t position, std::size_t length);
    // Forgets what it holds, because the file may have changed.
    void drop() { length_ = 0; }

  private:
    // Allocated at the first fill, and not cleared: a fill writes what is read.
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::uint32_t start_ = 0;
    std::size_t length_ = 0;
};

}  // namespace pc
