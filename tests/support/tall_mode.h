#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "pc/machine.h"

namespace testsupport {

// The 360 × 480 mode as a program programs it from the BIOS's mode 13h, written out here
// apart from the viewer's own table so that the tests hold that table to it: the CRT
// controller registers in the order they are written (11h after 00h-07h, so that its value
// sets the protect bit again only once they are written), and the Miscellaneous Output (the
// 28.322 MHz clock, both syncs negative for 480 lines).
inline constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 17> tallCrtcRegisters{{
    {0x00, 0x6B},
    {0x01, 0x59},
    {0x02, 0x5A},
    {0x03, 0x8E},
    {0x04, 0x5E},
    {0x05, 0x8A},
    {0x06, 0x0D},
    {0x07, 0x3E},
    {0x09, 0x40},
    {0x10, 0xEA},
    {0x11, 0xAC},
    {0x12, 0xDF},
    {0x13, 0x2D},
    {0x14, 0x00},
    {0x15, 0xE7},
    {0x16, 0x06},
    {0x17, 0xE3},
}};
inline constexpr std::uint8_t tallMiscOutput = 0xE7;

// From mode 13h as the machine shows it: unchained planes, all planes on, the clock changed
// under a synchronous reset, the CRT controller's protect bit cleared, then its registers.
inline void enterTallModeFromMode13h(pc::Machine& machine) {
    machine.outw(0x3C4, 0x0604);
    machine.outw(0x3C4, 0x0F02);
    machine.outw(0x3C4, 0x0100);
    machine.outb(0x3C2, tallMiscOutput);
    machine.outw(0x3C4, 0x0300);
    machine.outb(0x3D4, 0x11);
    machine.outb(0x3D5, static_cast<std::uint8_t>(machine.inb(0x3D5) & 0x7F));
    for (const auto& [index, value] : tallCrtcRegisters) {
        machine.outw(0x3D4, static_cast<std::uint16_t>(index | value << 8));
    }
}

}  // namespace testsupport
