// FERU-2: the relief viewer in the 360×480 256-colour mode that it programs into the VGA
// itself. It shows a block of four tile rows by three tile columns, named by its bottom-right
// tile on the command line, and refuses to start on any adapter but a VGA.

#include <cstdint>

#include "console/console.h"
#include "console/run_program.h"
#include "core/flow/viewer.h"
#include "core/flow/viewer_profile.h"
#include "core/tiles/tile_reader.h"
#include "display/adapter_check.h"
#include "display/tall_display.h"
#include "host/run.h"
#include "pc/dos/dos_file_calls.h"
#include "pc/machine.h"

namespace {

// The program on the emulated machine; the session hears from it when its end sequence
// begins.
void runFeru2(pc::Machine& machine, host::RunObserver& run) {
    console::Console console(machine, [&run] { run.endSequenceBegins(); });
    display::TallDisplay display(machine);
    core::TileReader tiles(machine.dosFileCalls());
    const auto detectAdapter = [&machine] {
        return static_cast<std::int16_t>(display::detectAdapter(machine).adapterClass);
    };
    // The console never learns of the 360×480 mode, so after a failure there the text mode
    // comes back before the report, which could not be read otherwise.
    console::runProgram(
        console, core::feru2Profile.moduleName,
        [&] {
            core::runViewer(core::feru2Profile,
                            core::ViewerServices{.console = console,
                                                 .display = display,
                                                 .tiles = tiles,
                                                 .detectAdapter = detectAdapter});
        },
        [&] { display.returnToText(); });
}

}  // namespace

int main(int argc, char** argv) {
    return host::run(core::feru2Profile.moduleName, argc, argv, runFeru2);
}
