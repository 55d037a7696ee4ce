#include "host/snapshot/snapshot.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "host/printable_text.h"
#include "host/snapshot/png_writer.h"
#include "host/snapshot/replaced_files.h"
#include "pc/bios/bios_data_area.h"
#include "pc/memory_bus.h"
#include "pc/vga/font.h"
#include "pc/vga/vga.h"

namespace host {

namespace {

// Keeps the members in the order written here, the order the snapshot's description gives,
// rather than sorted by name.
using Json = nlohmann::ordered_json;

std::size_t pixelCount(const pc::ScanoutGeometry& geometry) {
    return static_cast<std::size_t>(geometry.width) * static_cast<std::size_t>(geometry.height);
}

void captureText(const pc::Machine& machine, Screen& screen) {
    const pc::ScanoutGeometry& geometry = screen.geometry;
    screen.cells.resize(static_cast<std::size_t>(geometry.columns) *
                        static_cast<std::size_t>(geometry.rows));
    pc::scanTextCells(machine.memory(), geometry, screen.cells);
    screen.picture.resize(pixelCount(geometry));
    pc::renderText(machine.vga(), machine.memory(), geometry, pc::font8x16(), pc::BlinkPhase::shown,
                   screen.picture);
}

void captureBiosCursor(const pc::Machine& machine, Screen& screen) {
    const pc::MemoryBus& memory = machine.memory();
    const std::uint8_t page = memory.read8(pc::bda::at(pc::bda::activePage)) & 0x07;
    const std::uint16_t position =
        memory.read16(pc::bda::at(static_cast<std::uint16_t>(pc::bda::cursorPositions + 2 * page)));
    screen.cursorColumn = pc::Registers::low(position) + 1;
    screen.cursorRow = pc::Registers::high(position) + 1;
}

// Each byte b as the character U+00bb in UTF-8: bytes 00h-7Fh stay as they are, bytes 80h-FFh
// become the two bytes C2h or C3h and 80h + (b & 3Fh). This is how a row of text cells, one
// byte a character, becomes a string; it is valid UTF-8 for any bytes.
std::string bytesAsCharacters(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

Json textMember(const Screen& screen) {
    constexpr char hexDigits[] = "0123456789ABCDEF";
    if (screen.graphics()) return nullptr;
    const auto columns = static_cast<std::size_t>(screen.geometry.columns);
    Json cells = Json::array();
    Json attributes = Json::array();
    for (std::size_t row = 0; row < screen.cells.size() / columns; ++row) {
        std::string bytes;
        std::string digits;
        for (std::size_t column = 0; column < columns; ++column) {
            const pc::TextCell& cell = screen.cells[row * columns + column];
            bytes += static_cast<char>(cell.character);
            digits += hexDigits[cell.attribute >> 4];
            digits += hexDigits[cell.attribute & 0x0F];
        }
        cells.push_back(bytesAsCharacters(bytes));
        attributes.push_back(std::move(digits));
    }
    return Json{{"columns", screen.geometry.columns},
                {"rows", screen.geometry.rows},
                {"cells", std::move(cells)},
                {"attributes", std::move(attributes)}};
}

Json dacMember(const Screen& screen) {
    Json dac = Json::array();
    for (const pc::DacColour& colour : screen.dac) {
        dac.push_back({colour.red, colour.green, colour.blue});
    }
    return dac;
}

}  // namespace

Screen captureScreen(const pc::Machine& machine) {
    Screen screen;
    const pc::Vga& vga = machine.vga();
    screen.mode = machine.memory().read8(pc::bda::at(pc::bda::videoMode));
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
    screen.palette = pc::shownPalette(vga.dac());
    return screen;
}

std::vector<std::uint8_t> snapshotPng(const Screen& screen) {
    const pc::ScanoutGeometry& geometry = screen.geometry;
    switch (geometry.kind) {
        case pc::ScanoutKind::text:
            return encodeRgbPng(geometry.width, geometry.height, screen.picture);
        case pc::ScanoutKind::graphics256:
            return encodeIndexedPng(geometry.width, geometry.height, screen.indexes,
                                    screen.palette);
        case pc::ScanoutKind::unsupported:
            break;
    }
    throw PngError("the display shows neither a text mode nor a 256-colour mode");
}

std::string snapshotJson(const Screen& screen, const SnapshotFacts& facts) {
    const bool text = !screen.graphics();
    const Json record{
        {"program", facts.program},
        {"adapter", facts.adapter},
        {"mode", screen.mode},
        {"graphics", !text},
        {"width", text ? screen.geometry.columns : screen.geometry.width},
        {"height", text ? screen.geometry.rows : screen.geometry.height},
        {"text", textMember(screen)},
        {"cursor", {{"row", screen.cursorRow}, {"column", screen.cursorColumn}}},
        {"dac", dacMember(screen)},
        {"exitStatus", facts.exitStatus},
    };
    // Compact, with the characters as UTF-8 rather than \u escapes. The rows are valid UTF-8
    // whatever the cells hold (bytesAsCharacters), and the program and adapter names are the
    // programs' own; should a name ever hold a stray byte, it becomes U+FFFD rather than an
    // exception in the end sequence.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

void writeSnapshot(const std::string& prefix, const Screen& screen, const SnapshotFacts& facts) {
    const std::string pngPath = prefix + ".png";
    std::vector<std::uint8_t> png;
    try {
        png = snapshotPng(screen);
    } catch (const PngError& error) {
        throw SnapshotError("cannot write " + printable(pngPath) + ": " + error.what());
    }
    const std::string json = snapshotJson(screen, facts);
    const FileContents files[] = {
        {pngPath, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())},
        {prefix + ".json", json},
    };
    try {
        replaceFiles(files);
    } catch (const FileWriteError& error) {
        throw SnapshotError(error.what());
    }
}

}  // namespace host
