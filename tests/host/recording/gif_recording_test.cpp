/*
 * Records small single-colour pictures with host::GifRecording and reads the finished bytes back
 * through giflib, so the checks rest on what another decoder sees. picture() makes the input,
 * add() takes it with its tick, finish() gives the file, and decoded() turns that into ReadFrame
 * entries with size, pixels, colour table, delay and disposal. finish() takes either the tick that
 * ends the last frame or nothing, which gives that frame a fixed hold.
 */
#include "host/recording/gif_recording.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A frame as giflib reads it back.
struct ReadFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indexes;
    // Whether the frame carries a colour table of its own; firstColour is filled in only then.
    bool ownColours = false;
    pc::Rgb firstColour;
    // In hundredths of a second, the unit of GIF delays.
    int delayCs = 0;
    int disposal = 0;
};

// The bytes still to be handed to giflib. at never passes the end of bytes, which the subtraction
// in readBytes() relies on.
struct Reader {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
};

// giflib's read callback, with the Reader as its user data. At the end it returns fewer bytes than
// asked, down to 0, which giflib treats as a failed read; a truncated recording thus fails to
// decode instead of reading past the vector.
int readBytes(GifFileType* file, GifByteType* data, int size) {
    auto* reader = static_cast<Reader*>(file->UserData);
    const auto count =
        std::min<std::size_t>(static_cast<std::size_t>(size), reader->bytes.size() - reader->at);
    std::memcpy(data, reader->bytes.data() + reader->at, count);
    reader->at += count;
    return static_cast<int>(count);
}

// Decodes the whole file. On failure it records a test failure and returns no frames, so callers
// check the count with ASSERT_EQ before they index.
std::vector<ReadFrame> decoded(std::vector<std::uint8_t> bytes) {
    Reader reader{std::move(bytes)};
    int error = 0;
    // DGifCloseFile() wants somewhere to put an error code, so it needs this wrapper to serve as a
    // deleter. unique_ptr does not call it for a null file.
    const auto close = [](GifFileType* file) {
        int ignored = 0;
        DGifCloseFile(file, &ignored);
    };
    const std::unique_ptr<GifFileType, decltype(close)> file(DGifOpen(&reader, readBytes, &error),
                                                             close);
    EXPECT_NE(file, nullptr);
    // DGifSlurp() reads every image into SavedImages, which the loop below depends on.
    if (!file || DGifSlurp(file.get()) != GIF_OK) {
        ADD_FAILURE() << "giflib cannot read the recording";
        return {};
    }
    EXPECT_EQ(file->SWidth, host::recordingWidth);
    EXPECT_EQ(file->SHeight, host::recordingHeight);
    std::vector<ReadFrame> frames;
    for (int i = 0; i < file->ImageCount; ++i) {
        const SavedImage& image = file->SavedImages[i];
        ReadFrame frame{image.ImageDesc.Width, image.ImageDesc.Height, {}, false, {}, 0, 0};
        // Copied because the raster belongs to the file, which is closed on return.
        frame.indexes.assign(image.RasterBits,
                             image.RasterBits + static_cast<std::size_t>(frame.width) *
                                                    static_cast<std::size_t>(frame.height));
        // Null when the image has no table of its own.
        if (const ColorMapObject* map = image.ImageDesc.ColorMap) {
            frame.ownColours = true;
            frame.firstColour = {map->Colors[0].Red, map->Colors[0].Green, map->Colors[0].Blue};
        }
        GraphicsControlBlock control{};
        // This fails for an image without a graphics control block, so every frame must carry one.
        EXPECT_EQ(DGifSavedExtensionToGCB(file.get(), i, &control), GIF_OK);
        frame.delayCs = control.DelayTime;
        frame.disposal = control.DisposalMode;
        frames.push_back(std::move(frame));
    }
    return frames;
}

// A picture of one index throughout, whose palette's entry 0 is the colour given.
host::IndexedPicture picture(int width, int height, std::uint8_t index, pc::Rgb first = {}) {
    // One index throughout lets a test compare the pixels with a vector of equal values. The tests
    // use indexes other than 0, so the colour given changes the palette but no visible pixel.
    host::IndexedPicture made{
        width,
        height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), index),
        {}};
    made.palette[0] = first;
    return made;
}

TEST(GifRecording, DelaysAreTheTicksBetweenPictures) {
    EXPECT_EQ(host::centisecondsOfTick(0), 0);
    EXPECT_EQ(host::centisecondsOfTick(1), 5);
    // Ticks are converted as a time from the start, not added up: 19 ticks at 5 each would give
    // only 95.
    EXPECT_EQ(host::centisecondsOfTick(19), 104);
    host::GifRecording recording;
    recording.add(picture(4, 2, 1), 0);
    recording.add(picture(4, 2, 2), 1);
    recording.add(picture(4, 2, 3), 19);
    const std::vector<ReadFrame> frames = decoded(recording.finish(std::nullopt));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].delayCs, 5);
    // The difference between the two converted times, 104 - 5. Taking differences keeps rounding
    // errors from piling up over a long recording.
    EXPECT_EQ(frames[1].delayCs, 99);
    EXPECT_EQ(frames[2].delayCs, host::lastFrameHoldCs);
    EXPECT_EQ(frames[2].indexes, std::vector<std::uint8_t>(8, 3));
}

// Nothing but the pictures and their ticks goes into the file: no stray byte, no clock.
TEST(GifRecording, TheSamePicturesGiveTheSameBytes) {
    // Size, pixels and palette all change between the two pictures, so the comparison covers more
    // than one repeated frame.
    const auto recorded = [] {
        host::GifRecording recording;
        recording.add(picture(640, 400, 7, {1, 2, 3}), 0);
        recording.add(picture(320, 200, 9, {4, 5, 6}), 40);
        return recording.finish(std::nullopt);
    };
    EXPECT_EQ(recorded(), recorded());
}

TEST(GifRecording, RepeatsAreDroppedAndTheLatestOfATickKept) {
    host::GifRecording recording;
    recording.add(picture(2, 2, 1), 0);
    recording.add(picture(2, 2, 2), 0);  // the same tick: takes the place of the first
    recording.add(picture(2, 2, 2), 1);  // no change: no frame, the last one lasts on
    recording.add(picture(2, 2, 5), 2);
    EXPECT_EQ(recording.frames(), 2);
    // The limit's tick ends the last frame.
    const std::vector<ReadFrame> frames = decoded(recording.finish(19));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].indexes, std::vector<std::uint8_t>(4, 2));
    // The frame runs from tick 0 to tick 2, past the repeat at tick 1, which gives 10. The next
    // runs from there to the limit at 19, which gives 104 - 10 = 94.
    EXPECT_EQ(frames[0].delayCs, 10);
    EXPECT_EQ(frames[1].delayCs, 104 - 10);
}

TEST(GifRecording, ColourTablesOnlyWhereTheColoursChange) {
    const pc::Rgb red{255, 0, 0};
    const pc::Rgb green{0, 255, 0};
    host::GifRecording recording;
    recording.add(picture(2, 1, 1, red), 0);
    // Another index with the same palette: the picture counts as changed, but needs no new table.
    recording.add(picture(2, 1, 2, red), 1);
    // The same index with another palette: a change of colours alone is enough for a new frame.
    recording.add(picture(2, 1, 2, green), 2);
    const std::vector<ReadFrame> frames = decoded(recording.finish(std::nullopt));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[0].ownColours);
    EXPECT_EQ(frames[0].firstColour, red);
    EXPECT_FALSE(frames[1].ownColours);
    EXPECT_TRUE(frames[2].ownColours);
    EXPECT_EQ(frames[2].firstColour, green);
}

// A frame that the next leaves partly uncovered is cleared; one the next covers is left; a
// picture beyond the logical screen keeps its top left part.
TEST(GifRecording, SizesWithinTheLogicalScreen) {
    // 320x200 leaves part of 640x400 uncovered, so the first frame must be cleared. 360x480 covers
    // 320x200, and the last picture, cut to the logical screen, covers 360x480, so those two stay.
    // A frame's disposal thus depends on the picture after it.
    host::GifRecording recording;
    recording.add(picture(640, 400, 1), 0);
    recording.add(picture(320, 200, 2), 1);
    recording.add(picture(360, 480, 3), 2);
    recording.add(picture(700, 500, 4), 3);
    const std::vector<ReadFrame> frames = decoded(recording.finish(std::nullopt));
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].disposal, DISPOSE_BACKGROUND);
    EXPECT_EQ(frames[1].disposal, DISPOSE_DO_NOT);
    EXPECT_EQ(frames[2].disposal, DISPOSE_DO_NOT);
    EXPECT_EQ(frames[3].width, host::recordingWidth);
    EXPECT_EQ(frames[3].height, host::recordingHeight);
}

}  // namespace
