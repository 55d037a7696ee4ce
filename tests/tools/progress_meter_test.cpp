/*
 * Drives the progress meter against a temporary file and compares all the text it leaves there,
 * shown and not shown.
 */
#include "tools/relief_tiles/progress_meter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using relief::ProgressMeter;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string written(std::FILE* file) {
    // The stream was just written to; rewinding lets it be read, and from the start.
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
}

// A message between the ticks starts on a line of its own; the meter goes on after it and
// never draws a tick twice.
TEST(ProgressMeter, KeepsItsLineApartFromMessages) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ProgressMeter meter(file.get(), ProgressMeter::Shown::yes);
    meter.advance(0.0);
    // Ticks stand 2.5 percent apart, so 0.26 reaches tick 10 (0.26 * 40 = 10.4), two dots past
    // "20".
    meter.advance(0.26);
    meter.breakLine();
    // A second break adds no empty line.
    meter.breakLine();
    std::fputs("a message\n", file.get());
    // Falling back to 0.2 draws nothing; the next dot is 27.5 percent.
    meter.advance(0.2);
    meter.advance(1.0);
    meter.advance(1.0);
    // "done." has already ended the line, so no newline follows.
    meter.breakLine();
    EXPECT_EQ(written(file.get()),
              "0...10...20..\na message\n.30...40...50...60...70...80...90..."
              "100 - done.\n");
}

TEST(ProgressMeter, DrawsNothingWhenNotShown) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ProgressMeter meter(file.get(), ProgressMeter::Shown::no);
    meter.advance(0.5);
    meter.breakLine();
    meter.advance(1.0);
    EXPECT_EQ(written(file.get()), "");
}

}  // namespace
