#include <gtest/gtest.h>

#include <ctime>

#include "pc/machine.h"

namespace {

// DOS's date and time are the host's local wall clock; a second either side allows for the
// clock moving on between the two readings.
TEST(DosTime, DateAndTimeAreTheLocalWallClock) {
    pc::Machine machine;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);

    pc::Registers date;
    date.setAh(0x2A);
    machine.interrupt(0x21, date);
    EXPECT_EQ(date.cx, local.tm_year + 1900);
    EXPECT_EQ(date.dh(), local.tm_mon + 1);
    EXPECT_EQ(date.dl(), local.tm_mday);
    EXPECT_EQ(date.al(), local.tm_wday);

    pc::Registers time;
    time.setAh(0x2C);
    machine.interrupt(0x21, time);
    const int dosSeconds = (time.ch() * 60 + time.cl()) * 60 + time.dh();
    const int hostSeconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    EXPECT_NEAR(dosSeconds, hostSeconds, 1);
    EXPECT_LT(time.dl(), 100);
}

}  // namespace
