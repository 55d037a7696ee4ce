#include "host/recording/indexed_picture.h"

#include <gtest/gtest.h>

namespace {

// A text screen's picture becomes indexes into a table of its colours, in the order they first
// appear; a 256-colour screen keeps its pixel values and shown palette; other modes give none.
TEST(IndexedPicture, TakesEachModeAsAGifFrameHoldsIt) {
    const pc::Rgb grey{170, 170, 170};
    const pc::Rgb blue{0, 0, 170};
    host::Screen text;
    text.geometry.kind = pc::ScanoutKind::text;
    text.geometry.width = 3;
    text.geometry.height = 2;
    text.picture = {blue, grey, blue, grey, grey, pc::Rgb{}};
    const auto fromText = host::indexedPicture(text);
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->indexes, (std::vector<std::uint8_t>{0, 1, 0, 1, 1, 2}));
    EXPECT_EQ(fromText->palette[0], blue);
    EXPECT_EQ(fromText->palette[1], grey);
    EXPECT_EQ(fromText->palette[2], pc::Rgb{});

    host::Screen graphics;
    graphics.geometry.kind = pc::ScanoutKind::graphics256;
    graphics.geometry.width = 2;
    graphics.geometry.height = 1;
    graphics.indexes = {7, 200};
    graphics.palette[200] = grey;
    const auto fromGraphics = host::indexedPicture(graphics);
    ASSERT_TRUE(fromGraphics);
    EXPECT_EQ(fromGraphics->indexes, graphics.indexes);
    EXPECT_EQ(fromGraphics->palette, graphics.palette);

    host::Screen other;
    other.geometry.kind = pc::ScanoutKind::unsupported;
    EXPECT_FALSE(host::indexedPicture(other));
}

}  // namespace
