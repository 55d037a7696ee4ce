// relief-tiles check on a tile file of the fuzz input's bytes (after one byte that picks the
// size of the blocks it reads), against the viewer's own tile reader through the emulated DOS on
// the same file. The reader stops at the first field that does not convert; it is started again
// on the fields after it, so that every field of the file is the viewer's reading. The samples,
// the altitude range and every field that stops the viewer must agree, and the line-end counts
// and the whole-tile verdict must be those of the bytes taken whole. Small blocks make fields
// and runs of line ends straddle their boundaries.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tiles/tile_file_name.h"
#include "core/tiles/tile_reader.h"
#include "fuzz/finding.h"
#include "fuzz/tile_run.h"
#include "fuzz/tile_workspace.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "tools/relief_tiles/tile_file.h"
#include "tools/relief_tiles/tile_grid.h"

namespace {

using fuzz::TileWorkspace;

constexpr core::TileKey tile{30, 91};
constexpr std::size_t fieldBytes = core::TileReader::fieldBytes;
// Block sizes up to this, most of them no multiple of a field; the rest of the first byte's
// values read in the tool's own blocks.
constexpr std::size_t smallBlocks = 16;

using Run = fuzz::TileRun;

// What the viewer makes of every field of a file.
struct ViewerReading {
    std::size_t samples = 0;
    std::optional<std::int16_t> lowest;
    std::optional<std::int16_t> highest;
    std::vector<relief::FieldFault> faults;
};

// Reads a tile file of these bytes to its end, or up to the first field that stops the viewer,
// adding what it reads to the reading; the reader's tile is closed either way, as the
// program's end closes it. The number of the fields read, and the error that stopped it.
struct Stretch {
    std::size_t fields = 0;
    std::optional<errors::ErrorNumber> stopped;
};

Stretch readStretch(Run& r, std::string_view content, ViewerReading& reading) {
    r.workspace.putTile(core::tileFileName(tile), content, TileWorkspace::Permission::readWrite);
    core::TileReader reader(r.machine.dos());
    Stretch stretch;
    try {
        reader.openTile(tile);
        do {
            const std::int16_t altitude = reader.nextSample();
            ++stretch.fields;
            reading.lowest = std::min(reading.lowest.value_or(altitude), altitude);
            reading.highest = std::max(reading.highest.value_or(altitude), altitude);
        } while (!reader.atEnd());
    } catch (const errors::RunTimeError& error) {
        stretch.stopped = error.number();
    }
    reader.closeTile();
    return stretch;
}

// Each stretch starts at a field's first byte, so the reader takes the same fields as it would
// have had it gone on; one past the end of whole fields it reads the closing sample of NULs.
ViewerReading readEveryField(Run& r, std::string_view content) {
    ViewerReading reading;
    std::size_t start = 0;
    for (;;) {
        const Stretch stretch = readStretch(r, content.substr(start), reading);
        reading.samples += stretch.fields;
        if (!stretch.stopped) return reading;
        const std::size_t offset = start + stretch.fields * fieldBytes;
        reading.faults.push_back(relief::FieldFault{offset, *stretch.stopped});
        ++reading.samples;
        start = offset + fieldBytes;
        if (start > content.size()) return reading;
    }
}

// The line ends and the whole-tile verdict reckoned on the bytes taken whole, from the end
// back, as the check did before it read in blocks.
bool lineEnd(char c) {
    return c == '\r' || c == '\n';
}

std::size_t fieldMovingLineEnds(std::string_view bytes) {
    std::size_t moving = 0;
    std::size_t fieldBytesAfter = 0;
    for (auto c = bytes.rbegin(); c != bytes.rend(); ++c) {
        if (!lineEnd(*c)) {
            ++fieldBytesAfter;
        } else if (fieldBytesAfter >= fieldBytes) {
            ++moving;
        }
    }
    return moving;
}

bool wholeTile(std::string_view bytes) {
    constexpr std::size_t tileBytes = relief::cellsPerTile * fieldBytes;
    if (bytes.size() < tileBytes || bytes.size() >= tileBytes + fieldBytes) return false;
    const std::string_view fields = bytes.substr(0, tileBytes);
    const std::string_view after = bytes.substr(tileBytes);
    return std::none_of(fields.begin(), fields.end(), lineEnd) &&
           std::all_of(after.begin(), after.end(), [](char c) { return c == ' ' || lineEnd(c); });
}

bool sameFaults(const relief::TileCheck& check, const ViewerReading& reading) {
    const std::size_t listed = std::min(reading.faults.size(), relief::listedFaultLimit);
    return check.faults.size() == listed &&
           check.unlistedFaults == reading.faults.size() - listed &&
           std::equal(check.faults.begin(), check.faults.end(), reading.faults.begin(),
                      [](const relief::FieldFault& a, const relief::FieldFault& b) {
                          return a.offset == b.offset && a.error == b.error;
                      });
}

void compare(const relief::CheckedFile& checked, std::string_view content,
             const ViewerReading& reading) {
    const relief::TileCheck& check = checked.check;
    fuzz::check(!checked.refusal, "check refused a small regular file");
    fuzz::check(checked.length == content.size() && check.length == content.size(),
                "check's length differs from the file's");
    fuzz::check(check.wholeFields == content.size() / fieldBytes &&
                    check.leftoverBytes == content.size() % fieldBytes,
                "check's fields differ from the file's length");
    fuzz::check(check.samples == reading.samples, "check's samples differ from the viewer's");
    fuzz::check(check.lowest == reading.lowest && check.highest == reading.highest,
                "check's altitude range differs from the viewer's");
    fuzz::check(sameFaults(check, reading),
                "check's fields that stop the viewer differ from the viewer's");
    fuzz::check(check.lineEndBytes == static_cast<std::size_t>(
                                          std::count_if(content.begin(), content.end(), lineEnd)),
                "check's line ends differ from the file's");
    fuzz::check(check.fieldMovingLineEndBytes == fieldMovingLineEnds(content),
                "check's field-moving line ends differ from the file's");
    fuzz::check(check.wholeTile == wholeTile(content), "check's whole-tile verdict is wrong");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Run& r = fuzz::tileRun();
    const std::size_t blockBytes =
        data[0] < 0xF0 ? 1 + data[0] % smallBlocks : relief::checkBlockBytes;
    const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
    const ViewerReading reading = readEveryField(r, content);
    // The file holds the last stretch the reader read: the whole of it again for check.
    r.workspace.putTile(core::tileFileName(tile), content, TileWorkspace::Permission::readWrite);
    compare(relief::checkTileFile(core::tileFileName(tile), blockBytes), content, reading);
    return 0;
}
