#include "host/session.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "host/ending_signal_watch.h"
#include "host/final_text_screen.h"
#include "host/front_end.h"
#include "host/printable_text.h"
#include "host/program_end.h"
#include "host/recording/screen_recorder.h"
#include "host/snapshot/snapshot.h"
#include "host/timer_thread.h"

namespace host {

namespace {

// The status a shell sees of a program that the broken pipe's signal ends (128 + SIGPIPE), so
// that a pipeline reports it alike.
constexpr int brokenPipeStatus = 141;

// Runs the program to its end and gives its exit status.
int runToEnd(const std::string& programName, const Program& program, pc::Machine& machine,
             RunObserver& observer) {
    try {
        program(machine, observer);
    } catch (const pc::ProgramExit& exit) {
        return exit.status;
    } catch (const pc::PoweredOff&) {
        // The front end was closed: a normal end.
    } catch (const pc::OutputClosed&) {
        std::cerr << programName << ": standard output is a pipe that nobody reads any more"
                  << std::endl;
        return brokenPipeStatus;
    } catch (const std::exception& error) {
        reportInternalError(programName, error.what());
        return internalErrorStatus;
    } catch (...) {
        reportInternalError(programName, "an unknown exception");
        return internalErrorStatus;
    }
    return 0;
}

// With FERU_SNAPSHOT: the screen when the end sequence begins, or at the end if it never does.
class SnapshotRecorder {
  public:
    SnapshotRecorder(pc::Machine& machine, const SessionOptions& options)
        : machine_(machine), options_(options) {}

    // On the program's thread while the program waits, so the screen is read before the
    // program goes on to restore it.
    void capture() {
        if (options_.settings.snapshotPrefix && !screen_) screen_ = captureScreen(machine_);
    }

    // After the program's thread has ended. Gives the run's exit status: the program's, except
    // that a snapshot asked for and not written turns a success into snapshotErrorStatus.
    int write(int exitStatus) {
        const std::optional<std::string>& prefix = options_.settings.snapshotPrefix;
        if (!prefix) return exitStatus;
        if (!screen_) screen_ = captureScreen(machine_);
        const SnapshotFacts facts{options_.programName,
                                  std::string(options_.settings.adapter->name), exitStatus};
        try {
            writeSnapshot(*prefix, *screen_, facts);
        } catch (const SnapshotError& error) {
            std::cerr << options_.programName << ": " << error.what() << std::endl;
            return exitStatus == 0 ? snapshotErrorStatus : exitStatus;
        }
        return exitStatus;
    }

  private:
    pc::Machine& machine_;
    const SessionOptions& options_;
    std::optional<Screen> screen_;
};

// With FERU_RECORD: the recorder from before the program's thread starts, written after it
// has ended.
class RunRecording {
  public:
    RunRecording(const pc::Machine& machine, const SessionOptions& options)
        : machine_(machine), options_(options) {}

    // Once the ending signals are watched: the recorder's thread inherits their block.
    void start() {
        if (const std::optional<std::string>& path = options_.settings.recordPath) {
            recorder_.emplace(machine_, *path,
                              std::chrono::seconds(options_.settings.recordSeconds));
        }
    }

    void endSequenceBegins() {
        if (recorder_) recorder_->endSequenceBegins();
    }

    // Gives the run's exit status as SnapshotRecorder::write does.
    int write(int exitStatus) {
        if (!recorder_) return exitStatus;
        try {
            recorder_->write();
        } catch (const RecordingError& error) {
            std::cerr << options_.programName << ": " << error.what() << std::endl;
            return exitStatus == 0 ? snapshotErrorStatus : exitStatus;
        }
        return exitStatus;
    }

  private:
    const pc::Machine& machine_;
    const SessionOptions& options_;
    std::optional<ScreenRecorder> recorder_;
};

// The end sequence is told to the snapshot and the front end, which are there from before the
// program's thread starts until after it has ended.
class EndSequenceRelay final : public RunObserver {
  public:
    EndSequenceRelay(SnapshotRecorder& snapshot, RunRecording& recording,
                     const std::unique_ptr<FrontEnd>& frontEnd)
        : snapshot_(snapshot), recording_(recording), frontEnd_(frontEnd) {}

    void endSequenceBegins() override {
        snapshot_.capture();
        recording_.endSequenceBegins();
        if (frontEnd_) frontEnd_->endSequenceBegins();
    }

  private:
    SnapshotRecorder& snapshot_;
    RunRecording& recording_;
    const std::unique_ptr<FrontEnd>& frontEnd_;
};

// The program's thread. Whatever way the calling thread leaves, the program has ended before
// the machine goes: if it is still running, the machine is switched off under it.
class ProgramThread {
  public:
    ProgramThread(const SessionOptions& options, const Program& program, pc::Machine& machine,
                  RunObserver& observer)
        : machine_(machine), thread_([this, &options, &program, &observer] {
              machine_.pace().chargeThisThread();
              status_ = runToEnd(options.programName, program, machine_, observer);
              end_.signal();
          }) {}
    ProgramThread(const ProgramThread&) = delete;
    ProgramThread& operator=(const ProgramThread&) = delete;
    ~ProgramThread() { join(); }

    const ProgramEnd& end() const { return end_; }

    // Waits for the program; gives its exit status.
    int join() {
        if (thread_.joinable()) {
            if (!end_.ended()) machine_.interrupts().powerOff();
            thread_.join();
        }
        return status_;
    }

  private:
    pc::Machine& machine_;
    ProgramEnd end_;
    int status_ = 0;
    std::thread thread_;
};

// The rest of the normal end where the front end cannot return to it (see RunCutOff), with
// the program's and the timer's threads while they run.
class SessionCutOff : public RunCutOff {
  public:
    SessionCutOff(pc::Machine& machine, SnapshotRecorder& snapshot, RunRecording& recording)
        : machine_(machine), snapshot_(snapshot), recording_(recording) {}

    void running(ProgramThread* program, TimerThread* timer) {
        program_ = program;
        timer_ = timer;
    }

    [[noreturn]] void endNow(const std::function<void()>& lastWords) override {
        machine_.interrupts().powerOff();
        if (program_ != nullptr) program_->join();
        if (timer_ != nullptr) timer_->stop();
        lastWords();
        const int status = snapshot_.write(recording_.write(cutOffStatus));
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        // The front end's libraries are left as they stand, in the middle of a call.
        ::_exit(status);
    }

  private:
    pc::Machine& machine_;
    SnapshotRecorder& snapshot_;
    RunRecording& recording_;
    ProgramThread* program_ = nullptr;
    TimerThread* timer_ = nullptr;
};

// The threads are the cut-off's to wait for while they run.
class CutOffReach {
  public:
    CutOffReach(SessionCutOff& cutOff, ProgramThread& program, TimerThread& timer)
        : cutOff_(cutOff) {
        cutOff_.running(&program, &timer);
    }
    CutOffReach(const CutOffReach&) = delete;
    CutOffReach& operator=(const CutOffReach&) = delete;
    ~CutOffReach() { cutOff_.running(nullptr, nullptr); }

  private:
    SessionCutOff& cutOff_;
};

}  // namespace

void reportInternalError(std::string_view programName, std::string_view what) {
    std::cerr << programName << ": internal error: " << printable(what) << std::endl;
}

int runSession(const SessionOptions& options, const Program& program) {
    // A megabyte of memory and the video planes: too much for a thread's stack.
    const auto poweredOn =
        std::make_unique<pc::Machine>(pc::MachineOptions{options.settings.adapter, options.dos});
    pc::Machine& machine = *poweredOn;
    SnapshotRecorder snapshot(machine, options);
    RunRecording recording(machine, options);
    SessionCutOff cutOff(machine, snapshot, recording);
    // In a window or unseen, a signal from outside ends the run as a closed window does, with
    // the snapshot and the reasons below; the terminal takes the signals its own way. Watched
    // before the timer's and the program's threads start, which inherit the block.
    std::optional<EndingSignalWatch> endingSignals;
    std::unique_ptr<FrontEnd> frontEnd =
        openFrontEnd(options.settings.video, machine,
                     FrontEndInfo{options.programName, options.settings.flashingWarning, &cutOff},
                     endingSignals);
    const bool unseen = !frontEnd->showsScreen();
    EndSequenceRelay endSequence(snapshot, recording, frontEnd);
    machine.pace().setSpeed(
        options.settings.speed.value_or(unseen ? pc::Speed{} : pc::defaultWatchedSpeed()));
    int status = 0;
    recording.start();
    {
        TimerThread timer(machine);
        ProgramThread programThread(options, program, machine, endSequence);
        const CutOffReach reach(cutOff, programThread, timer);
        frontEnd->run(programThread.end());
        status = programThread.join();
        timer.stop();
        frontEnd.reset();
    }
    if (endingSignals) {
        if (const std::optional<int> signal = endingSignals->caught()) {
            status = shellStatusOfSignal(*signal);
        }
    }
    // Nobody has seen the screen: the reasons that a failed run leaves there (a refusal, a fatal
    // report) go to standard error, before the snapshot's own complaint as the other front ends
    // print them.
    if (unseen && status != 0) printFinalTextScreen(machine, STDERR_FILENO);
    return snapshot.write(recording.write(status));
}

}  // namespace host
