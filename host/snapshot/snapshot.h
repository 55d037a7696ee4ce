#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "pc/vga/scanout.h"
#include "pc/vga/vga_dac.h"

namespace host {

// A snapshot file that could not be written. The message names the file and the reason.
class SnapshotError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The screen at one moment, as the user saw it: what the scanout showed, the BIOS's idea of
// the mode and the cursor, and the DAC, both its entries and the colours it showed.
struct Screen {
    // BIOS video mode number, from the data area (0040:0049).
    std::uint8_t mode = 0;
    pc::ScanoutGeometry geometry;
    // 256-colour modes: a palette index a pixel. Text modes: the cells and their picture.
    std::vector<std::uint8_t> indexes;
    std::vector<pc::TextCell> cells;
    std::vector<pc::Rgb> picture;
    // The BIOS cursor of the page shown, 1-based.
    int cursorRow = 1;
    int cursorColumn = 1;
    std::array<pc::DacColour, pc::Dac::entryCount> dac{};
    // The colour of each pixel value: its DAC entry through the pixel mask.
    pc::ShownPalette palette{};

    bool graphics() const { return geometry.kind != pc::ScanoutKind::text; }
};

// Reads the screen from the machine. It only reads, so it may run on any thread.
Screen captureScreen(const pc::Machine& machine);

// Who took the snapshot and how the program ended, for the JSON record.
struct SnapshotFacts {
    std::string program;
    std::string adapter;
    int exitStatus = 0;
};

// PREFIX.png: an indexed PNG of a 256-colour mode with the colours that the DAC showed as its
// palette, or an RGB picture of a text mode at 8 × 16 dots a cell.
std::vector<std::uint8_t> snapshotPng(const Screen& screen);
// PREFIX.json: the mode, the text cells and attributes, the cursor, the DAC's entries and the
// exit status.
std::string snapshotJson(const Screen& screen, const SnapshotFacts& facts);

// Writes PREFIX.png and PREFIX.json, both or neither, as replaceFiles does. Throws SnapshotError
// naming the first file that fails.
void writeSnapshot(const std::string& prefix, const Screen& screen, const SnapshotFacts& facts);

}  // namespace host
