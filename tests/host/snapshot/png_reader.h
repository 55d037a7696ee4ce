#pragma once

// Reads a PNG back for the tests with libpng's full interface, so that the colour type, the
// bit depth and the PLTE chunk are seen exactly as written, untouched by any conversion.

#include <png.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "pc/vga/scanout.h"

namespace testpng {

struct Image {
    int width = 0;
    int height = 0;
    int colourType = -1;
    int bitDepth = 0;
    std::vector<pc::Rgb> palette;
    // Row after row, as stored: one index a pixel, or three bytes a pixel.
    std::vector<std::uint8_t> pixels;

    pc::Rgb rgbAt(int x, int y) const {
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
        return pc::Rgb{pixels[at], pixels[at + 1], pixels[at + 2]};
    }
    std::uint8_t indexAt(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

struct Source {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at;
};

inline void readFromSource(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->at + count > source->bytes->size()) png_error(png, "read past the end");
    std::memcpy(out, source->bytes->data() + source->at, count);
    source->at += count;
}

// Fills the image; false when libpng refused the data. Only plain data lives across setjmp.
inline bool decodeInto(const std::vector<std::uint8_t>& bytes, Image& image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Source source{&bytes, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readFromSource);
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.colourType = png_get_color_type(png, info);
    image.bitDepth = png_get_bit_depth(png, info);
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            image.palette.push_back(pc::Rgb{entries[i].red, entries[i].green, entries[i].blue});
        }
    }
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    image.pixels.resize(rowBytes * image.height);
    for (int y = 0; y < image.height; ++y)
        png_read_row(png, image.pixels.data() + y * rowBytes, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

inline Image decode(const std::vector<std::uint8_t>& bytes) {
    Image image;
    if (!decodeInto(bytes, image)) throw std::runtime_error("not a PNG that libpng can read");
    return image;
}

}  // namespace testpng
