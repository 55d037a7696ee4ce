#include "host/snapshot/png_writer.h"

#include <png.h>

#include <string>

namespace host {

namespace {

// The simplified libpng interface reports failures in the image record instead of through
// longjmp, which keeps the C++ objects of the caller out of harm's way.
png_image imageRecord(int width, int height, png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    return image;
}

// One pass of the encoder, into room for the largest stream the image can make, cut to what it
// wrote: compressing the rows is most of what a snapshot costs.
std::vector<std::uint8_t> encode(png_image& image, const void* buffer, const void* colormap) {
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> encoded(size);
    if (png_image_write_to_memory(&image, encoded.data(), &size, 0, buffer, 0, colormap) == 0) {
        throw PngError(image.message);
    }
    encoded.resize(size);
    return encoded;
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           std::span<const std::uint8_t> indexes,
                                           const PngPalette& palette) {
    checkPngSize(width, height, indexes.size());
    png_image image = imageRecord(width, height, PNG_FORMAT_RGB_COLORMAP);
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    std::array<std::uint8_t, 3 * paletteEntries> colormap{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colormap[3 * i] = palette[i].red;
        colormap[3 * i + 1] = palette[i].green;
        colormap[3 * i + 2] = palette[i].blue;
    }
    return encode(image, indexes.data(), colormap.data());
}

std::vector<std::uint8_t> encodeRgbPng(int width, int height, std::span<const pc::Rgb> pixels) {
    static_assert(sizeof(pc::Rgb) == 3, "pixels are passed to libpng as packed RGB triples");
    checkPngSize(width, height, pixels.size());
    png_image image = imageRecord(width, height, PNG_FORMAT_RGB);
    return encode(image, pixels.data(), nullptr);
}

}  // namespace host
