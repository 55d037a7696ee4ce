#pragma once

#include <array>
#include <cstdint>

namespace display {

// One CRT controller register and the value that the 360×480 mode gives it.
struct CrtcSetting {
    std::uint8_t index = 0;
    std::uint8_t value = 0;
};

// The CRT controller registers of the 360×480 mode, in the order they are written. With the
// overflow bits: 112 character clocks a line, 90 of them shown (360 pixels); 527 lines a
// frame, 480 shown; blanking from line 1E7h, retrace from 1EAh; one scan line a pixel row;
// byte addressing with 90 bytes a row. Register 11h comes after 00h-07h, so that its value
// sets the protect bit again only once they have been written.
inline constexpr std::array<CrtcSetting, 17> tallModeRegisters{{
    {0x00, 0x6B},  // Horizontal Total
    {0x01, 0x59},  // Horizontal Display End
    {0x02, 0x5A},  // Start Horizontal Blanking
    {0x03, 0x8E},  // End Horizontal Blanking
    {0x04, 0x5E},  // Start Horizontal Retrace
    {0x05, 0x8A},  // End Horizontal Retrace
    {0x06, 0x0D},  // Vertical Total
    {0x07, 0x3E},  // Overflow
    {0x09, 0x40},  // Maximum Scan Line
    {0x10, 0xEA},  // Vertical Retrace Start
    {0x11, 0xAC},  // Vertical Retrace End
    {0x12, 0xDF},  // Vertical Display End
    {0x13, 0x2D},  // Offset
    {0x14, 0x00},  // Underline Location
    {0x15, 0xE7},  // Start Vertical Blanking
    {0x16, 0x06},  // End Vertical Blanking
    {0x17, 0xE3},  // CRTC Mode Control
}};

// Miscellaneous Output for the mode: CRT controller at 3D4h/3D5h, video memory on, the
// 28.322 MHz clock, odd/even page bit 1, both syncs negative (the polarity for 480 lines).
inline constexpr std::uint8_t tallMiscOutput = 0xE7;

}  // namespace display
