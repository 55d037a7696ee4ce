/*
 * Checks which tiles a TileBlock covers and where it places them, for the sizes in the two viewer
 * profiles. blockOf builds a block from a profile and a named tile, and visitOrder lists its keys
 * row by row. Latitude grows with the row, and the named tile is the last column of row 0.
 */
#include "core/flow/tile_block.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/flow/viewer_profile.h"

namespace core {
namespace {

using KeyPair = std::pair<int, int>;

TileBlock blockOf(const ViewerProfile& profile, TileKey named) {
    return TileBlock(named, profile.tileRows, profile.tileColumns, profile.screenHeight);
}

std::vector<KeyPair> visitOrder(const TileBlock& block) {
    std::vector<KeyPair> keys;
    for (std::int16_t i = 0; i < block.rows(); ++i) {
        for (std::int16_t j = 0; j < block.columns(); ++j) {
            const TileKey key = block.tile(i, j);
            keys.emplace_back(key.latitude, key.longitude);
        }
    }
    return keys;
}

TEST(TileBlock, Feru3DefaultBlockRunsUpFromTheNamedTileAndLeftOfIt) {
    EXPECT_EQ(visitOrder(blockOf(feru3Profile, {30, 91})),
              (std::vector<KeyPair>{{30, 89}, {30, 90}, {30, 91}, {31, 89}, {31, 90}, {31, 91}}));
}

TEST(TileBlock, Feru2DefaultBlockHasFourRows) {
    const std::vector<KeyPair> keys = visitOrder(blockOf(feru2Profile, {30, 90}));
    ASSERT_EQ(keys.size(), 12U);
    EXPECT_EQ(keys.front(), (KeyPair{30, 88}));
    EXPECT_EQ(keys[3], (KeyPair{31, 88}));
    EXPECT_EQ(keys.back(), (KeyPair{33, 90}));
}

TEST(TileBlock, LongitudesBelowTheNamedOneMayBeNegative) {
    EXPECT_EQ(visitOrder(blockOf(feru3Profile, {5, 1})),
              (std::vector<KeyPair>{{5, -1}, {5, 0}, {5, 1}, {6, -1}, {6, 0}, {6, 1}}));
}

TEST(TileBlock, KeysWrapAsSixteenBitNumbers) {
    // One row above 32767 wraps to -32768. Column 0 lies two left of the named tile: -32768 - 2 is
    // -32770, which wraps to 32766.
    const TileBlock block = blockOf(feru3Profile, {32767, -32768});
    EXPECT_EQ(block.tile(1, 0).latitude, -32768);
    EXPECT_EQ(block.tile(1, 0).longitude, 32766);
}

TEST(TileBlock, OriginsPlaceRowsUpwardAndColumnsRightward) {
    // Neighbouring tiles are 120 apart: row 1 starts at 80, 120 less than row 0, while columns
    // count up from 1, not 0.
    const TileBlock feru3 = blockOf(feru3Profile, {30, 91});
    EXPECT_EQ(feru3.rowOrigin(0), 200);
    EXPECT_EQ(feru3.rowOrigin(1), 80);
    const TileBlock feru2 = blockOf(feru2Profile, {30, 90});
    EXPECT_EQ(feru2.rowOrigin(3), 120);
    EXPECT_EQ(TileBlock::columnOrigin(0), 1);
    EXPECT_EQ(TileBlock::columnOrigin(1), 121);
    EXPECT_EQ(TileBlock::columnOrigin(2), 241);
}

}  // namespace
}  // namespace core
