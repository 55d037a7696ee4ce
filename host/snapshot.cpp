/*
 * Copies what the machine's display shows into a Screen, then turns that copy into a PNG and a
 * JSON text and writes both under one path prefix. captureScreen is the one step that reads the
 * machine; everything after it works from the Screen alone. The kind of geometry found there
 * decides which buffers are filled and, later, which PNG encoder runs. writeSnapshot builds both
 * outputs in memory before it touches a file, and reports a failed encoding or write as a
 * SnapshotError.
 */
#include "host/snapshot.h"

#include "host/json_writer.h"
#include "host/png_writer.h"
#include "host/printable_text.h"
#include "host/replaced_files.h"
#include "pc/bios_data_area.h"
#include "pc/font.h"

namespace host {

namespace {

// Both factors are widened first, so the product is not computed in int. The PNG encoders refuse a
// buffer whose size differs from this count.
std::size_t pixelCount(const pc::ScanoutGeometry& geometry) {
    return static_cast<std::size_t>(geometry.width) * static_cast<std::size_t>(geometry.height);
}

// Needs screen.geometry to be set already: both buffers are sized from it before they are handed
// over to be filled.
void captureText(const pc::Machine& machine, Screen& screen) {
    const pc::ScanoutGeometry& geometry = screen.geometry;
    screen.cells.resize(static_cast<std::size_t>(geometry.columns) *
                        static_cast<std::size_t>(geometry.rows));
    pc::scanTextCells(machine.memory(), geometry, screen.cells);
    screen.picture.resize(pixelCount(geometry));
    // The blink phase is fixed, so the picture does not depend on the moment at which the capture
    // falls.
    pc::renderText(machine.vga(), machine.memory(), geometry, pc::font8x16(), pc::BlinkPhase::shown,
                   screen.picture);
}

void captureBiosCursor(const pc::Machine& machine, Screen& screen) {
    const pc::Memory& memory = machine.memory();
    // The mask keeps the page within 0 to 7, the eight pages for which the BIOS data area holds a
    // cursor position. Each position is a 16-bit word, hence the 2 * page below.
    const std::uint8_t page = memory.read8(pc::bda::at(pc::bda::activePage)) & 0x07;
    const std::uint16_t position =
        memory.read16(pc::bda::at(static_cast<std::uint16_t>(pc::bda::cursorPositions + 2 * page)));
    // The BIOS counts from 0 and the snapshot from 1, with the column in the low byte: a position
    // of 0x0418 becomes row 5, column 25.
    screen.cursorColumn = pc::Registers::low(position) + 1;
    screen.cursorRow = pc::Registers::high(position) + 1;
}

// Writes the member in every case, as null for a graphics screen, so a reader of the JSON always
// finds the key.
void writeTextMember(JsonWriter& json, const Screen& screen) {
    constexpr char hexDigits[] = "0123456789ABCDEF";
    json.key("text");
    if (screen.graphics()) {
        json.null();
        return;
    }
    const auto columns = static_cast<std::size_t>(screen.geometry.columns);
    json.beginObject();
    json.key("columns");
    json.value(screen.geometry.columns);
    json.key("rows");
    json.value(screen.geometry.rows);
    json.key("cells");
    json.beginArray();
    // The number of rows follows from the cells held: 2000 cells in 80 columns make 25 rows. The
    // column count is the divisor and must not be 0.
    for (std::size_t row = 0; row < screen.cells.size() / columns; ++row) {
        std::string bytes;
        for (std::size_t column = 0; column < columns; ++column) {
            bytes += static_cast<char>(screen.cells[row * columns + column].character);
        }
        json.value(bytesAsCharacters(bytes));
    }
    json.endArray();
    json.key("attributes");
    json.beginArray();
    for (std::size_t row = 0; row < screen.cells.size() / columns; ++row) {
        std::string digits;
        for (std::size_t column = 0; column < columns; ++column) {
            const std::uint8_t attribute = screen.cells[row * columns + column].attribute;
            // Two digits a cell, high half first: attribute 0x1F becomes "1F", and the cell in
            // column c, counted from 0, starts at digit 2 * c of its row.
            digits += hexDigits[attribute >> 4];
            digits += hexDigits[attribute & 0x0F];
        }
        json.value(digits);
    }
    json.endArray();
    json.endObject();
}

// The components are written as the DAC holds them; only the PNG palette goes through pc::toRgb,
// so the numbers here need not equal the PNG's.
void writeDacMember(JsonWriter& json, const Screen& screen) {
    json.key("dac");
    json.beginArray();
    for (const pc::DacColour& colour : screen.dac) {
        json.beginArray();
        json.value(int{colour.red});
        json.value(int{colour.green});
        json.value(int{colour.blue});
        json.endArray();
    }
    json.endArray();
}

}  // namespace

Screen captureScreen(const pc::Machine& machine) {
    Screen screen;
    const pc::Vga& vga = machine.vga();
    // The mode number comes from the BIOS data area but the geometry from the VGA itself, so the
    // two can disagree when a program sets the registers without the BIOS.
    screen.mode = machine.memory().read8(pc::bda::at(pc::bda::videoMode));
    // Comes before the captures below, which size their buffers from it. An unsupported kind takes
    // neither branch and gets no picture data, but its cursor and DAC are still recorded.
    screen.geometry = pc::scanoutGeometry(vga);
    if (screen.geometry.kind == pc::ScanoutKind::text) {
        captureText(machine, screen);
    } else if (screen.geometry.kind == pc::ScanoutKind::graphics256) {
        screen.indexes.resize(pixelCount(screen.geometry));
        pc::scanIndexed(vga, screen.geometry, screen.indexes);
    }
    captureBiosCursor(machine, screen);
    for (std::size_t i = 0; i < screen.dac.size(); ++i) {
        screen.dac[i] = vga.dac().get(static_cast<std::uint8_t>(i));
    }
    return screen;
}

// A text screen is encoded from its rendered RGB pixels, while a 256-colour one keeps its palette
// indexes, so the DAC entry behind each pixel can still be read from the PNG.
std::vector<std::uint8_t> snapshotPng(const Screen& screen) {
    const pc::ScanoutGeometry& geometry = screen.geometry;
    switch (geometry.kind) {
        case pc::ScanoutKind::text:
            return encodeRgbPng(geometry.width, geometry.height, screen.picture);
        case pc::ScanoutKind::graphics256: {
            PngPalette palette;
            for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = pc::toRgb(screen.dac[i]);
            return encodeIndexedPng(geometry.width, geometry.height, screen.indexes, palette);
        }
        case pc::ScanoutKind::unsupported:
            break;
    }
    throw PngError("the display shows neither a text mode nor a 256-colour mode");
}

std::string snapshotJson(const Screen& screen, const SnapshotFacts& facts) {
    const bool text = !screen.graphics();
    JsonWriter json;
    json.beginObject();
    json.key("program");
    json.value(facts.program);
    json.key("adapter");
    json.value(facts.adapter);
    json.key("mode");
    json.value(int{screen.mode});
    json.key("graphics");
    json.value(!text);
    json.key("width");
    // Width and height are in characters for a text screen and in pixels for a graphics one, so
    // for text they are not the size of the PNG.
    json.value(text ? screen.geometry.columns : screen.geometry.width);
    json.key("height");
    json.value(text ? screen.geometry.rows : screen.geometry.height);
    writeTextMember(json, screen);
    json.key("cursor");
    json.beginObject();
    json.key("row");
    json.value(screen.cursorRow);
    json.key("column");
    json.value(screen.cursorColumn);
    json.endObject();
    writeDacMember(json, screen);
    json.key("exitStatus");
    json.value(facts.exitStatus);
    json.endObject();
    return json.text() + "\n";
}

void writeSnapshot(const std::string& prefix, const Screen& screen, const SnapshotFacts& facts) {
    const std::string pngPath = prefix + ".png";
    std::vector<std::uint8_t> png;
    try {
        // Encoded before anything is written: a screen that cannot become a PNG leaves the files
        // of an earlier snapshot as they were, and no JSON appears without its picture.
        png = snapshotPng(screen);
    } catch (const PngError& error) {
        throw SnapshotError("cannot write " + printable(pngPath) + ": " + error.what());
    }
    const std::string json = snapshotJson(screen, facts);
    // The contents are views of png and json, which must stay alive and unchanged until
    // replaceFiles returns. Both go in one call because it stages every file before it renames the
    // first.
    const FileContents files[] = {
        {pngPath, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())},
        {prefix + ".json", json},
    };
    try {
        replaceFiles(files);
    } catch (const FileWriteError& error) {
        // The message passes unchanged, since it already names the path that failed.
        throw SnapshotError(error.what());
    }
}

}  // namespace host
