#pragma once

#include <stdexcept>

namespace relief {

// A failure that ends a command: its text is the one line that the tool prints for it.
class ToolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A command line that the tool cannot take; it ends with the usage and exit status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace relief
