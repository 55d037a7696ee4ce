#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "host/final_text_screen.h"
#include "host/front_end.h"
#include "host/key_strokes.h"
#include "host/terminal_canvas.h"
#include "host/terminal_device.h"
#include "host/terminal_frame.h"
#include "host/terminal_input.h"
#include "host/terminal_signals.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// At most this many frames a second, and a frame only once the last one has reached the
// terminal, so that a slow terminal (or a slow line) sets the pace rather than falls behind.
constexpr std::chrono::milliseconds framePeriodMs{33};
// Blinking characters: 16 frames shown and 16 hidden at the VGA's 70 Hz.
constexpr std::chrono::milliseconds blinkHalfPeriodMs{229};
constexpr std::size_t readChunkBytes = 256;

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
    TerminalHost(pc::Machine& machine, std::unique_ptr<TerminalDevice> terminal)
        : machine_(machine),
          terminal_(std::move(terminal)),
          canvas_(colourDepthFrom(std::getenv("COLORTERM"))) {
        // The front end opens before the program's and the timer's threads start.
        blockEndingSignals();
    }
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // The screen goes back to what it was, and the program's last text stays below the prompt
    // that started it, as on the PC.
    ~TerminalHost() override {
        terminal_->restore();
        printFinalTextScreen(machine_, terminal_->fd());
    }

    void run(const ProgramEnd& programEnd) override {
        unblockEndingSignals();
        Clock::time_point nextFrame = Clock::now();
        while (!programEnd.ended()) {
            const Clock::time_point now = Clock::now();
            if (now >= nextFrame) {
                drawFrame(now);
                nextFrame = now + framePeriodMs;
            }
            if (!readKeys(nextFrame)) return;
        }
    }

  private:
    void drawFrame(Clock::time_point now) {
        // After a stop the terminal shows nothing of the frames before it.
        if (redrawRequested()) canvas_ = TerminalCanvas(canvas_.depth());
        if (!terminal_->drained()) return;
        const TerminalFrame frame = composeFrame(machine_, terminal_->size(), blinkPhaseAt(now));
        const std::string bytes = canvas_.update(frame);
        if (!bytes.empty()) terminal_->write(bytes);
    }

    // Waits for keys until the deadline, or the end of a lone Esc's wait; false when the
    // terminal has gone away.
    bool readKeys(Clock::time_point deadline) {
        if (input_.waiting()) deadline = std::min(deadline, lastByte_ + escapeTimeoutMs);
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched{terminal_->fd(), POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::max<long>(wait.count(), 0)));
        if (ready > 0) return readAvailable(watched.revents);
        if (input_.waiting() && Clock::now() >= lastByte_ + escapeTimeoutMs) {
            type(input_.timeOut());
        }
        return true;
    }

    bool readAvailable(short events) {
        if ((events & POLLIN) == 0) return (events & (POLLHUP | POLLERR | POLLNVAL)) == 0;
        std::array<std::uint8_t, readChunkBytes> bytes{};
        const ssize_t count = ::read(terminal_->fd(), bytes.data(), bytes.size());
        if (count < 0) return errno == EINTR || errno == EAGAIN;
        if (count == 0) return false;
        const Clock::time_point now = Clock::now();
        // An Esc whose wait ran out before these bytes came is a key of its own.
        if (input_.waiting() && now >= lastByte_ + escapeTimeoutMs) type(input_.timeOut());
        lastByte_ = now;
        type(input_.feed(std::span(bytes.data(), static_cast<std::size_t>(count))));
        return true;
    }

    // Each key pressed and released, as the keyboard sends it.
    void type(const std::vector<KeyStroke>& strokes) {
        for (const KeyStroke& stroke : strokes) {
            for (const std::uint8_t code : scanCodes(stroke)) machine_.keyboard().receive(code);
        }
    }

    pc::Machine& machine_;
    std::unique_ptr<TerminalDevice> terminal_;
    TerminalCanvas canvas_;
    TerminalInput input_;
    Clock::time_point lastByte_{};
};

}  // namespace

std::unique_ptr<FrontEnd> openTerminalHost(pc::Machine& machine, const FrontEndInfo& info) {
    if (const std::optional<std::string> problem = terminalTypeProblem(std::getenv("TERM"))) {
        throw FrontEndUnavailable(*problem);
    }
    std::unique_ptr<TerminalDevice> terminal = TerminalDevice::open();
    noteKeysFromRedirectedInput(info, "terminal");
    terminal->takeOver();
    return std::make_unique<TerminalHost>(machine, std::move(terminal));
}

}  // namespace host
