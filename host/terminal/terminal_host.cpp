#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "host/final_text_screen.h"
#include "host/front_end.h"
#include "host/key_strokes.h"
#include "host/pace_keys.h"
#include "host/terminal/terminal_canvas.h"
#include "host/terminal/terminal_device.h"
#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_pacing.h"
#include "host/terminal/terminal_probe.h"
#include "host/terminal/terminal_signals.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// Blinking characters: 16 frames shown and 16 hidden at the VGA's 70 Hz.
constexpr std::chrono::milliseconds blinkHalfPeriodMs{229};
constexpr std::size_t readChunkBytes = 256;
// At the end, how long the answers still to come are waited for.
constexpr std::chrono::milliseconds lastAnswerPatienceMs{1000};

pc::BlinkPhase blinkPhaseAt(Clock::time_point now) {
    const auto halves =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) /
        blinkHalfPeriodMs;
    return halves % 2 == 0 ? pc::BlinkPhase::shown : pc::BlinkPhase::hidden;
}

// FERU_VIDEO=terminal: the emulated screen drawn on the controlling terminal, its keys typed
// on the emulated keyboard.
class TerminalHost : public FrontEnd {
  public:
    TerminalHost(pc::Machine& machine, std::unique_ptr<TerminalDevice> terminal,
                 const FrontEndInfo& info)
        : machine_(machine),
          programName_(info.programName),
          terminal_(std::move(terminal)),
          canvas_(colourDepthFrom(std::getenv("TERM"), std::getenv("COLORTERM"))) {
        // The front end opens before the program's and the timer's threads start.
        blockEndingSignals();
    }
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // The screen goes back to what it was, and the program's last text stays below the prompt
    // that started it, as on the PC.
    ~TerminalHost() override {
        terminal_->giveScreenBack();
        readAnswersStillToCome();
        terminal_->restore();
        printFinalTextScreen(machine_, terminal_->fd());
        notePace();
    }

    void run(const ProgramEnd& programEnd) override {
        unblockEndingSignals();
        // What the terminal can do is asked before anything is drawn; keys are read meanwhile.
        pacer_.emplace(Clock::now());
        noteOwedAnswers(0);
        terminal_->write(terminalProbeBytes);
        while (!programEnd.ended()) {
            const Clock::time_point now = Clock::now();
            // After a stop the terminal shows nothing of the frames before it, nor our palette.
            if (redrawRequested()) {
                canvas_ = TerminalCanvas(canvas_.depth());
                pacer_->restart(now);
                noteOwedAnswers(0);
            }
            const LocalQueue queue =
                terminal_->drained() ? LocalQueue::drained : LocalQueue::waiting;
            if (pacer_->frameDue(now, queue)) drawFrame(now);
            if (!readKeys(pacer_->nextCheck())) return;
        }
    }

  private:
    // The answers still to come are read here, so that none reaches the shell as typed input
    // once the modes are given back: a last status request, whose answer comes after all the
    // others. Not for a terminal that does not answer; the keys typed meanwhile are dropped,
    // since the program has ended.
    void readAnswersStillToCome() {
        if (!pacer_ || pacer_->mode() == PacingMode::unanswered) return;
        // A terminal not yet heard gets the rest of its time to answer the query at the start.
        const Clock::time_point deadline = pacer_->mode() == PacingMode::probing
                                               ? pacer_->nextCheck()
                                               : Clock::now() + lastAnswerPatienceMs;
        if (!terminal_->write(statusRequestBytes)) return;
        int awaited = pacer_->answersAwaited() + 1;
        while (awaited > 0 && Clock::now() < deadline) {
            const Input got = waitForInput(deadline);
            if (got.kind == Input::Kind::gone) return;
            input_.feed(got.bytes);
            for (const TerminalReply reply : input_.takeReplies()) {
                if (reply == TerminalReply::status) --awaited;
            }
        }
    }

    void drawFrame(Clock::time_point now) {
        const TerminalFrame frame =
            composeFrame(machine_, terminal_->size(), blinkPhaseAt(now), pictureColours_);
        const std::string changes = canvas_.update(frame, pacer_->frameBudgetBytes());
        if (changes.empty()) {
            pacer_->frameSent(0, now);
            return;
        }
        // Should a signal cut the frame off, the palette it sets is given back all the same.
        if (canvas_.paletteRedefined()) notePaletteState(PaletteState::redefined);
        const StatusRequest request = pacer_->statusRequest();
        noteOwedAnswers(request == StatusRequest::follows ? 1 : 0);
        const std::string bytes = pacedFrame(changes, request);
        terminal_->write(bytes);
        notePaletteState(canvas_.paletteRedefined() ? PaletteState::redefined
                                                    : PaletteState::asFound);
        pacer_->frameSent(bytes.size(), now,
                          canvas_.cellsLeft()    ? FrameCells::some
                          : canvas_.cellsDrawn() ? FrameCells::all
                                                 : FrameCells::none);
        noteOwedAnswers(0);
    }

    // What the terminal owes, and the answers of the requests about to be sent, for a signal's
    // way out; nothing when it is not heard to answer.
    void noteOwedAnswers(int sending) {
        const bool answers = pacer_->mode() != PacingMode::unanswered ||
                             pacer_->statusRequest() == StatusRequest::follows;
        noteAnswersOwed(answers ? pacer_->answersAwaited() + sending : 0);
    }

    // Waits for keys and answers until the deadline, or the end of a lone Esc's wait; false
    // when the terminal has gone away.
    bool readKeys(Clock::time_point deadline) {
        if (input_.waiting()) deadline = std::min(deadline, lastByte_ + escapeTimeoutMs);
        const Input got = waitForInput(deadline);
        if (got.kind == Input::Kind::gone) return false;
        const Clock::time_point now = Clock::now();
        // An Esc whose wait ran out, before any more bytes came, is a key of its own.
        if (input_.waiting() && now >= lastByte_ + escapeTimeoutMs) type(input_.timeOut(), now);
        if (got.bytes.empty()) return true;
        lastByte_ = now;
        type(input_.feed(got.bytes), now);
        for (const TerminalReply reply : input_.takeReplies()) takeReply(reply, now);
        return true;
    }

    // What one wait for the terminal's bytes gave: some bytes, none by the deadline (or a
    // signal), or the end of the terminal.
    struct Input {
        enum class Kind { bytes, none, gone };
        Kind kind = Kind::none;
        std::span<const std::uint8_t> bytes;
    };
    Input waitForInput(Clock::time_point deadline) {
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched{terminal_->fd(), POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::max<long>(wait.count(), 0)));
        if (ready <= 0) return {};
        if ((watched.revents & POLLIN) == 0) {
            const bool gone = (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            return {gone ? Input::Kind::gone : Input::Kind::none, {}};
        }
        const ssize_t count = ::read(terminal_->fd(), readBuffer_.data(), readBuffer_.size());
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) return {};
        if (count <= 0) return {Input::Kind::gone, {}};
        return {Input::Kind::bytes, std::span(readBuffer_.data(), static_cast<std::size_t>(count))};
    }

    void takeReply(TerminalReply reply, Clock::time_point now) {
        const bool undecided = !probe_.result();
        probe_.take(reply);
        if (undecided && probe_.result() == PictureColours::paletteEntries) {
            // The terminal can redefine its palette: pictures drawn anew in palette entries.
            pictureColours_ = PictureColours::paletteEntries;
            canvas_ = TerminalCanvas(canvas_.depth());
        }
        if (reply == TerminalReply::status) {
            pacer_->answered(now);
            noteOwedAnswers(0);
        }
    }

    // Each key pressed and released, as the keyboard sends it; the pace keys are the host's.
    void type(const std::vector<KeyStroke>& strokes, Clock::time_point now) {
        if (!strokes.empty()) pacer_->keyTyped(now);
        for (const KeyStroke& stroke : strokes) {
            if (const auto step = paceStep(stroke)) {
                stepPace(machine_.pace(), *step);
                paceKeyUsed_ = true;
                continue;
            }
            for (const std::uint8_t code : scanCodes(stroke)) machine_.keyboard().receive(code);
        }
    }

    // Below the program's last text: the pace it ended at, and how to choose another. At max,
    // unless a pace key went there, the machine was as fast as ever, and nothing is said.
    void notePace() const {
        if (machine_.pace().speed().unlimited() && !paceKeyUsed_) return;
        const std::string line = programName_ + " ran at " +
                                 paceDescription(machine_.pace().speed()) +
                                 "; FERU_SPEED chooses the pace, Ctrl+F11 and Ctrl+F12 change it\n";
        printOnTerminal(terminal_->fd(), line);
    }

    pc::Machine& machine_;
    std::string programName_;
    bool paceKeyUsed_ = false;
    std::unique_ptr<TerminalDevice> terminal_;
    TerminalCanvas canvas_;
    TerminalInput input_;
    PaletteProbe probe_;
    PictureColours pictureColours_ = PictureColours::direct;
    // From the query at the start on.
    std::optional<FramePacer> pacer_;
    Clock::time_point lastByte_{};
    std::array<std::uint8_t, readChunkBytes> readBuffer_{};
};

}  // namespace

std::unique_ptr<FrontEnd> openTerminalHost(pc::Machine& machine, const FrontEndInfo& info) {
    if (const std::optional<std::string> problem = terminalTypeProblem(std::getenv("TERM"))) {
        throw FrontEndUnavailable(*problem);
    }
    std::unique_ptr<TerminalDevice> terminal = TerminalDevice::open();
    noteKeysFromRedirectedInput(info, "terminal");
    terminal->takeOver();
    return std::make_unique<TerminalHost>(machine, std::move(terminal), info);
}

}  // namespace host
