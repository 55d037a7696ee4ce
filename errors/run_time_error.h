#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace errors {

// The run-time error numbers that the services raise; each has its message in the table.
enum class ErrorNumber : std::uint8_t {
    illegalFunctionCall = 5,
    overflow = 6,
    divisionByZero = 11,
    typeMismatch = 13,
    deviceFault = 25,
    outOfPaper = 27,
    badFileNameOrNumber = 52,
    fileAlreadyOpen = 55,
    deviceIoError = 57,
    badFileName = 64,
    tooManyFiles = 67,
    deviceUnavailable = 68,
    permissionDenied = 70,
    diskNotReady = 71,
    diskMediaError = 72,
    pathFileAccessError = 75,
    pathNotFound = 76,
};

// Where a service was called from: the caller's source position, captured by a defaulted
// argument of every service operation that can fail.
#if __has_include(<source_location>)
using Where = std::source_location;
#else
// A standard library without it (emscripten's): the compiler's own builtins give the same
// position, that of the outermost call whose default argument this is. (Not consteval: the
// compilers of that library refuse it in a default argument.)
class Where {
  public:
    static constexpr Where current(const char* file = __builtin_FILE(),
                                   std::uint_least32_t line = __builtin_LINE()) noexcept {
        return Where(file, line);
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }

  private:
    constexpr Where(const char* file, std::uint_least32_t line) : file_(file), line_(line) {}
    const char* file_;
    std::uint_least32_t line_;
};
#endif

// The failure location as the report prints it: a number that names the source file that made
// the failing call, and the line of the call.
struct CallSite {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;

    static CallSite of(const Where& where);
    // The number of a source file: the same wherever the tree lies, since only the path from
    // its last "core/" folder on (else the file's name) counts.
    static std::uint16_t fileSegment(std::string_view sourcePath);
    friend bool operator==(const CallSite&, const CallSite&) = default;
};

// A failure: it ends the program through the fatal error report. Raised where the failure is
// found; an error found deep inside a service (a critical-error handler, say) is raised without
// a place and given the place of the core's call at the service's boundary.
class RunTimeError : public std::exception {
  public:
    RunTimeError(ErrorNumber number, const Where& where)
        : number_(number), site_(CallSite::of(where)) {}
    RunTimeError(ErrorNumber number, CallSite site) : number_(number), site_(site) {}
    explicit RunTimeError(ErrorNumber number) : number_(number) {}

    ErrorNumber number() const { return number_; }
    const std::optional<CallSite>& site() const { return site_; }
    void locate(const Where& where) {
        if (!site_) site_ = CallSite::of(where);
    }
    const char* what() const noexcept override { return "run-time error"; }

  private:
    ErrorNumber number_;
    std::optional<CallSite> site_;
};

}  // namespace errors
