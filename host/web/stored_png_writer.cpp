// PNG files without libpng, which the browser build does not have: the rows go into stored
// (uncompressed) deflate blocks, which every PNG reader takes. The images are the same as
// libpng's; only the files are larger.

#include <array>
#include <string>

#include "host/snapshot/png_writer.h"

namespace host {

namespace {

constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A stored block gives its length in 16 bits, so this is the most that one block can carry.
constexpr std::size_t storedBlockBytes = 0xFFFF;
constexpr std::uint32_t adlerModulus = 65521;
constexpr std::uint8_t colourTypeRgb = 2;
constexpr std::uint8_t colourTypeIndexed = 3;

// Returns the running register without the final inversion, which putChunk applies. The mask 0u -
// (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial goes in
// without a branch.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0xFFFFFFFFu) {
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The array of five is four letters and the closing null, which is not written.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              std::span<const std::uint8_t> data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length. The span is taken after both
    // inserts, since either may move the vector's storage.
    const std::span<const std::uint8_t> covered(out.data() + typeAt, 4 + data.size());
    putBigEndian(out, crc32(covered) ^ 0xFFFFFFFFu);
}

// A zlib stream of stored blocks around the filtered rows (filter type 0 before each row).
std::vector<std::uint8_t> zlibStored(std::span<const std::uint8_t> raw) {
    // The two zlib header bytes, read as one big-endian number, must divide by 31: 0x7801 is
    // 30721, or 31 * 991.
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so that even empty input gets the final block a deflate stream
    // must have. A 640x480 indexed image has 641 * 480 = 307680 bytes here: four full blocks and a
    // last one of 45540.
    do {
        const std::size_t length = std::min(storedBlockBytes, raw.size() - at);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        // The length goes low byte first, then its complement: a length of 5 gives 05 00 FA FF.
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    // Adler-32 runs over the uncompressed bytes, filter bytes included, and is written high byte
    // first, unlike the block lengths.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % adlerModulus;
        b = (b + a) % adlerModulus;
    }
    putBigEndian(out, b << 16 | a);
    return out;
}

// The rows must hold height * rowBytes bytes, packed without padding. An empty palette leaves out
// PLTE, which has to come before IDAT.
std::vector<std::uint8_t> png(int width, int height, std::uint8_t colourType,
                              std::span<const std::uint8_t> rows, std::size_t rowBytes,
                              std::span<const std::uint8_t> palette) {
    std::vector<std::uint8_t> out(signature.begin(), signature.end());
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    // Eight bits a sample, the colour type, then the standard compression and filter methods and
    // no interlacing.
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    putChunk(out, "IHDR", header);
    if (!palette.empty()) putChunk(out, "PLTE", palette);
    std::vector<std::uint8_t> filtered;
    filtered.reserve(rows.size() + static_cast<std::size_t>(height));
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        filtered.push_back(0);
        const auto begin = rows.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
        filtered.insert(filtered.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
    }
    putChunk(out, "IDAT", zlibStored(filtered));
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           std::span<const std::uint8_t> indexes,
                                           const PngPalette& palette) {
    checkPngSize(width, height, indexes.size());
    std::vector<std::uint8_t> entries;
    for (const pc::Rgb& colour : palette)
        entries.insert(entries.end(), {colour.red, colour.green, colour.blue});
    // One index byte a pixel makes a row as many bytes as the image is wide.
    return png(width, height, colourTypeIndexed, indexes, static_cast<std::size_t>(width), entries);
}

std::vector<std::uint8_t> encodeRgbPng(int width, int height, std::span<const pc::Rgb> pixels) {
    checkPngSize(width, height, pixels.size());
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * 3);
    for (const pc::Rgb& pixel : pixels)
        bytes.insert(bytes.end(), {pixel.red, pixel.green, pixel.blue});
    return png(width, height, colourTypeRgb, bytes, static_cast<std::size_t>(width) * 3, {});
}

}  // namespace host
