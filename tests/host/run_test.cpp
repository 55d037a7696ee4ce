/*
 * Calls host::run the way a program's main would and checks three results together: the returned
 * status, the exact text on standard error, and whether the program callback was entered. Settings
 * go through the real process environment, so setenv comes before the run and unsetenv before the
 * checks, which keeps one test's values from reaching the next. One test expects a bad value to
 * stop the run, the other expects a bad name to cost no more than a warning.
 */
#include "host/run.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/support/without_settings.h"

namespace {

// A wrong setting stops everything before the machine is built: one line, status 2.
TEST(Run, UnknownSettingStopsBeforeTheProgramStarts) {
    const testsupport::WithoutSettings withoutSettings;
    struct Case {
        const char* variable;
        const char* value;
        std::string line;
    };
    const Case cases[] = {
        {"FERU_VIDEO", "sdl",
         "FERU-3: FERU_VIDEO: unknown value \"sdl\"; accepted values: window, terminal, none\n"},
        {"FERU_ADAPTER", "vga2",
         "FERU-3: FERU_ADAPTER: unknown value \"vga2\"; accepted values: vga, vga-mono, mcga, "
         "ega, ega-old, cga, hercules, mda\n"},
    };
    for (const Case& c : cases) {
        setenv(c.variable, c.value, 1);
        // The argument vector needs writable characters, which a string literal does not give, and
        // ends in a null pointer as main's does.
        char name[] = "FERU-3";
        char* argv[] = {name, nullptr};
        bool started = false;
        testing::internal::CaptureStderr();
        const int status = host::run(
            "FERU-3", 1, argv, [&started](pc::Machine&, host::RunObserver&) { started = true; });
        const std::string errors = testing::internal::GetCapturedStderr();
        unsetenv(c.variable);
        EXPECT_EQ(status, 2) << c.variable;
        EXPECT_EQ(errors, c.line);
        EXPECT_FALSE(started);
    }
}

// A mistyped setting is warned about, and the program runs all the same.
TEST(Run, UnknownSettingIsWarnedAboutAndTheProgramRuns) {
    const testsupport::WithoutSettings withoutSettings;
    // The valid setting stands beside the misspelled one, so the message must name FERU_VIDOE
    // alone.
    setenv("FERU_VIDEO", "none", 1);
    setenv("FERU_VIDOE", "window", 1);
    char name[] = "FERU-3";
    char* argv[] = {name, nullptr};
    bool started = false;
    testing::internal::CaptureStderr();
    const int status = host::run("FERU-3", 1, argv,
                                 [&started](pc::Machine&, host::RunObserver&) { started = true; });
    const std::string errors = testing::internal::GetCapturedStderr();
    unsetenv("FERU_VIDOE");
    unsetenv("FERU_VIDEO");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(
        errors,
        "FERU-3: unknown setting FERU_VIDOE ignored; known settings: FERU_VIDEO, "
        "FERU_ADAPTER, FERU_SNAPSHOT, FERU_RECORD, FERU_RECORD_SECONDS, FERU_SPEED, FERU_WARNED, "
        "FERU_HOST_STATS\n");
}

}  // namespace
