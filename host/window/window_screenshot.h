#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace host {

// A screenshot that could not be written; the message names the file and the reason.
class ScreenshotError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The highest number a screenshot's name takes: feru-0001.png to feru-9999.png.
constexpr int lastScreenshotNumber = 9999;

// The name of screenshot n in its directory: feru-0001.png for 1.
std::string screenshotName(int number);

// Writes the PNG into the directory under the first screenshot name that no file has yet,
// creating the file exclusively so that nothing is ever overwritten; gives the path written.
// Throws ScreenshotError.
std::string writeScreenshot(std::span<const std::uint8_t> png, const std::string& directory = ".");

}  // namespace host
