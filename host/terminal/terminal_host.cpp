#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "host/blink_phase.h"
#include "host/final_text_screen.h"
#include "host/flashing_warning.h"
#include "host/front_end.h"
#include "host/key_strokes.h"
#include "host/pace_keys.h"
#include "host/terminal/terminal_canvas.h"
#include "host/terminal/terminal_device.h"
#include "host/terminal/terminal_frame.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_kept_lines.h"
#include "host/terminal/terminal_pacing.h"
#include "host/terminal/terminal_probe.h"
#include "host/terminal/terminal_signals.h"
#include "pc/keyboard/keyboard.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t readChunkBytes = 256;
// At the end, how long the answers still to come are waited for.
constexpr std::chrono::milliseconds lastAnswerPatienceMs{1000};

// What the terminal says of keys from a redirected standard input: where Ctrl-C comes from.
constexpr std::string_view typedKeysNote = "; Ctrl-C ends it";

// FERU_VIDEO=terminal: the emulated screen drawn on the controlling terminal, its keys typed
// on the emulated keyboard; below it, the lines that must stay readable while it runs.
class TerminalHost : public FrontEnd {
  public:
    TerminalHost(pc::Machine& machine, std::unique_ptr<TerminalDevice> terminal,
                 const FrontEndInfo& info, std::optional<std::string> keysNotice)
        : machine_(machine),
          programName_(info.programName),
          keysNotice_(std::move(keysNotice)),
          keptLines_(keptLinesOf(info, keysNotice_)),
          terminal_(std::move(terminal)),
          canvas_(colourDepthFrom(std::getenv("TERM"), std::getenv("COLORTERM"))) {
        // The front end opens before the program's and the timer's threads start.
        blockEndingSignals();
    }
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // The screen goes back to what it was, and the program's last text stays below the prompt
    // that started it, as on the PC; the notice about the keys stands again below it.
    ~TerminalHost() override {
        terminal_->giveScreenBack();
        readAnswersStillToCome();
        terminal_->restore();
        printFinalTextScreen(machine_, terminal_->fd());
        notePace();
        if (keysNotice_) printOnTerminal(terminal_->fd(), *keysNotice_ + "\n");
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
                startCanvasOver();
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
    // The warning about the flashing colours from the start, unless it has been read, so that it
    // stands before the picture's first palette change and for as long as the colours flash.
    static KeptLines keptLinesOf(const FrontEndInfo& info,
                                 const std::optional<std::string>& keysNotice) {
        std::vector<std::string> lines;
        if (info.flashingWarning) lines.emplace_back(flashingWarning);
        if (keysNotice) lines.push_back(*keysNotice + std::string(typedKeysNote));
        return KeptLines(std::move(lines));
    }

    // A canvas that knows nothing of the terminal: its first update clears the screen, the
    // kept lines with it.
    void startCanvasOver() {
        canvas_ = TerminalCanvas(canvas_.depth());
        keptLinesShownOn_.reset();
    }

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
        const TerminalSize size = terminal_->size();
        const TerminalFrame frame = composeFrame(machine_, keptLines_.screenAbove(size),
                                                 blinkPhaseAt(now), pictureColours_);
        std::string changes = canvas_.update(frame, pacer_->frameBudgetBytes());
        // After the screen was cleared, or the terminal took another size.
        if (keptLinesShownOn_ != size) {
            changes += keptLines_.bytesOn(size);
            keptLinesShownOn_ = size;
        }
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
            startCanvasOver();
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
        printOnTerminal(terminal_->fd(), paceNote(programName_, machine_.pace().speed()));
    }

    pc::Machine& machine_;
    std::string programName_;
    std::optional<std::string> keysNotice_;
    KeptLines keptLines_;
    // The terminal's size when the kept lines were last written; none after a clear.
    std::optional<TerminalSize> keptLinesShownOn_;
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
    // With the keys from a redirected input, the terminal's own Ctrl-C, Ctrl-\ and Ctrl-Z are
    // the only way to end or stop the program from here: they stay the signals they are.
    std::optional<std::string> keysNotice = redirectedKeysNotice(info, "terminal");
    if (keysNotice) std::cerr << *keysNotice << typedKeysNote << std::endl;
    terminal->takeOver(keysNotice ? ControlKeys::signals : ControlKeys::keys);
    return std::make_unique<TerminalHost>(machine, std::move(terminal), info,
                                          std::move(keysNotice));
}

}  // namespace host
