#pragma once

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/tiles/numeric_value.h"
#include "core/tiles/round_to_int16.h"
#include "core/tiles/tile_reader.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace testsupport {

// A small raster with known values, made through GDAL itself: a geotransform (west edge, cell
// width, 0, north edge, 0, -cell height), a coordinate system given as GDAL takes it ("EPSG:4326"),
// or none, and its values row by row from the north.
struct TestRaster {
    std::string driver = "GTiff";
    int width = 0;
    int height = 0;
    std::optional<std::array<double, 6>> geoTransform;
    std::string coordinateSystem = "EPSG:4326";
    std::vector<double> values;  // north row first
    // Bands after the first, laid out as values.
    std::vector<std::vector<double>> moreBands;
    std::optional<double> noData;
    GDALDataType type = GDT_Float64;
    // Stored numbers become altitudes as stored * scale + offset.
    std::optional<double> scale;
    std::optional<double> offset;
    std::vector<std::string> creationOptions;
};

// A raster of WIDTH x HEIGHT cells whose value at (line from the north, column) VALUE gives.
inline TestRaster filledRaster(int width, int height, std::array<double, 6> geoTransform,
                               std::string coordinateSystem,
                               const std::function<double(int line, int column)>& value) {
    TestRaster raster;
    raster.width = width;
    raster.height = height;
    raster.geoTransform = geoTransform;
    raster.coordinateSystem = std::move(coordinateSystem);
    raster.values.reserve(static_cast<std::size_t>(width) * height);
    for (int line = 0; line < height; ++line) {
        for (int column = 0; column < width; ++column) raster.values.push_back(value(line, column));
    }
    return raster;
}

inline void writeRaster(const std::filesystem::path& path, const TestRaster& raster) {
    GDALAllRegister();
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
    const int bands = 1 + static_cast<int>(raster.moreBands.size());
    GDALDatasetUniquePtr made(
        memory->Create("", raster.width, raster.height, bands, raster.type, nullptr));
    ASSERT_TRUE(made);
    if (raster.geoTransform) {
        std::array<double, 6> transform = *raster.geoTransform;
        made->SetGeoTransform(transform.data());
    }
    if (!raster.coordinateSystem.empty()) {
        OGRSpatialReference system;
        system.SetFromUserInput(raster.coordinateSystem.c_str());
        made->SetSpatialRef(&system);
    }
    for (int n = 1; n <= bands; ++n) {
        GDALRasterBand* band = made->GetRasterBand(n);
        if (raster.noData) band->SetNoDataValue(*raster.noData);
        if (raster.scale) band->SetScale(*raster.scale);
        if (raster.offset) band->SetOffset(*raster.offset);
        std::vector<double> values = n == 1 ? raster.values : raster.moreBands[n - 2];
        ASSERT_EQ(band->RasterIO(GF_Write, 0, 0, raster.width, raster.height, values.data(),
                                 raster.width, raster.height, GDT_Float64, 0, 0, nullptr),
                  CE_None);
    }
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(raster.driver.c_str());
    ASSERT_NE(driver, nullptr);
    std::vector<const char*> options;
    for (const std::string& option : raster.creationOptions) options.push_back(option.c_str());
    options.push_back(nullptr);
    GDALDatasetUniquePtr copy(driver->CreateCopy(
        path.c_str(), made.get(), FALSE, const_cast<char**>(options.data()), nullptr, nullptr));
    ASSERT_TRUE(copy);
}

// Every sample of a tile in the current directory, as the viewer reads it through DOS.
inline std::vector<std::int16_t> viewerSamples(core::TileKey key) {
    pc::Machine machine;
    core::TileReader reader(machine.dos());
    std::vector<std::int16_t> samples;
    reader.openTile(key);
    do {
        samples.push_back(reader.nextSample());
    } while (!reader.atEnd());
    reader.closeTile();
    return samples;
}

// The whole fields of a tile file, each converted as the viewer converts it; quicker than the
// emulated DOS for many tiles.
inline std::vector<std::int16_t> fieldAltitudes(const std::filesystem::path& tile) {
    std::ifstream in(tile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> altitudes;
    for (std::size_t at = 0; at + 5 <= bytes.size(); at += 5) {
        altitudes.push_back(
            core::roundToInt16(core::numericValue(std::string_view(bytes).substr(at, 5))));
    }
    return altitudes;
}

}  // namespace testsupport
