/*
 * Checks the report a fatal run-time error leaves behind: its exact bytes, where it appears and
 * the status the program exits with. The fixture sends DOS output into a pipe, which a test drains
 * once the program has ended; another test reads the report from text memory instead. The
 * runProgram tests cover the path around it, from an error escaping the body through the
 * beforeReport step to the exit, and the normal end. The last test fixes how a source position
 * becomes the segment and offset that the report prints.
 */
#include "console/fatal_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/run_program.h"
#include "console_test_support.h"

namespace {

using consoletest::Rig;
using errors::CallSite;
using errors::ErrorNumber;
using errors::RunTimeError;
using errors::Where;

std::string hexSite(const CallSite& site) {
    // Four digits, a colon, four digits and the terminating zero fill the ten bytes exactly, as in
    // BEEF:002A.
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", unsigned{site.segment}, unsigned{site.offset});
    return text;
}

// Standard output a pipe, standard input the keyboard: the report goes into the pipe and
// there is no key prompt.
class FatalReportTest : public ::testing::Test {
  protected:
    consoletest::Setup redirected() {
        consoletest::Setup setup;
        setup.dos.outputIsConsole = false;
        setup.dos.standardOutput = output.writeEnd();
        return setup;
    }

    // Must be declared before rig: members are initialised in order, and redirected() takes the
    // pipe's writing end.
    consoletest::Pipe output;
    Rig rig{redirected()};
};

TEST_F(FatalReportTest, ReportLineExactBytes) {
    // The expected address comes from this same position, so moving the test within the file does
    // not break it.
    const Where here = Where::current();
    const RunTimeError error(ErrorNumber::fileAlreadyOpen, here);
    EXPECT_EQ(
        consoletest::exitStatusOf([&] { console::reportFatal(rig.console(), "FERU-3", error); }),
        55);
    // drain() closes the writing end first; otherwise the read would wait for more bytes instead
    // of reaching the end.
    EXPECT_EQ(output.drain(), "\r\nFile already open in module FERU-3   at address " +
                                  hexSite(CallSite::of(here)) + "\r\n");
}

TEST(ReportLine, MessagesModuleFieldAndPlace) {
    struct Case {
        ErrorNumber number;
        const char* module;
        std::optional<CallSite> site;
        const char* line;
    };
    // The module field is eight characters wide: FERU-2 gets two blanks of padding before the
    // separating one, and LONGMODULE is cut to LONGMODU. A missing place prints as 0000:0000, and
    // number 200, which has no message of its own, as an unprintable error.
    const Case cases[] = {
        {ErrorNumber::overflow, "FERU-2", CallSite{0xBEEF, 0x002A},
         "\r\nOverflow in module FERU-2   at address BEEF:002A\r\n"},
        {ErrorNumber::pathNotFound, "FERU-3", std::nullopt,
         "\r\nPath not found in module FERU-3   at address 0000:0000\r\n"},
        {static_cast<ErrorNumber>(200), "FERU-3", CallSite{1, 2},
         "\r\nUnprintable error in module FERU-3   at address 0001:0002\r\n"},
        {ErrorNumber::illegalFunctionCall, "LONGMODULE", CallSite{0xFFFF, 0xFFFF},
         "\r\nIllegal function call in module LONGMODU at address FFFF:FFFF\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::reportLine(c.module, c.number, c.site), c.line);
    }
}

// On the screen the report stands on the row below the write position, from column 1.
TEST(FatalReportOnScreen, WrittenBelowTheWritePosition) {
    consoletest::Setup setup;
    setup.dos.inputIsConsole = false;  // no prompt
    Rig rig(setup);
    rig.console().moveCursor(10, 20);
    rig.console().putText("30089.30S");
    const RunTimeError error(ErrorNumber::diskNotReady, CallSite{});
    // exitStatusOf catches the program's exit, so the screen can still be read afterwards.
    consoletest::exitStatusOf([&] { console::reportFatal(rig.console(), "FERU-3", error); });
    // Text put at column 20 leaves 19 blanks before it.
    EXPECT_EQ(rig.rowText(10), std::string(19, ' ') + "30089.30S");
    EXPECT_EQ(rig.rowText(11), "Disk not ready in module FERU-3   at address 0000:0000");
}

TEST_F(FatalReportTest, RunProgramReportsAnEscapingError) {
    std::string order;
    const int status = consoletest::exitStatusOf([&] {
        console::runProgram(
            rig.console(), "FERU-3",
            [&] {
                order += "body ";
                throw RunTimeError(ErrorNumber::typeMismatch, CallSite{0x1234, 0x0056});
            },
            [&] { order += "beforeReport"; });
    });
    EXPECT_EQ(status, 13);
    // Shows that the hook runs once, after the body has thrown.
    EXPECT_EQ(order, "body beforeReport");
    EXPECT_EQ(output.drain(), "\r\nType mismatch in module FERU-3   at address 1234:0056\r\n");
}

TEST_F(FatalReportTest, RunProgramEndsNormallyAfterTheBody) {
    bool ran = false;
    // Status 0 proves a real exit through DOS, since exitStatusOf gives -1 when the run merely
    // returns.
    EXPECT_EQ(consoletest::exitStatusOf(
                  [&] { console::runProgram(rig.console(), "FERU-3", [&] { ran = true; }); }),
              0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(output.drain(), "");
}

// The segment names the source file, the same wherever the tree lies; the offset is the line.
TEST(CallSite, FileNumberAndLine) {
    const Where here = Where::current();
    const CallSite site = CallSite::of(here);
    EXPECT_EQ(site.offset, here.line());
    EXPECT_EQ(site.segment, CallSite::fileSegment(here.file_name()));
    // Different roots, and below a relative path, must give one segment, so reported addresses do
    // not depend on the build directory.
    EXPECT_EQ(CallSite::fileSegment("/work/main/core/flow/viewer.cpp"),
              CallSite::fileSegment("/home/user/feru/core/flow/viewer.cpp"));
    EXPECT_EQ(CallSite::fileSegment("/a/core/tiles/tile_reader.cpp"),
              CallSite::fileSegment("core/tiles/tile_reader.cpp"));
    // Checks that these two files differ, not that all segments are unique.
    EXPECT_NE(CallSite::fileSegment("/a/core/flow/viewer.cpp"),
              CallSite::fileSegment("/a/core/tiles/tile_reader.cpp"));
}

}  // namespace
