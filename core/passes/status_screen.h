#pragma once

#include <string_view>

#include "console/console.h"
#include "core/passes/altitude_range.h"

namespace core {

// The text screen that the survey pass shows: white on blue, the file being read on row 10,
// the altitude range found so far on row 12.
class StatusScreen {
  public:
    explicit StatusScreen(console::Console& console);

    // The whole screen blue, and everything written afterwards white on blue.
    void setUp();
    void showFile(std::string_view fileName);
    void showRange(const AltitudeRange& range);

  private:
    console::Console& console_;
};

}  // namespace core
