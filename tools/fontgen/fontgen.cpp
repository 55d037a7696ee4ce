// Turns Linux console fonts (PSF version 1, gzip-compressed, with a Unicode table) into the
// glyph tables of the PC character set: 8×16 glyphs for the text modes, and 8×8 glyphs of our
// own drawing, reduced from the 8×16 ones, for the graphics character table behind vector 43h.
// Each character is taken from the first font that has it, so that fonts cut from the same
// source can fill each other's gaps.
//
// Usage: fontgen OUTPUT.cpp FONT.psf.gz [MORE.psf.gz ...]

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/vga/code_page_437.h"

namespace {

constexpr std::size_t codeCount = 256;
constexpr std::size_t tallRows = 16;
constexpr std::size_t shortRows = 8;

using Glyph16 = std::array<std::uint8_t, tallRows>;
using Glyph8 = std::array<std::uint8_t, shortRows>;

std::vector<std::uint8_t> readGzip(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("cannot open " + path);
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 4096> chunk{};
    int count = 0;
    while ((count = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + count);
    }
    const bool failed = count < 0;
    gzclose(file);
    if (failed) throw std::runtime_error("cannot decompress " + path);
    return bytes;
}

// A PSF1 font: a 4-byte header (36h 04h, mode, bytes a glyph), 256 or 512 glyphs of 8 dots
// a row, then, when mode bit 1 says so, a Unicode table: for each glyph its code points as
// little-endian words up to FFFFh, with FFFEh opening sequences that we do not need.
struct ConsoleFont {
    std::vector<Glyph16> glyphs;
    std::map<std::uint32_t, std::size_t> glyphOfCodePoint;
};

constexpr std::uint8_t psf1Magic0 = 0x36;
constexpr std::uint8_t psf1Magic1 = 0x04;
constexpr std::uint8_t psf1Mode512 = 0x01;
constexpr std::uint8_t psf1ModeHasTable = 0x02;
constexpr std::uint8_t psf1ModeSequences = 0x04;
constexpr std::size_t psf1HeaderBytes = 4;
constexpr std::uint16_t psf1Separator = 0xFFFF;
constexpr std::uint16_t psf1StartSequence = 0xFFFE;

void readUnicodeTable(const std::vector<std::uint8_t>& bytes, std::size_t offset,
                      ConsoleFont& font) {
    for (std::size_t glyph = 0; glyph < font.glyphs.size(); ++glyph) {
        bool inSequence = false;
        while (true) {
            if (offset + 2 > bytes.size()) throw std::runtime_error("Unicode table cut short");
            const auto word = static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
            offset += 2;
            if (word == psf1Separator) break;
            if (word == psf1StartSequence) inSequence = true;
            if (!inSequence) font.glyphOfCodePoint.try_emplace(word, glyph);
        }
    }
}

ConsoleFont readPsf1(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < psf1HeaderBytes || bytes[0] != psf1Magic0 || bytes[1] != psf1Magic1) {
        throw std::runtime_error("not a PSF version 1 font");
    }
    const std::uint8_t mode = bytes[2];
    if (bytes[3] != tallRows) throw std::runtime_error("the font's glyphs are not 16 rows high");
    if ((mode & (psf1ModeHasTable | psf1ModeSequences)) == 0) {
        throw std::runtime_error("the font has no Unicode table");
    }
    const std::size_t count = (mode & psf1Mode512) ? 512 : 256;
    if (bytes.size() < psf1HeaderBytes + count * tallRows)
        throw std::runtime_error("font cut short");
    ConsoleFont font;
    font.glyphs.resize(count);
    for (std::size_t glyph = 0; glyph < count; ++glyph) {
        for (std::size_t row = 0; row < tallRows; ++row) {
            font.glyphs[glyph][row] = bytes[psf1HeaderBytes + glyph * tallRows + row];
        }
    }
    readUnicodeTable(bytes, psf1HeaderBytes + count * tallRows, font);
    return font;
}

// Characters that fonts also file under a neighbouring code point of the same shape: the
// pointers of codes 10h and 11h are often given as the plain triangles.
struct AlternativeCodePoint {
    std::uint32_t codePoint;
    std::uint32_t alternative;
};
constexpr std::array<AlternativeCodePoint, 2> alternativeCodePoints{{
    {0x25BA, 0x25B6},
    {0x25C4, 0x25C0},
}};

std::vector<std::uint32_t> candidateCodePoints(std::size_t code) {
    const std::uint32_t codePoint = pc::cp437ToUnicode[code];
    std::vector<std::uint32_t> candidates{codePoint};
    for (const auto& entry : alternativeCodePoints) {
        if (entry.codePoint == codePoint) candidates.push_back(entry.alternative);
    }
    return candidates;
}

const Glyph16* findGlyph(const std::vector<ConsoleFont>& fonts, std::size_t code) {
    for (const ConsoleFont& font : fonts) {
        for (std::uint32_t codePoint : candidateCodePoints(code)) {
            const auto found = font.glyphOfCodePoint.find(codePoint);
            if (found != font.glyphOfCodePoint.end()) return &font.glyphs[found->second];
        }
    }
    return nullptr;
}

// The 8×16 glyph of every code. Code 00h has no character; a code whose character no font
// has stays blank, and is named on standard error so that a change of font does not lose
// characters unnoticed.
std::vector<Glyph16> pcCharacterSet(const std::vector<ConsoleFont>& fonts) {
    std::vector<Glyph16> glyphs(codeCount, Glyph16{});
    for (std::size_t code = 1; code < codeCount; ++code) {
        if (const Glyph16* glyph = findGlyph(fonts, code)) {
            glyphs[code] = *glyph;
            continue;
        }
        std::fprintf(stderr, "fontgen: no glyph for code %02zXh (U+%04X); left blank\n", code,
                     static_cast<unsigned>(pc::cp437ToUnicode[code]));
    }
    return glyphs;
}

// Our 8×8 drawing of a glyph: each row of the small glyph is the OR of a group of rows of
// the tall one, so that no stroke is lost and lines that reach the cell's edges still reach
// them. The groups differ by kind of character.
struct RowGroup {
    std::size_t first = 0;
    std::size_t end = 0;  // one past the last row
};
using Reduction = std::array<RowGroup, shortRows>;

// Letters, digits and signs: of all the ways to cut the 16 rows into 8 groups, the one that
// merges the fewest differing dots of these characters. Capitals keep rows 0-6 and the
// descenders row 7; the x-height gets five rows, so that 'a', 'e' and 's' stay open.
constexpr Reduction characterRows{{
    {0, 3},
    {3, 5},
    {5, 6},
    {6, 7},
    {7, 9},
    {9, 11},
    {11, 12},
    {12, 16},
}};
// Box drawing and blocks (B3h-DFh): the single line (row 7) lands on row 3, the double lines
// (rows 6 and 8) on rows 2 and 4, and the half blocks split between rows 3 and 4.
constexpr Reduction boxRows{{
    {0, 3},
    {3, 6},
    {6, 7},
    {7, 8},
    {8, 9},
    {9, 11},
    {11, 13},
    {13, 16},
}};
constexpr std::size_t firstShade = 0xB0;
constexpr std::size_t lastShade = 0xB2;
constexpr std::size_t lastBox = 0xDF;

Glyph8 reduce(std::size_t code, const Glyph16& tall) {
    Glyph8 small{};
    // The shades are dot patterns that repeat every two rows: every other row, alternately
    // even and odd, keeps the pattern where an OR would fill it in.
    if (code >= firstShade && code <= lastShade) {
        for (std::size_t row = 0; row < shortRows; ++row) small[row] = tall[2 * row + row % 2];
        return small;
    }
    const Reduction& groups = code <= lastBox && code > lastShade ? boxRows : characterRows;
    for (std::size_t row = 0; row < shortRows; ++row) {
        for (std::size_t from = groups[row].first; from < groups[row].end; ++from) {
            small[row] = static_cast<std::uint8_t>(small[row] | tall[from]);
        }
    }
    return small;
}

template <std::size_t Rows>
void writeTable(std::ostream& out, const char* name,
                const std::vector<std::array<std::uint8_t, Rows>>& glyphs) {
    out << "constexpr std::array<std::uint8_t, " << codeCount * Rows << "> " << name << "{{\n";
    char text[16];
    for (std::size_t code = 0; code < glyphs.size(); ++code) {
        out << "   ";
        for (std::uint8_t row : glyphs[code]) {
            std::snprintf(text, sizeof text, " 0x%02X,", row);
            out << text;
        }
        std::snprintf(text, sizeof text, "%02Xh", static_cast<unsigned>(code));
        out << "  // " << text << '\n';
    }
    out << "}};\n\n";
}

void writeSource(const std::string& path, const std::vector<Glyph16>& tall,
                 const std::vector<Glyph8>& small) {
    std::ofstream out(path);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << "// Generated by tools/fontgen from the console fonts; do not edit.\n"
        << "// The 8x16 glyphs come from u_vga16.bdf by Dmitry Bolkhovityanov (MIT-style licence,\n"
        << "// see tools/fontgen/README.md); the 8x8 glyphs are reduced from them.\n\n"
        << "#include <array>\n#include <cstdint>\n\n#include \"pc/vga/font.h\"\n\n"
        << "namespace pc {\n\nnamespace {\n\n";
    writeTable(out, "glyphs8x16", tall);
    writeTable(out, "glyphs8x8", small);
    out << "}  // namespace\n\n"
        << "std::span<const std::uint8_t> font8x16() { return glyphs8x16; }\n"
        << "std::span<const std::uint8_t> font8x8() { return glyphs8x8; }\n\n"
        << "}  // namespace pc\n";
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: fontgen OUTPUT.cpp FONT.psf.gz [MORE.psf.gz ...]\n";
        return 2;
    }
    std::string current;
    try {
        std::vector<ConsoleFont> fonts;
        for (int i = 2; i < argc; ++i) {
            current = argv[i];
            fonts.push_back(readPsf1(readGzip(current)));
        }
        current = argv[1];
        const std::vector<Glyph16> tall = pcCharacterSet(fonts);
        std::vector<Glyph8> small;
        for (std::size_t code = 0; code < tall.size(); ++code)
            small.push_back(reduce(code, tall[code]));
        writeSource(current, tall, small);
    } catch (const std::exception& error) {
        std::cerr << "fontgen: " << current << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
