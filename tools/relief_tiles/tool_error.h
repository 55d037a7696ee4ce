#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace relief {

// A failure that ends a command: its text is the one line that the tool prints for it.
class ToolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A command line that the tool cannot take; it ends with the usage and exit status 2. The usage
// is that of the command named, or the tool's when none is.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& message, std::string command = {})
        : std::runtime_error(message), command_(std::move(command)) {}

    const std::string& command() const { return command_; }

  private:
    std::string command_;
};

}  // namespace relief
