#include <array>
#include <cstddef>

#include "pc/bios/video_bios.h"
#include "pc/bios/video_rom.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/font.h"

namespace pc {

namespace {

constexpr std::uint8_t romSignature0 = 0x55;
constexpr std::uint8_t romSignature1 = 0xAA;

// Static functionality table bytes 0-2: one bit a mode number, modes 00h-07h in byte 0, 08h-0Fh
// in byte 1 and 10h-17h in byte 2, the modes of the card.
constexpr std::size_t modeBytes = 3;
constexpr std::uint8_t scanLines400 = 0x04;  // byte 7: the text modes have 400 lines
// Bytes 0Ah-0Bh: the functions behind the table. Bit 5 the attribute palette, bit 6 the DAC,
// bit 10 the blink/intensity switch, bit 11 the display combination code.
constexpr std::uint16_t paletteRegistersFunction = 0x0020;
constexpr std::uint16_t dacFunctions = 0x0040;
constexpr std::uint16_t blinkFunction = 0x0400;
constexpr std::uint16_t displayCombinationFunction = 0x0800;

std::array<std::uint8_t, videoRom::functionalityTableBytes> functionalityTable(
    const AdapterModel& adapter) {
    std::array<std::uint8_t, videoRom::functionalityTableBytes> table{};
    for (std::size_t i = 0; i < modeBytes; ++i) {
        table[i] = static_cast<std::uint8_t>(adapter.tableModes >> (8 * i));
    }
    table[7] = scanLines400;
    table[8] = 1;  // one character block, and one active
    table[9] = 1;
    std::uint16_t functions = dacFunctions | displayCombinationFunction;
    if (adapter.egaBios()) functions |= paletteRegistersFunction | blinkFunction;
    table[10] = static_cast<std::uint8_t>(functions);
    table[11] = static_cast<std::uint8_t>(functions >> 8);
    return table;
}

void setVector(MemoryBus& memory, std::uint8_t vector, std::uint16_t segment,
               std::uint16_t offset) {
    memory.write16(vectorTable::at(vector), offset);
    memory.write16(vectorTable::at(vector) + 2, segment);
}

}  // namespace

void VideoBios::installRom() {
    MemoryBus& memory = machine_.memory();
    const auto at = [](std::uint16_t offset) { return linear(videoRom::segment, offset); };
    memory.write8(at(videoRom::signature), romSignature0);
    memory.write8(at(videoRom::signature + 1), romSignature1);
    memory.write8(at(videoRom::signature + 2), videoRom::sizeBlocks);
    if (machine_.adapter().dacBios()) {
        memory.copyIn(at(videoRom::functionalityTable), functionalityTable(machine_.adapter()));
    }
    memory.copyIn(at(videoRom::font8x16), font8x16());
    memory.copyIn(at(videoRom::font8x8), font8x8());
    setVector(memory, vectorTable::graphicsFont, videoRom::segment, videoRom::font8x8);
    setVector(memory, vectorTable::graphicsFontUpperHalf, videoRom::segment,
              videoRom::font8x8UpperHalf);
}

}  // namespace pc
