#pragma once

#include <cstdint>

namespace pc {

// The master clock that the Miscellaneous Output selects: the two crystals of the VGA, or a
// clock from the feature connector (and a setting that IBM reserves), which the card lacks.
enum class ClockSelect : std::uint8_t {
    clock25MHz = 0,
    clock28MHz = 1,
    external = 2,
    reserved = 3
};

// Miscellaneous Output, written at port 3C2h and read at 3CCh.
struct MiscellaneousOutput {
    bool colourAddresses = false;  // bit 0: CRT controller and status at 3Dxh, else 3Bxh
    bool ramEnabled = false;       // bit 1: the CPU reaches video memory
    ClockSelect clock = ClockSelect::clock25MHz;  // bits 2-3
    bool oddEvenPageHigh = false;                 // bit 5: the odd/even page select
    bool horizontalSyncNegative = false;          // bit 6
    bool verticalSyncNegative = false;            // bit 7

    constexpr explicit MiscellaneousOutput(std::uint8_t value)
        : colourAddresses(value & 0x01),
          ramEnabled(value & 0x02),
          clock(static_cast<ClockSelect>((value >> 2) & 0x03)),
          oddEvenPageHigh(value & 0x20),
          horizontalSyncNegative(value & 0x40),
          verticalSyncNegative(value & 0x80) {}
};

}  // namespace pc
