#pragma once

#include <gdal_priv.h>
#include <gdal_utils.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/relief_tiles/tile_grid.h"

namespace testsupport {

// What GDAL itself makes of one tile: gdalwarp's exact warp of the source's band onto the tile's
// 120 x 120 cells on the tiles' system (the source's own in degrees, else its datum's), with
// its own choices (longitudes wrapped round the globe where the source reaches round), then as
// an import writes each cell: the band's scale and offset applied, rounded halves away from
// zero, clamped into a field, 0 without data. The southern row first.
struct ReferenceTile {
    std::string source;  // a raster GDAL opens, or the XML of a VRT
    int band = 1;
    std::string resampling;  // "average" or "bilinear"
    int south = 0;
    int west = 0;
};

inline std::vector<std::string> warpArguments(const ReferenceTile& tile, const std::string& wkt) {
    return {"-of",
            "MEM",
            "-t_srs",
            wkt,
            "-te",
            std::to_string(tile.west),
            std::to_string(tile.south),
            std::to_string(tile.west + 1),
            std::to_string(tile.south + 1),
            "-ts",
            std::to_string(relief::cellsPerDegree),
            std::to_string(relief::cellsPerDegree),
            "-r",
            tile.resampling,
            "-et",
            "0",
            "-ot",
            "Float64",
            "-dstnodata",
            "nan"};
}

inline std::vector<char*> argumentList(std::vector<std::string>& arguments) {
    std::vector<char*> list;
    for (std::string& argument : arguments) list.push_back(argument.data());
    list.push_back(nullptr);
    return list;
}

inline std::int16_t writtenAltitude(double value, double scale, double offset) {
    if (std::isnan(value)) return 0;
    const double altitude = std::round(value * scale + offset);
    if (altitude > 32767.0) return 32767;
    if (altitude < -9999.0) return -9999;
    return static_cast<std::int16_t>(altitude);
}

inline std::vector<std::int16_t> referenceTile(const ReferenceTile& tile) {
    GDALAllRegister();
    GDALDatasetUniquePtr source(GDALDataset::Open(tile.source.c_str(), GDAL_OF_RASTER));
    EXPECT_TRUE(source) << tile.source;
    if (!source) return {};
    // The band alone, as gdalwarp of this GDAL cannot pick one.
    std::vector<std::string> pick{"-of", "VRT", "-b", std::to_string(tile.band)};
    std::vector<char*> pickList = argumentList(pick);
    GDALTranslateOptions* pickOptions = GDALTranslateOptionsNew(pickList.data(), nullptr);
    GDALDatasetUniquePtr band(GDALDataset::FromHandle(
        GDALTranslate("", GDALDataset::ToHandle(source.get()), pickOptions, nullptr)));
    GDALTranslateOptionsFree(pickOptions);
    EXPECT_TRUE(band);
    if (!band) return {};
    const OGRSpatialReference* own = source->GetSpatialRef();
    OGRSpatialReference geographic;
    if (own->IsGeographic()) {
        geographic = *own;
    } else {
        geographic.CopyGeogCSFrom(own);
    }
    char* wkt = nullptr;
    geographic.exportToWkt(&wkt);
    std::vector<std::string> arguments = warpArguments(tile, wkt);
    CPLFree(wkt);
    std::vector<char*> list = argumentList(arguments);
    GDALWarpAppOptions* options = GDALWarpAppOptionsNew(list.data(), nullptr);
    GDALDatasetH sources[] = {GDALDataset::ToHandle(band.get())};
    GDALDatasetUniquePtr warped(
        GDALDataset::FromHandle(GDALWarp("", nullptr, 1, sources, options, nullptr)));
    GDALWarpAppOptionsFree(options);
    EXPECT_TRUE(warped);
    if (!warped) return {};
    constexpr int n = relief::cellsPerDegree;
    std::vector<double> northUp(relief::cellsPerTile);
    EXPECT_EQ(warped->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, n, n, northUp.data(), n, n,
                                                 GDT_Float64, 0, 0, nullptr),
              CE_None);
    GDALRasterBand* chosen = source->GetRasterBand(tile.band);
    const double scale = chosen->GetScale();
    const double offset = chosen->GetOffset();
    std::vector<std::int16_t> samples(relief::cellsPerTile);
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            samples[relief::cellIndex(row, column)] = writtenAltitude(
                northUp[static_cast<std::size_t>((n - 1 - row) * n + column)], scale, offset);
        }
    }
    return samples;
}

}  // namespace testsupport
