#include "pc/bios/video_bios.h"
#include "pc/bios/video_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/vga_attribute.h"
#include "pc/vga/vga_dac.h"

namespace pc {

namespace {

constexpr std::uint8_t paletteRegisterCount = 16;
constexpr std::uint8_t attributeScreenOn = 0x20;  // palette address source: the screen shows
constexpr std::uint8_t blinkBit = 0x08;           // Attribute Mode Control bit 3
constexpr std::uint8_t cgaBlinkBit = 0x20;        // CGA mode select bit 5, kept at 0065h

Linear farPointer(std::uint16_t segment, std::uint16_t offset) {
    return linear(segment, offset);
}

}  // namespace

// Function 10h. The palette register functions (00h-09h) belong to the EGA and VGA BIOS, the
// DAC functions (10h-17h) to the VGA and MCGA BIOS; a card without them ignores the call.
void VideoBios::palette(Registers& registers) {
    if (registers.al() < 0x10) {
        if (machine_.adapter().egaBios()) paletteRegisters(registers);
        return;
    }
    if (machine_.adapter().dacBios()) dacRegisters(registers);
}

void VideoBios::paletteRegisters(Registers& registers) {
    MemoryBus& memory = machine_.memory();
    const Linear table = farPointer(registers.es, registers.dx);
    switch (registers.al()) {
        case paletteFunctions::setPaletteRegister:  // BL register, BH value
            if (registers.bl() < paletteRegisterCount)
                setAttributeRegister(registers.bl(), registers.bh());
            break;
        case paletteFunctions::setBorder:  // BH border
            setAttributeRegister(AttributeController::overscanColourIndex, registers.bh());
            break;
        case paletteFunctions::setAllPaletteRegisters:  // ES:DX the 16 palette registers, then the
                                                        // border
            for (std::uint8_t i = 0; i < paletteRegisterCount; ++i) {
                setAttributeRegister(i, memory.read8(table + i));
            }
            setAttributeRegister(AttributeController::overscanColourIndex,
                                 memory.read8(table + paletteRegisterCount));
            break;
        case paletteFunctions::toggleBlinking:  // BL 0 background intensity, 1 blinking
            setBlinking(registers.bl());
            break;
        case paletteFunctions::readPaletteRegister:  // BL register: BH its value
            if (registers.bl() < paletteRegisterCount)
                registers.setBh(attributeRegister(registers.bl()));
            break;
        case paletteFunctions::readBorder:  // BH the border
            registers.setBh(attributeRegister(AttributeController::overscanColourIndex));
            break;
        case paletteFunctions::readAllPaletteRegisters:  // ES:DX receives the 16 palette registers
                                                         // and the border
            for (std::uint8_t i = 0; i < paletteRegisterCount; ++i) {
                memory.write8(table + i, attributeRegister(i));
            }
            memory.write8(table + paletteRegisterCount,
                          attributeRegister(AttributeController::overscanColourIndex));
            break;
        default:
            break;
    }
}

void VideoBios::dacRegisters(Registers& registers) {
    const Linear table = farPointer(registers.es, registers.dx);
    switch (registers.al()) {
        case paletteFunctions::setDacRegister:  // BX register, DH red, CH green, CL blue
            machine_.outb(Dac::writeIndexPort, registers.bl());
            machine_.outb(Dac::dataPort, registers.dh());
            machine_.outb(Dac::dataPort, registers.ch());
            machine_.outb(Dac::dataPort, registers.cl());
            break;
        case paletteFunctions::setDacBlock:  // BX first register, CX count, ES:DX red, green, blue
                                             // triples
            setDacBlock(registers.bl(), registers.cx, table);
            break;
        case paletteFunctions::readDacRegister:  // BX register: DH red, CH green, CL blue
            machine_.outb(Dac::readIndexPort, registers.bl());
            registers.setDh(machine_.inb(Dac::dataPort));
            registers.setCh(machine_.inb(Dac::dataPort));
            registers.setCl(machine_.inb(Dac::dataPort));
            break;
        case paletteFunctions::readDacBlock:  // BX first register, CX count: ES:DX receives the
                                              // triples
            readDacBlock(registers.bl(), registers.cx, table);
            break;
        default:
            break;
    }
}

// A status read puts the attribute flip-flop on the index; the index is written with the
// screen off, the value follows, and the screen is switched on again.
void VideoBios::setAttributeRegister(std::uint8_t index, std::uint8_t value) {
    machine_.inb(statusPort());
    machine_.outb(AttributeController::indexDataPort, index);
    machine_.outb(AttributeController::indexDataPort, value);
    machine_.outb(AttributeController::indexDataPort, attributeScreenOn);
}

std::uint8_t VideoBios::attributeRegister(std::uint8_t index) {
    machine_.inb(statusPort());
    machine_.outb(AttributeController::indexDataPort, index);
    const std::uint8_t value = machine_.inb(AttributeController::dataReadPort);
    machine_.inb(statusPort());
    machine_.outb(AttributeController::indexDataPort, attributeScreenOn);
    return value;
}

void VideoBios::setBlinking(std::uint8_t blink) {
    const std::uint8_t control = attributeRegister(AttributeController::modeControlIndex);
    const std::uint8_t cga = dataArea_.byte(bda::modeControl);
    if (blink != 0) {
        setAttributeRegister(AttributeController::modeControlIndex, control | blinkBit);
        dataArea_.setByte(bda::modeControl, cga | cgaBlinkBit);
    } else {
        setAttributeRegister(AttributeController::modeControlIndex, control & ~blinkBit);
        dataArea_.setByte(bda::modeControl, cga & ~cgaBlinkBit);
    }
}

// The DAC's index moves on by itself after each third access, as for a program's own loop.
void VideoBios::setDacBlock(std::uint8_t first, std::uint16_t count, Linear table) {
    const MemoryBus& memory = machine_.memory();
    machine_.outb(Dac::writeIndexPort, first);
    for (Linear i = 0; i < Linear{count} * 3; ++i)
        machine_.outb(Dac::dataPort, memory.read8(table + i));
}

void VideoBios::readDacBlock(std::uint8_t first, std::uint16_t count, Linear table) {
    MemoryBus& memory = machine_.memory();
    machine_.outb(Dac::readIndexPort, first);
    for (Linear i = 0; i < Linear{count} * 3; ++i)
        memory.write8(table + i, machine_.inb(Dac::dataPort));
}

}  // namespace pc
