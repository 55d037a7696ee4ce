// The standard colour text palette of the EGA and VGA attribute controller.

#include "console/text_palette.h"

#include <array>
#include <cstdint>

#include "console/console_buffers.h"
#include "console/service_calls.h"
#include "pc/bios/video_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace console {

namespace {

// Palette registers 0-15 and the border: colour 6 is brown (20), 8-15 the bright colours.
constexpr std::array<std::uint8_t, 17> textPalette{
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63,  // palette registers 0-15
    0,                                                        // border
};

}  // namespace

void loadTextPalette(pc::Machine& machine, AdapterFamily adapter) {
    if (adapter != AdapterFamily::egaOrVga) return;
    pc::MemoryBus& memory = machine.memory();
    for (std::size_t i = 0; i < textPalette.size(); ++i) {
        memory.write8(buffers::segment, static_cast<std::uint16_t>(buffers::paletteTable + i),
                      textPalette[i]);
    }
    pc::Registers load;
    load.setAh(pc::videoFunctions::palette);
    load.setAl(pc::paletteFunctions::setAllPaletteRegisters);
    load.es = buffers::segment;
    load.dx = buffers::paletteTable;
    callVideo(machine, load);
}

}  // namespace console
