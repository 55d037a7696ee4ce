// FERU-3: the relief viewer in the standard 320×200 256-colour mode. It shows a block of two
// tile rows by three tile columns, named by its bottom-right tile on the command line.

#include "console/console.h"
#include "console/run_program.h"
#include "core/flow/viewer.h"
#include "core/flow/viewer_profile.h"
#include "core/tiles/tile_reader.h"
#include "display/standard_display.h"
#include "host/run.h"
#include "pc/dos/dos_file_calls.h"
#include "pc/machine.h"

namespace {

// The program on the emulated machine; the session hears from it when its end sequence
// begins.
void runFeru3(pc::Machine& machine, host::RunObserver& run) {
    console::Console console(machine, [&run] { run.endSequenceBegins(); });
    display::StandardDisplay display(machine, console);
    core::TileReader tiles(machine.dosFileCalls());
    console::runProgram(console, core::feru3Profile.moduleName, [&] {
        // FERU-3 has no adapter check: its display identifies mode 13h itself.
        core::runViewer(
            core::feru3Profile,
            core::ViewerServices{
                .console = console, .display = display, .tiles = tiles, .detectAdapter = {}});
    });
}

}  // namespace

int main(int argc, char** argv) {
    return host::run(core::feru3Profile.moduleName, argc, argv, runFeru3);
}
