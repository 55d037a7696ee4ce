// The terminal front end on a slow line: FERU-3 on the sample block, left in its endless palette
// loop, on a pseudo-terminal that is read at once into a queue and delivered from it at a fixed
// rate (256 kbit/s, 2 Mbit/s, 10 Mbit/s, unlimited), as sshd and TCP buffer a remote login, to a
// simulated terminal that answers status and palette queries only once the bytes before them have
// been delivered. Each rate is run with a terminal that answers OSC 4 palette queries (the picture
// drawn once in palette entries, the animation sent as palette changes) and with one that does
// not (every cell in its colour: 24-bit, or xterm's 256 colours).
//
// Prints, for each: the bytes a second the program wrote and the line delivered, the frames a
// second the terminal showed (synchronized updates ended), what was left queued at the end, the
// key-to-screen latency from typing C (which clears the picture to black) into the terminal to
// the delivery of the bytes that show all of it black for good, the bytes a second the program
// writes while the screen stays black after C (the loop goes on changing the DAC), and the time
// from typing Esc (a lone Esc, which the program tells from a sequence by a timeout of 50 ms at
// most) to the delivery of the bytes that leave the alternate screen.
//
// Run: terminal_benchmark [SECONDS [COLUMNS ROWS [LINE]]] (defaults: 5 s of the loop, 120 x 40
// cells, every line; LINE picks the lines whose name starts with it, "256" say).
// A benchmark, never a test: it prints figures and asserts nothing.

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/terminal/paced_link.h"
#include "bench/terminal/program_on_pty.h"
#include "bench/terminal/simulated_terminal.h"
#include "tests/support/temporary_directory.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::PaletteQueries;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr double bitsPerByte = 8;
constexpr int keySamples = 5;
constexpr std::chrono::milliseconds pollStepMs{1};
constexpr std::chrono::seconds startPatienceS{60};
constexpr std::chrono::seconds keyPatienceS{30};
constexpr std::chrono::seconds exitPatienceS{10};
constexpr std::chrono::milliseconds keyPhaseSpreadMs{400};
constexpr std::chrono::milliseconds blackForGoodMs{300};
// The endless loop is told from the drawing pass by colours that go: a pass only adds them.
constexpr std::chrono::milliseconds animationWindowMs{1000};
constexpr std::size_t animationColoursLeast = 4;
constexpr double animationGoneShare = 0.1;

volatile std::sig_atomic_t interruptedBy = 0;
void noteInterrupt(int signal) {
    interruptedBy = signal;
}

struct Interrupted {};

struct Line {
    const char* name;
    double bytesPerSecond;
};
struct TerminalKind {
    const char* name;
    PaletteQueries queries;
    std::optional<std::string> colorterm;
};

// The sample block in a temporary directory, removed on every way out.
class SampleBlock {
  public:
    SampleBlock() : directory_("feru-terminal-benchmark") {
        const std::string command = std::string(FERU_SAMPLE_BLOCK_COMMAND) + " " +
                                    directory_.path().string() + " >/dev/null";
        if (std::system(command.c_str()) != 0) throw std::runtime_error(command + " failed");
    }
    const std::filesystem::path& directory() const { return directory_.path(); }

  private:
    testsupport::TemporaryDirectory directory_;
};

// The program, the line and the terminal at its far end, moved along together.
class Session {
  public:
    Session(bench::ProgramOnPty& program, double bytesPerSecond, int columns, int rows,
            PaletteQueries queries)
        : program_(program), link_(bytesPerSecond), terminal_(columns, rows, queries) {}

    // Moves bytes until `until` holds at a moment the terminal shows what has come, and gives
    // that moment; none at the deadline or when the program has closed its terminal.
    std::optional<Clock::time_point> pump(Clock::time_point deadline,
                                          const std::function<bool()>& until) {
        for (;;) {
            if (interruptedBy != 0) throw Interrupted{};
            const Clock::time_point now = Clock::now();
            if (now >= deadline) return std::nullopt;
            std::string written;
            const bool open = program_.read(written);
            written_ += static_cast<long>(written.size());
            if (!written.empty()) link_.send(written, now);
            const std::string delivered = link_.deliver(now);
            delivered_ += static_cast<long>(delivered.size());
            std::optional<Clock::time_point> met;
            if (!delivered.empty()) {
                terminal_.feed(delivered, [&] {
                    if (!met && until && until()) met = now;
                });
            }
            const std::string answers = terminal_.takeAnswers();
            if (!answers.empty()) program_.write(answers);
            if (met) return met;
            if (!open && link_.queued() == 0) return std::nullopt;
            pollfd readable{program_.fd(), POLLIN, 0};
            ::poll(&readable, 1, static_cast<int>(pollStepMs.count()));
        }
    }
    void pumpFor(Clock::duration duration) { pump(Clock::now() + duration, {}); }
    void type(std::string_view keys) { program_.write(keys); }
    void resetCounts() {
        written_ = 0;
        delivered_ = 0;
        updatesAtReset_ = terminal_.synchronizedUpdates();
    }

    const bench::SimulatedTerminal& terminal() const { return terminal_; }
    long written() const { return written_; }
    long delivered() const { return delivered_; }
    long updates() const { return terminal_.synchronizedUpdates() - updatesAtReset_; }
    std::size_t queued() const { return link_.queued(); }

  private:
    bench::ProgramOnPty& program_;
    bench::PacedLink link_;
    bench::SimulatedTerminal terminal_;
    long written_ = 0;
    long delivered_ = 0;
    long updatesAtReset_ = 0;
};

// Whether the endless loop animates the picture: half blocks shown, and a good share of the
// colours they showed a moment ago gone.
class AnimationWatch {
  public:
    explicit AnimationWatch(const bench::SimulatedTerminal& terminal) : terminal_(terminal) {}
    bool operator()() {
        const Clock::time_point now = Clock::now();
        if (now - since_ < animationWindowMs) return false;
        std::vector<std::uint32_t> colours = terminal_.coloursShown();
        const bool pictureShown = terminal_.showsHalfBlocks();
        bool animates = false;
        if (pictureShown && before_.size() >= animationColoursLeast) {
            std::vector<std::uint32_t> gone;
            std::set_difference(before_.begin(), before_.end(), colours.begin(), colours.end(),
                                std::back_inserter(gone));
            animates = static_cast<double>(gone.size()) >=
                       animationGoneShare * static_cast<double>(before_.size());
        }
        before_ = pictureShown ? std::move(colours) : std::vector<std::uint32_t>{};
        since_ = now;
        return animates;
    }

  private:
    const bench::SimulatedTerminal& terminal_;
    std::vector<std::uint32_t> before_;
    Clock::time_point since_{};
};

// When the screen turned black for good, as C leaves it: a gradient dark enough to show as
// black (in xterm's 256 colours, say) has its colours back within a moment.
std::optional<Clock::time_point> blackForGood(Session& session, Clock::time_point deadline) {
    const auto black = [&] { return session.terminal().allBlack(); };
    const auto inColour = [&] { return !session.terminal().allBlack(); };
    for (;;) {
        const std::optional<Clock::time_point> since = session.pump(deadline, black);
        if (!since || !session.pump(Clock::now() + blackForGoodMs, inColour)) return since;
    }
}

std::string describe(std::vector<double> values) {
    if (values.empty()) return "-";
    std::sort(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.0f / %.0f / %.0f", values.front(),
                  values[values.size() / 2], values.back());
    return text;
}

std::string rate(double bytes, double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", bytes / seconds);
    return text;
}

// C typed at any moment of a frame's way, and the picture brought back with R after each.
std::vector<double> clearLatencies(Session& session, std::mt19937& random) {
    std::vector<double> keyMs;
    std::uniform_int_distribution<int> phaseMs(0, static_cast<int>(keyPhaseSpreadMs.count()));
    for (int sample = 0; sample < keySamples; ++sample) {
        const auto inColour = [&] { return !session.terminal().allBlack(); };
        if (!session.pump(Clock::now() + keyPatienceS, inColour)) break;
        session.pumpFor(std::chrono::milliseconds(phaseMs(random)));
        const Clock::time_point typed = Clock::now();
        session.type("c");
        const auto black = blackForGood(session, typed + keyPatienceS);
        if (!black) break;
        keyMs.push_back(Milliseconds(*black - typed).count());
        session.type("r");
        AnimationWatch again(session.terminal());
        if (!session.pump(Clock::now() + startPatienceS, std::ref(again))) break;
    }
    return keyMs;
}

// The bytes a second written while the screen stays black after C, the DAC changing on.
std::optional<double> bytesPerSecondAfterClear(Session& session, std::chrono::seconds seconds) {
    session.type("c");
    if (!blackForGood(session, Clock::now() + keyPatienceS)) return std::nullopt;
    session.resetCounts();
    session.pumpFor(seconds);
    return double(session.written()) / std::chrono::duration<double>(seconds).count();
}

// From Esc to the bytes that leave the alternate screen; then on to the end, the terminal
// answering what the program still asks.
std::optional<double> escapeLatency(Session& session) {
    const Clock::time_point typed = Clock::now();
    session.type("\x1b");
    const auto left = session.pump(typed + keyPatienceS,
                                   [&] { return session.terminal().leftAlternateScreen(); });
    session.pump(Clock::now() + exitPatienceS, {});
    if (!left) return std::nullopt;
    return Milliseconds(*left - typed).count();
}

void runOne(const std::filesystem::path& block, const Line& line, const TerminalKind& kind,
            std::chrono::seconds seconds, int columns, int rows, std::mt19937& random) {
    std::printf("%-22s %-10s ", kind.name, line.name);
    std::fflush(stdout);
    bench::ProgramOnPty program(FERU3_PROGRAM, block, columns, rows,
                                {{"FERU_VIDEO", "terminal"},
                                 // The line's limits, not a period machine's, are measured.
                                 {"FERU_SPEED", "max"},
                                 {"TERM", "xterm-256color"},
                                 {"COLORTERM", kind.colorterm},
                                 {"FERU_SNAPSHOT", std::nullopt},
                                 {"FERU_ADAPTER", std::nullopt}});
    Session session(program, line.bytesPerSecond, columns, rows, kind.queries);
    AnimationWatch startWatch(session.terminal());
    if (!session.pump(Clock::now() + startPatienceS, std::ref(startWatch))) {
        std::printf("the endless loop never showed\n");
        return;
    }
    session.resetCounts();
    session.pumpFor(seconds);
    const double elapsed = std::chrono::duration<double>(seconds).count();
    std::printf("%11s %13s %8.1f %9zu ", rate(double(session.written()), elapsed).c_str(),
                rate(double(session.delivered()), elapsed).c_str(),
                double(session.updates()) / elapsed, session.queued());
    std::fflush(stdout);

    const std::vector<double> keyMs = clearLatencies(session, random);
    const std::optional<double> afterClear = bytesPerSecondAfterClear(session, seconds);
    const std::optional<double> escapeMs = escapeLatency(session);
    std::printf("%20s %11s %8s\n", describe(keyMs).c_str(),
                afterClear ? rate(*afterClear, 1).c_str() : "-",
                escapeMs ? std::to_string(int(*escapeMs)).c_str() : "-");
    program.waitForExit(exitPatienceS);
}

}  // namespace

int main(int argc, char** argv) {
    const std::chrono::seconds seconds(argc > 1 ? std::atoi(argv[1]) : 5);
    const int columns = argc > 3 ? std::atoi(argv[2]) : 120;
    const int rows = argc > 3 ? std::atoi(argv[3]) : 40;
    const std::string_view linePicked = argc > 4 ? argv[4] : "";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, noteInterrupt);
    std::signal(SIGPIPE, SIG_IGN);

    const std::vector<Line> lines{{"256 kbit/s", 256e3 / bitsPerByte},
                                  {"2 Mbit/s", 2e6 / bitsPerByte},
                                  {"10 Mbit/s", 10e6 / bitsPerByte},
                                  {"unlimited", 0}};
    const std::vector<TerminalKind> kinds{
        {"palette redefined", PaletteQueries::answered, "truecolor"},
        {"direct, 24-bit", PaletteQueries::ignored, "truecolor"},
        {"direct, 256 colours", PaletteQueries::ignored, std::nullopt},
    };
    std::mt19937 random(2026);
    try {
        const SampleBlock block;
        std::printf(
            "FERU-3 on the sample block in a terminal of %d x %d cells, %lld s of its "
            "endless loop a run;\nC to screen: min / median / max of %d, in ms\n\n",
            columns, rows, static_cast<long long>(seconds.count()), keySamples);
        std::printf("%-22s %-10s %11s %13s %8s %9s %20s %11s %8s\n", "terminal", "line",
                    "written B/s", "delivered B/s", "frames/s", "queued B", "C to screen ms",
                    "after C B/s", "Esc ms");
        for (const TerminalKind& kind : kinds) {
            for (const Line& line : lines) {
                if (!std::string_view(line.name).starts_with(linePicked)) continue;
                runOne(block.directory(), line, kind, seconds, columns, rows, random);
            }
        }
    } catch (const Interrupted&) {
        std::printf("\ninterrupted\n");
        return 128 + interruptedBy;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "terminal_benchmark: %s\n", error.what());
        return 1;
    }
    return 0;
}
