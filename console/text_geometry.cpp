/*
 * Takes the mode and column count from the video BIOS, the row count and page offset from its data
 * area. Nothing is cached, so a geometry obtained before a mode change has to be asked for again.
 */
#include "console/text_geometry.h"

#include "console/service_calls.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_functions.h"
#include "pc/machine.h"

namespace console {

namespace {

constexpr std::uint16_t monoTextSegment = 0xB000;
constexpr std::uint16_t colourTextSegment = 0xB800;
constexpr std::uint8_t monoTextMode = 0x07;
constexpr std::uint8_t lastColourTextMode = 0x03;
constexpr int defaultRows = 25;

}  // namespace

TextGeometry currentTextGeometry(pc::Machine& machine, AdapterFamily adapter) {
    const pc::BiosDataArea dataArea(machine.memory());
    pc::Registers getMode;
    getMode.setAh(pc::videoFunctions::readMode);
    const pc::Registers mode = callVideo(machine, getMode);
    TextGeometry geometry;
    geometry.columns = mode.ah();
    geometry.rows = defaultRows;
    // The data area holds the number of the last row counted from 0: 24 gives 25 rows, 49 gives
    // 50. A zero there, or another adapter, leaves the default.
    if (adapter == AdapterFamily::egaOrVga && dataArea.byte(pc::bda::screenRowsLess1) != 0) {
        geometry.rows = dataArea.byte(pc::bda::screenRowsLess1) + 1;
    }
    geometry.textSegment = mode.al() == monoTextMode ? monoTextSegment : colourTextSegment;
    geometry.pageOffset = dataArea.word(pc::bda::pageStart);
    return geometry;
}

bool isTextMode(std::uint8_t mode) {
    // Modes 04h to 06h fail both tests.
    return mode <= lastColourTextMode || mode == monoTextMode;
}

}  // namespace console
