#pragma once

#include <array>
#include <cstdint>

namespace pc {

enum class VideoModeKind { text, graphics256 };

// Which DAC contents a mode set loads.
enum class DacSet { colourText, monochromeText, default256 };

// Everything the BIOS needs to set one video mode: its geometry as the data area records it,
// and the standard VGA register values that it loads through the ports.
struct VideoMode {
    std::uint8_t number = 0;
    VideoModeKind kind = VideoModeKind::text;
    std::uint8_t columns = 0;
    std::uint8_t rows = 0;
    std::uint8_t characterHeight = 0;
    std::uint16_t pageBytes = 0;
    std::uint8_t pageCount = 0;
    // Where the CPU sees the mode's memory: B800h, B000h or A000h.
    std::uint16_t segment = 0;
    // The cursor shape that the data area records (start line high, end line low), in the
    // 8-line terms of the CGA and MDA, which the BIOS scales to the real character height.
    std::uint16_t cursorShape = 0;
    std::uint16_t colours = 0;  // 0 for monochrome
    // The CGA mode select register value that the data area keeps at 0065h.
    std::uint8_t cgaModeSelect = 0;
    DacSet dac = DacSet::colourText;

    std::uint8_t miscOutput = 0;               // Miscellaneous Output, port 3C2h
    std::array<std::uint8_t, 4> sequencer{};   // Sequencer 01h-04h (00h is the reset)
    std::array<std::uint8_t, 25> crtc{};       // CRT controller 00h-18h
    std::array<std::uint8_t, 9> graphics{};    // Graphics Controller 00h-08h
    std::array<std::uint8_t, 21> attribute{};  // Attribute Controller 00h-14h

    bool text() const { return kind == VideoModeKind::text; }
    std::uint16_t crtcBasePort() const { return (miscOutput & 1) ? 0x3D4 : 0x3B4; }
};

// The mode of that number (bit 7, "keep memory", already removed), or none when the BIOS
// does not know it.
const VideoMode* findVideoMode(std::uint8_t number);

}  // namespace pc
