#include <gtest/gtest.h>

#include "console/console.h"
#include "console_test_support.h"

namespace {

using consoletest::Rig;

// DOS's time of day held at the given hours, minutes, seconds and hundredths.
consoletest::Setup clockAt(int hours, int minutes, int seconds, int hundredths) {
    consoletest::Setup setup;
    setup.prepare = [=](pc::Machine& machine) {
        machine.interrupts().setVector(0x21, [=, m = &machine](pc::Registers& registers) {
            if (registers.ah() != 0x2C) {
                m->service(0x21, registers);
                return;
            }
            registers.setCh(static_cast<std::uint8_t>(hours));
            registers.setCl(static_cast<std::uint8_t>(minutes));
            registers.setDh(static_cast<std::uint8_t>(seconds));
            registers.setDl(static_cast<std::uint8_t>(hundredths));
        });
    };
    return setup;
}

TEST(Clock, SecondsSinceMidnightWithHundredths) {
    struct Case {
        int hours, minutes, seconds, hundredths;
        float expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0.0f},
        {0, 0, 0, 99, 0.99f},
        {1, 2, 3, 45, 3723.45f},
        {23, 59, 59, 99, 86399.99f},
    };
    for (const Case& c : cases) {
        Rig rig(clockAt(c.hours, c.minutes, c.seconds, c.hundredths));
        EXPECT_EQ(rig.console().clockSeconds(), c.expected) << c.hours << ":" << c.minutes;
    }
}

// Seed 327680 = 50000h. 50000h · FD43FDh = 4F253F10000h, whose low 24 bits are F10000h;
// F10000h + C39EC3h = 1B49EC3h, and mod 2^24 that is B49EC3h = 11837123.
// B49EC3h · FD43FDh + C39EC3h mod 2^24 = 888E7Ah = 8949370.
TEST(Generator, FirstNumbersFromTheStartSeed) {
    Rig rig;
    EXPECT_EQ(rig.console().nextRandom(), 11837123.0f / 16777216.0f);
    EXPECT_EQ(rig.console().nextRandom(), 8949370.0f / 16777216.0f);
}

// 0.0 has no bits at all: the seed keeps only its low byte, 0 after the start seed, and the
// first number is the increment alone, C39EC3h. 1.0 is 3FF0000000000000h: word 4 is 0000h,
// word 6 is 3FF0h, so the seed becomes 3FF000h and the first number
// 3FF000h · FD43FDh + C39EC3h mod 2^24 = C3CEC3h.
TEST(Generator, SeedFromTheDoublesHighWords) {
    const std::pair<double, std::uint32_t> cases[] = {{0.0, 0xC39EC3}, {1.0, 0xC3CEC3}};
    for (const auto& [value, first] : cases) {
        Rig rig;
        rig.console().seedRandom(value);
        EXPECT_EQ(rig.console().nextRandom(), static_cast<float>(first) / 16777216.0f) << value;
    }
}

}  // namespace
