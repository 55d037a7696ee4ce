#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

// A setting of the program's environment: a value, or none to remove it.
using Setting = std::pair<std::string, std::optional<std::string>>;

// A program run on a pseudo-terminal of its own, in a session of its own, as a remote login
// would start it: the terminal is its controlling terminal and its standard input and output.
// It is ended, with the whole of its session's process group, when the object goes.
class ProgramOnPty {
  public:
    ProgramOnPty(const std::string& program, const std::filesystem::path& directory, int columns,
                 int rows, const std::vector<Setting>& settings);
    ProgramOnPty(const ProgramOnPty&) = delete;
    ProgramOnPty& operator=(const ProgramOnPty&) = delete;
    ~ProgramOnPty();

    int fd() const { return master_; }
    // Appends what the program has written and is there to read; false once the program has
    // closed its terminal.
    bool read(std::string& bytes);
    void write(std::string_view bytes);
    // The exit status once the program has ended, within the time given; none if it has not.
    std::optional<int> waitForExit(std::chrono::milliseconds patience);

  private:
    void end();

    int master_ = -1;
    pid_t child_ = -1;
    std::optional<int> status_;
};

}  // namespace bench
