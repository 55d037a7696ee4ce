#pragma once

#include <string>
#include <string_view>

namespace relief {

// While it lives, GDAL's own error messages are kept from standard error; the last one is folded
// into the line that the tool prints for a failure.
class QuietGdalErrors {
  public:
    QuietGdalErrors();
    QuietGdalErrors(const QuietGdalErrors&) = delete;
    QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;
    ~QuietGdalErrors();
};

// WHAT, followed by GDAL's last error message when there is one.
std::string withGdalReason(std::string_view what);

}  // namespace relief
