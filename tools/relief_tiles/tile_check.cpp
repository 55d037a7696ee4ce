/*
 * Checks tile files one after another and words what was found, folding the results into one exit
 * status. Each file goes through checkTileFile, which yields a refusal, a scan's counts and
 * faults, or a ToolError. The first two are reported on the output stream, the last on the error
 * stream, and the loop then goes on to the next file.
 */
#include "tools/relief_tiles/tile_check.h"

#include <ostream>
#include <string>

#include "console/message_table.h"
#include "tools/relief_tiles/tile_fields.h"
#include "tools/relief_tiles/tile_file.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr auto field = static_cast<std::size_t>(fieldBytes);

void report(const std::filesystem::path& file, const TileCheck& check, std::ostream& out) {
    out << file.string() << ": " << check.length << " bytes, " << check.wholeFields
        << " whole fields, " << check.leftoverBytes << " leftover bytes, " << check.samples
        << " samples";
    // Only lowest is tested, so highest must be set whenever lowest is.
    if (check.lowest) {
        out << ", altitudes " << *check.lowest << " to " << *check.highest;
    } else {
        out << ", no altitude";
    }
    // The verdict rests on the faults alone: a file that is not a whole tile can still be said to
    // read.
    out << (check.faults.empty() ? ", reads\n" : ", would stop the viewer\n");
    if (check.fieldMovingLineEndBytes > 0) {
        out << file.string() << ": " << check.lineEndBytes
            << " line-end bytes, which the viewer reads as parts of fields: every field after "
               "the first of them is moved (a tile has no line ends)\n";
    } else if (check.lineEndBytes > 0) {
        const bool one = check.lineEndBytes == 1;
        out << file.string() << ": " << check.lineEndBytes
            << (one ? " line-end byte" : " line-end bytes") << " after the last field, which "
            << (one ? "moves" : "move") << " no field\n";
    }
    // Said whatever the strictness, which changes only the status. A whole tile is 120 x 120 =
    // 14400 fields of 5 bytes, 72000 bytes.
    if (!check.wholeTile) {
        out << file.string() << ": not a whole tile, which is " << cellsPerTile << " fields of "
            << field << " bytes\n";
    }
    for (const FieldFault& fault : check.faults) {
        out << file.string() << ": byte " << fault.offset << ": "
            << console::errorMessage(fault.error) << '\n';
    }
    if (check.unlistedFaults > 0) {
        out << file.string() << ": " << check.unlistedFaults
            << " more fields that would stop the viewer\n";
    }
}

const char* refusedKind(FileRefusal refusal) {
    switch (refusal) {
        case FileRefusal::directory:
            return "a directory, not a regular file";
        case FileRefusal::fifo:
            return "a FIFO, not a regular file";
        case FileRefusal::device:
            return "a device, not a regular file";
        case FileRefusal::socket:
            return "a socket, not a regular file";
        // The size refusal is here only to complete the switch: reportRefusal words it itself,
        // with the length.
        case FileRefusal::notRegular:
        case FileRefusal::fourGibOrMore:
            break;
    }
    return "not a regular file";
}

// One line, with the run-time error that the viewer ends with when it meets such a tile.
void reportRefusal(const std::filesystem::path& file, const CheckedFile& checked,
                   std::ostream& out) {
    out << file.string() << ": ";
    // Only this refusal prints a length; checkTileFile gives 0 for the refused kinds.
    if (*checked.refusal == FileRefusal::fourGibOrMore) {
        out << checked.length << " bytes, 4 GiB or more";
    } else {
        out << refusedKind(*checked.refusal);
    }
    out << ": the viewer cannot open it ("
        << console::errorMessage(errors::ErrorNumber::pathFileAccessError) << ")\n";
}

}  // namespace

int runCheck(std::span<const std::filesystem::path> files, Strictness strictness, std::ostream& out,
             std::ostream& err) {
    // Once 1, the status is never set back, so a later good file cannot hide an earlier failure.
    int status = 0;
    for (const std::filesystem::path& file : files) {
        // Caught inside the loop, so that an unreadable file does not end the run.
        try {
            const CheckedFile checked = checkTileFile(file);
            if (checked.refusal) {
                reportRefusal(file, checked, out);
                status = 1;
                // A refused file's check holds no scan, so it must not reach report.
                continue;
            }
            report(file, checked.check, out);
            if (!checked.check.faults.empty()) status = 1;
            // A file of a few good fields passes under viewerReads and fails only here.
            if (strictness == Strictness::wholeTile && !checked.check.wholeTile) status = 1;
        } catch (const ToolError& error) {
            err << "relief-tiles: " << error.what() << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace relief
