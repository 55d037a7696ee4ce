/*
 * Runs small lambdas as programs through host::runSession and checks what is left once it returns:
 * the exit status, standard error and the snapshot files. A program ends by returning or by
 * throwing, and the session turns either into a status. With no display chosen, the program's text
 * reaches the tester through standard error or through the snapshot's JSON record. The last test
 * is apart from this and checks how command line arguments are joined into a tail.
 */
#include "host/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/command_line.h"
#include "pc/memory_bus.h"
#include "tests/support/temporary_directory.h"

namespace {

// The program name set here is the prefix the tests expect on error lines, as in "test-program:
// internal error: ...". A test changes its own copy of the options where it needs a snapshot or
// another adapter.
host::SessionOptions headless() {
    host::SessionOptions options;
    options.programName = "test-program";
    options.settings.video = host::VideoChoice::none;
    return options;
}

struct Outcome {
    int status = 0;
    std::string errors;
};

// The capture takes in the whole process's standard error, so lines written from any thread during
// the session are included. It ends after runSession has returned, so text printed at the very end
// of a run is caught too.
Outcome runCapturingErrors(const host::SessionOptions& options, const host::Program& program) {
    testing::internal::CaptureStderr();
    const int status = host::runSession(options, program);
    return Outcome{status, testing::internal::GetCapturedStderr()};
}

// The program's own end decides the exit status; anything unforeseen is an internal error.
TEST(RunThreads, ExitStatusPassesThrough) {
    struct Case {
        const char* name;
        host::Program program;
        int status;
        std::string errors;
    };
    // ProgramExit's number passes unchanged up to 255, the largest an exit status can carry, and
    // PoweredOff counts as success. Any other exception gives 70 and one line: a std::exception
    // supplies its what() text, while a thrown int has none and is called unknown.
    const Case cases[] = {
        {"returns", [](pc::Machine&, host::RunObserver&) {}, 0, ""},
        {"exits with 3", [](pc::Machine&, host::RunObserver&) { throw pc::ProgramExit{3}; }, 3, ""},
        {"exits with 255", [](pc::Machine&, host::RunObserver&) { throw pc::ProgramExit{255}; },
         255, ""},
        {"is switched off", [](pc::Machine&, host::RunObserver&) { throw pc::PoweredOff{}; }, 0,
         ""},
        {"fails",
         [](pc::Machine&, host::RunObserver&) { throw std::runtime_error("tile table broken"); },
         70, "test-program: internal error: tile table broken\n"},
        {"throws a number", [](pc::Machine&, host::RunObserver&) { throw 5; }, 70,
         "test-program: internal error: an unknown exception\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runCapturingErrors(headless(), c.program);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(outcome.errors, c.errors) << c.name;
    }
}

// The program has a thread of its own, and while it halts the timer's interrupts wake it.
TEST(RunThreads, ProgramRunsOnItsOwnThreadAndSeesTimerTicks) {
    // The program's thread writes these plain variables without a lock. That holds because the
    // test reads them after runSession has returned.
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id programThread;
    int ticks = 0;
    const int status = host::runSession(headless(), [&](pc::Machine& machine, host::RunObserver&) {
        programThread = std::this_thread::get_id();
        std::atomic<int> counted{0};
        // Vector 8 is the PC's timer interrupt. The handler refers to a counter on the program's
        // stack, so it has to be taken out again before this lambda is left.
        machine.interrupts().setVector(8, [&counted](pc::Registers&) { ++counted; });
        while (counted < 2) machine.interrupts().halt();
        {
            // With interrupts off no handler is running, so none outlives the counter.
            auto interruptsOff = machine.interrupts().disable();
            machine.interrupts().setVector(8, {});
        }
        // The count is copied out because the counter dies with the lambda. More ticks may arrive
        // between the loop's end and the handler's removal, so the check asks for at least 2 and
        // not for exactly 2.
        ticks = counted;
        throw pc::ProgramExit{4};
    });
    EXPECT_EQ(status, 4);
    EXPECT_NE(programThread, caller);
    EXPECT_GE(ticks, 2);
}

// A text cell is two bytes, the character first, and a row has 80 cells: row 2, column 3 lies at 2
// * (160 + 3) = 326. The attribute bytes between the characters are left as they were.
void writeRow(pc::Machine& machine, std::string_view text, std::size_t row = 0) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        machine.memory().write8(0xB800, static_cast<std::uint16_t>(2 * (80 * row + i)),
                                static_cast<std::uint8_t>(text[i]));
    }
}

// The snapshot shows the screen as the end sequence began, with the status that followed.
TEST(RunThreads, SnapshotIsTakenWhenTheEndSequenceBegins) {
    const testsupport::TemporaryDirectory directory;
    host::SessionOptions options = headless();
    options.settings.snapshotPrefix = (directory.path() / "shot").string();
    const Outcome outcome =
        runCapturingErrors(options, [](pc::Machine& machine, host::RunObserver& run) {
            // The second text has 19 characters against 18 here, so it covers this one completely.
            // Whichever text turns up later therefore tells at which moment the screen was read.
            writeRow(machine, "as the user saw it");
            run.endSequenceBegins();
            writeRow(machine, "restored afterwards");
            throw pc::ProgramExit{6};
        });
    EXPECT_EQ(outcome.status, 6);
    // What is printed is the screen as the program left it.
    EXPECT_EQ(outcome.errors, "restored afterwards\n");
    nlohmann::json json =
        nlohmann::json::parse(testsupport::fileContents(directory.path() / "shot.json"));
    // The record gives the row at its full width, so the check cuts it to the 18 characters
    // written.
    EXPECT_EQ(json["text"]["cells"][0].get<std::string>().substr(0, 18), "as the user saw it");
    EXPECT_EQ(json["exitStatus"], 6);
    EXPECT_EQ(json["program"], "test-program");
    // A PNG file starts with the byte 89h followed by the letters PNG, hence the skipped first
    // byte.
    EXPECT_EQ(testsupport::fileContents(directory.path() / "shot.png").substr(1, 3), "PNG");
}

// The program never calls endSequenceBegins and simply returns, so the screen has to be captured
// after its end. The adapter differs from the default to show that the setting reaches the record.
TEST(RunThreads, SnapshotIsTakenAtTheEndWithoutAnEndSequence) {
    const testsupport::TemporaryDirectory directory;
    host::SessionOptions options = headless();
    options.settings.snapshotPrefix = (directory.path() / "last").string();
    options.settings.adapter = pc::findAdapterModel("mcga");
    host::runSession(options, [](pc::Machine& machine, host::RunObserver&) {
        writeRow(machine, "final words");
    });
    nlohmann::json json =
        nlohmann::json::parse(testsupport::fileContents(directory.path() / "last.json"));
    EXPECT_EQ(json["text"]["cells"][0].get<std::string>().substr(0, 11), "final words");
    EXPECT_EQ(json["adapter"], "mcga");
    EXPECT_EQ(json["exitStatus"], 0);
}

// A snapshot asked for and not written is reported, and a run that would have succeeded fails;
// a program's own failure keeps its status.
TEST(RunThreads, UnwritableSnapshotIsReportedAndNeverPassesForSuccess) {
    struct Case {
        int programStatus;
        int status;
    };
    // A status of 0 is replaced by snapshotErrorStatus, while 9 already tells of a failure and
    // stays.
    const Case cases[] = {{0, host::snapshotErrorStatus}, {9, 9}};
    for (const Case& c : cases) {
        const testsupport::TemporaryDirectory directory;
        host::SessionOptions options = headless();
        // The folder "missing" is not created, so the write fails with "No such file or
        // directory". The message names the file with its ending and not the bare prefix.
        const std::string prefix = (directory.path() / "missing" / "shot").string();
        options.settings.snapshotPrefix = prefix;
        const Outcome outcome = runCapturingErrors(options, [&c](pc::Machine&, host::RunObserver&) {
            throw pc::ProgramExit{c.programStatus};
        });
        EXPECT_EQ(outcome.status, c.status) << c.programStatus;
        EXPECT_EQ(outcome.errors,
                  "test-program: cannot write " + prefix + ".png: No such file or directory\n");
    }
}

// Unseen, what a failed run leaves on its text screen is its only report: it goes to standard
// error. A run that ends well adds nothing there.
TEST(RunThreads, UnseenFailureLeavesItsTextOnStandardError) {
    struct Case {
        int programStatus;
        std::string errors;
    };
    // Both cases write the same text, and the status alone decides whether it is printed. The
    // empty row 1 and the leading blanks of row 2 are kept, while blanks at the end of a row and
    // the empty rows below the text are dropped.
    const Case cases[] = {{0, ""}, {1, "Sorry, no VGA\n\n   the prompt\n"}};
    for (const Case& c : cases) {
        const Outcome outcome =
            runCapturingErrors(headless(), [&c](pc::Machine& machine, host::RunObserver&) {
                writeRow(machine, "Sorry, no VGA");
                writeRow(machine, "   the prompt", 2);
                throw pc::ProgramExit{c.programStatus};
            });
        EXPECT_EQ(outcome.status, c.programStatus);
        EXPECT_EQ(outcome.errors, c.errors) << c.programStatus;
    }
}

// Unseen, SIGTERM, SIGINT and SIGHUP switch the machine off under the program: the run ends
// through its normal end, with its snapshot and its text, and the status a shell gives.
TEST(RunThreads, SignalEndsAnUnseenRunThroughItsEnd) {
    struct Case {
        int signal;
        int status;
    };
    // The status is 128 plus the signal's number: 15 for SIGTERM gives 143, 2 for SIGINT gives 130
    // and 1 for SIGHUP gives 129.
    const Case cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
    for (const Case& c : cases) {
        const testsupport::TemporaryDirectory directory;
        host::SessionOptions options = headless();
        options.settings.snapshotPrefix = (directory.path() / "shot").string();
        const Outcome outcome =
            runCapturingErrors(options, [&c](pc::Machine& machine, host::RunObserver&) {
                // The text is written before the signal is sent, so it is on the screen however
                // soon the machine goes off.
                writeRow(machine, "palette loop");
                ::kill(::getpid(), c.signal);
                while (!machine.interrupts().poweredOff()) machine.interrupts().halt();
                // PoweredOff by itself gives status 0, as ExitStatusPassesThrough shows, so the
                // status expected here has to come from the signal.
                throw pc::PoweredOff{};
            });
        EXPECT_EQ(outcome.status, c.status) << c.signal;
        EXPECT_EQ(outcome.errors, "palette loop\n") << c.signal;
        nlohmann::json json =
            nlohmann::json::parse(testsupport::fileContents(directory.path() / "shot.json"));
        EXPECT_EQ(json["exitStatus"], c.status) << c.signal;
        EXPECT_EQ(json["text"]["cells"][0].get<std::string>().substr(0, 12), "palette loop");
    }
}

// Each argument after the program's name is preceded by one blank and is neither quoted nor
// trimmed. An empty argument still adds its blank, so "a", "b c" and "" give " a b c ".
TEST(CommandLine, TailIsTheArgumentsAfterOneBlank) {
    struct Case {
        std::vector<std::string> arguments;
        std::string tail;
    };
    const Case cases[] = {
        {{"FERU-3"}, ""},
        {{"FERU-3", "30091.30S"}, " 30091.30S"},
        {{"FERU-3", "a", "b c", ""}, " a b c "},
    };
    for (const Case& c : cases) {
        // The pointers borrow the case's own strings, which outlive the call. There is no closing
        // null pointer, so the count alone marks the end.
        std::vector<char*> argv;
        for (const std::string& argument : c.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        EXPECT_EQ(host::commandTail(static_cast<int>(argv.size()), argv.data()), c.tail);
    }
}

}  // namespace
