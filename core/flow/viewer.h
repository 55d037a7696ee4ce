#pragma once

#include <cstdint>
#include <functional>

#include "console/console.h"
#include "core/flow/viewer_profile.h"
#include "core/tiles/tile_reader.h"
#include "display/display.h"

namespace core {

// The video adapter check: the AdapterClass of the active adapter, 1 (MDA) … 6 (VGA).
using AdapterDetection = std::function<std::int16_t()>;

// The three services through which the viewer reaches the machine, and the adapter check of a
// profile that asks for one (empty otherwise).
struct ViewerServices {
    console::Console& console;
    display::Display& display;
    TileReader& tiles;
    AdapterDetection detectAdapter;
};

// The viewer from start to end: the tile name, the survey pass, the drawing pass, and the
// palette animation without end. It returns to the system only through the console's end of
// the program, on Esc, on a refusal, or when a redirected input runs out; a failure leaves it
// as a errors::RunTimeError.
[[noreturn]] void runViewer(const ViewerProfile& profile, ViewerServices services);

}  // namespace core
