#pragma once

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/tiles/tile_reader.h"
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
    std::optional<double> noData;
};

inline void writeRaster(const std::filesystem::path& path, const TestRaster& raster) {
    GDALAllRegister();
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDatasetUniquePtr made(
        memory->Create("", raster.width, raster.height, 1, GDT_Float64, nullptr));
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
    GDALRasterBand* band = made->GetRasterBand(1);
    if (raster.noData) band->SetNoDataValue(*raster.noData);
    std::vector<double> values = raster.values;
    ASSERT_EQ(band->RasterIO(GF_Write, 0, 0, raster.width, raster.height, values.data(),
                             raster.width, raster.height, GDT_Float64, 0, 0, nullptr),
              CE_None);
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(raster.driver.c_str());
    ASSERT_NE(driver, nullptr);
    GDALDatasetUniquePtr copy(
        driver->CreateCopy(path.c_str(), made.get(), FALSE, nullptr, nullptr, nullptr));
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

}  // namespace testsupport
