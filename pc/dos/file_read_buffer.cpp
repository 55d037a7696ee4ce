#include "pc/dos/file_read_buffer.h"

namespace pc {

std::optional<std::span<const std::uint8_t>> FileReadBuffer::held(std::uint32_t position,
                                                                  std::size_t count) const {
    // In 64 bits: a position near 4 GiB plus the count must not wrap into the stretch.
    const std::uint64_t end = std::uint64_t{position} + count;
    if (position < start_ || end > std::uint64_t{start_} + length_) return std::nullopt;
    return std::span<const std::uint8_t>(bytes_.get() + (position - start_), count);
}

std::span<std::uint8_t> FileReadBuffer::fillArea() {
    if (!bytes_) bytes_ = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[capacityBytes]);
    length_ = 0;
    return {bytes_.get(), capacityBytes};
}

void FileReadBuffer::filled(std::uint32_t position, std::size_t length) {
    start_ = position;
    length_ = length;
}

}  // namespace pc
