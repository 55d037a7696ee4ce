#include "pc/dos/dos_time.h"

#include <chrono>
#include <ctime>

namespace pc {

namespace {

struct LocalTime {
    std::tm fields{};
    int hundredths = 0;
};

LocalTime localNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    LocalTime local;
    localtime_r(&seconds, &local.fields);
    const auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
    local.hundredths = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(fraction).count() / 10);
    return local;
}

constexpr std::uint8_t byte(int value) {
    return static_cast<std::uint8_t>(value);
}

}  // namespace

// CX the year, DH the month, DL the day, AL the day of the week (0 = Sunday).
void dosDate(Registers& registers) {
    const std::tm date = localNow().fields;
    registers.cx = static_cast<std::uint16_t>(date.tm_year + 1900);
    registers.setDh(byte(date.tm_mon + 1));
    registers.setDl(byte(date.tm_mday));
    registers.setAl(byte(date.tm_wday));
}

// CH the hour, CL the minute, DH the second, DL the hundredths.
void dosTime(Registers& registers) {
    const LocalTime time = localNow();
    registers.setCh(byte(time.fields.tm_hour));
    registers.setCl(byte(time.fields.tm_min));
    registers.setDh(byte(time.fields.tm_sec));
    registers.setDl(byte(time.hundredths));
}

}  // namespace pc
