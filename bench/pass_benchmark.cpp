// Prints what the two passes cost over the sample block, for FERU-3's six tiles and FERU-2's
// twelve: the read calls to the system per sample, the time of a pass and its processor time
// per sample, and the time of a plain loop that makes the same positioned 5-byte reads and
// nothing else.
// Run: pass_benchmark [DIRECTORY] (default: a fresh sample block).
// A benchmark, never a test: it prints figures and asserts nothing.

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "console/console.h"
#include "core/commands/commands.h"
#include "core/flow/tile_block.h"
#include "core/flow/viewer_profile.h"
#include "core/palette/palette_animation.h"
#include "core/passes/colour_step.h"
#include "core/passes/drawing_pass.h"
#include "core/passes/status_screen.h"
#include "core/passes/survey_pass.h"
#include "core/tiles/tile_file_name.h"
#include "core/tiles/tile_reader.h"
#include "display/display.h"
#include "display/standard_display.h"
#include "display/tall_display.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int repeats = 5;
constexpr std::size_t fieldBytes = 5;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double processorNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// The wall time and the processor time of a run, each the best of a few runs, so that a busy
// machine disturbs the figures less.
struct Cost {
    double wallMs = 1e300;
    double processorNs = 1e300;
};

Cost bestOf(const std::function<void()>& run) {
    Cost best;
    for (int i = 0; i < repeats; ++i) {
        const double processorStart = processorNanoseconds();
        const Clock::time_point start = Clock::now();
        run();
        best.wallMs = std::min(best.wallMs, millisecondsSince(start));
        best.processorNs = std::min(best.processorNs, processorNanoseconds() - processorStart);
    }
    return best;
}

// What a pass has to read: the same positioned 5-byte reads, straight on the host.
long plainReadLoop(const core::TileBlock& block) {
    long reads = 0;
    unsigned char field[fieldBytes];
    for (std::int16_t row = 0; row < block.rows(); ++row) {
        for (std::int16_t column = 0; column < block.columns(); ++column) {
            const std::string name = core::tileFileName(block.tile(row, column));
            const int fd = ::open(name.c_str(), O_RDONLY);
            if (fd < 0) continue;
            off_t offset = 0;
            for (;;) {
                const ssize_t got = ::pread(fd, field, fieldBytes, offset);
                ++reads;
                if (got < static_cast<ssize_t>(fieldBytes)) break;
                offset += got;
            }
            ::close(fd);
        }
    }
    return reads;
}

// Standard input and output are the console, so a key poll finds the keyboard buffer empty
// instead of waiting for input.
pc::MachineOptions consoleMachine() {
    pc::MachineOptions options;
    options.dos.inputIsConsole = true;
    options.dos.outputIsConsole = true;
    return options;
}

// One program's passes over its block, on a machine of their own.
struct PassBench {
    using DisplayFactory =
        std::function<std::unique_ptr<display::Display>(pc::Machine&, console::Console&)>;

    PassBench(const core::ViewerProfile& profile, const DisplayFactory& makeDisplay)
        : profile(profile),
          machine(consoleMachine()),
          console(machine),
          display(makeDisplay(machine, console)),
          tiles(machine.dos()),
          palette(*display, core::StartLevels{profile.paletteBase, profile.paletteRange},
                  [this] { return console.nextRandom(); }),
          commands(profile, console, *display, palette, span),
          status(console),
          survey(tiles, status, commands),
          drawing(*display, tiles, commands, palette,
                  core::DrawingPass::Screen{profile.screenWidth, profile.screenHeight}) {
        pc::HostFileCalls calls;
        calls.pread = [this](int fd, void* buffer, std::size_t count, off_t offset) {
            ++systemReads;
            return ::pread(fd, buffer, count, offset);
        };
        machine.dos().setHostCalls(std::move(calls));
    }

    void report(const core::TileBlock& block) {
        const long samples = plainReadLoop(block);
        status.setUp();
        core::AltitudeRange range;
        systemReads = 0;
        const Cost surveyCost = bestOf([&] { range = survey.run(block); });
        const double surveyReadsPerSample = double(systemReads) / (double(samples) * repeats);

        const core::ColourStep step = core::chooseColourStep(range);
        display->enterGraphics();
        display->clear();
        commands.setStage(core::ViewerStage::picture);
        systemReads = 0;
        const Cost drawingCost = bestOf([&] { drawing.run(block, range.lowest, step, span); });
        const double drawingReadsPerSample = double(systemReads) / (double(samples) * repeats);

        const double loopMs = bestOf([&] { plainReadLoop(block); }).wallMs;
        std::printf("%s, %d x %d tiles, %ld samples a pass\n",
                    std::string(profile.moduleName).c_str(), block.rows(), block.columns(),
                    samples);
        std::printf("  read calls to the system per sample: survey %.3f, drawing %.3f\n",
                    surveyReadsPerSample, drawingReadsPerSample);
        std::printf("  plain loop of the same reads:  %8.2f ms\n", loopMs);
        const auto line = [&](const char* name, const Cost& cost) {
            std::printf(
                "  %s pass:                  %8.2f ms  (%.2f x the loop), %.1f ns of processor a "
                "sample\n",
                name, cost.wallMs, cost.wallMs / loopMs, cost.processorNs / double(samples));
        };
        line("survey ", surveyCost);
        line("drawing", drawingCost);
    }

    const core::ViewerProfile& profile;
    pc::Machine machine;
    console::Console console;
    std::unique_ptr<display::Display> display;
    core::TileReader tiles;
    core::ColourSpan span;
    core::PaletteAnimation palette;
    core::Commands commands;
    core::StatusScreen status;
    core::SurveyPass survey;
    core::DrawingPass drawing;
    long systemReads = 0;
};

std::filesystem::path sampleBlock(int argc, char** argv) {
    if (argc > 1) return argv[1];
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / "feru-pass-benchmark";
    std::filesystem::create_directories(directory);
    const std::string command = std::string(FERU_SAMPLE_BLOCK_COMMAND) + " " + directory.string();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "pass_benchmark: %s failed\n", command.c_str());
        std::exit(1);
    }
    return directory;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::current_path(sampleBlock(argc, argv));
    const core::TileBlock feru3Block(core::TileKey{30, 91}, core::feru3Profile.tileRows,
                                     core::feru3Profile.tileColumns,
                                     core::feru3Profile.screenHeight);
    PassBench feru3(core::feru3Profile, [](pc::Machine& machine, console::Console& console) {
        return std::make_unique<display::StandardDisplay>(machine, console);
    });
    feru3.report(feru3Block);
    const core::TileBlock feru2Block(core::TileKey{30, 90}, core::feru2Profile.tileRows,
                                     core::feru2Profile.tileColumns,
                                     core::feru2Profile.screenHeight);
    PassBench feru2(core::feru2Profile, [](pc::Machine& machine, console::Console&) {
        return std::make_unique<display::TallDisplay>(machine);
    });
    feru2.report(feru2Block);
    return 0;
}
