#pragma once

#include <cstdint>

namespace pc {

// Shift flags, 0040:0017h: what int 16h function 02h reports.
namespace shiftFlags {
constexpr std::uint8_t rightShift = 0x01;
constexpr std::uint8_t leftShift = 0x02;
constexpr std::uint8_t ctrl = 0x04;  // either Ctrl key
constexpr std::uint8_t alt = 0x08;   // either Alt key
constexpr std::uint8_t scrollLock = 0x10;
constexpr std::uint8_t numLock = 0x20;
constexpr std::uint8_t capsLock = 0x40;
constexpr std::uint8_t insert = 0x80;
}  // namespace shiftFlags

// Keys held down, 0040:0018h.
namespace heldKeys {
constexpr std::uint8_t leftCtrl = 0x01;
constexpr std::uint8_t leftAlt = 0x02;
constexpr std::uint8_t sysReq = 0x04;
constexpr std::uint8_t scrollLock = 0x10;
constexpr std::uint8_t numLock = 0x20;
constexpr std::uint8_t capsLock = 0x40;
constexpr std::uint8_t insert = 0x80;
}  // namespace heldKeys

// The enhanced keyboard's state, 0040:0096h: the prefix just read and the right-hand keys.
namespace keyboardMode {
constexpr std::uint8_t lastE1 = 0x01;
constexpr std::uint8_t lastE0 = 0x02;
constexpr std::uint8_t rightCtrl = 0x04;
constexpr std::uint8_t rightAlt = 0x08;
constexpr std::uint8_t enhanced = 0x10;  // a 101/102-key keyboard is installed
}  // namespace keyboardMode

// Ctrl and Alt: the left key's bit in 0040:0018h, the right key's (after E0h) in 0040:0096h,
// and the shift flag in 0040:0017h that is set while either is down.
struct ModifierKeys {
    std::uint8_t leftHeld = 0;
    std::uint8_t rightHeld = 0;
    std::uint8_t either = 0;
};
constexpr ModifierKeys ctrlKeys{heldKeys::leftCtrl, keyboardMode::rightCtrl, shiftFlags::ctrl};
constexpr ModifierKeys altKeys{heldKeys::leftAlt, keyboardMode::rightAlt, shiftFlags::alt};

// The bytes of scan code set 1 that the keyboard interrupt treats apart from the keys.
namespace scanCodes {
constexpr std::uint8_t greyPrefix = 0xE0;
constexpr std::uint8_t pausePrefix = 0xE1;
constexpr std::uint8_t breakBit = 0x80;
constexpr std::uint8_t leftCtrl = 0x1D;  // right Ctrl after E0h
constexpr std::uint8_t leftShift = 0x2A;
constexpr std::uint8_t rightShift = 0x36;
constexpr std::uint8_t leftAlt = 0x38;  // right Alt after E0h
constexpr std::uint8_t capsLock = 0x3A;
constexpr std::uint8_t numLock = 0x45;     // also the last byte of Pause, E1h 1Dh 45h
constexpr std::uint8_t scrollLock = 0x46;  // Ctrl+Pause as Break after E0h
constexpr std::uint8_t insert = 0x52;
}  // namespace scanCodes

}  // namespace pc
