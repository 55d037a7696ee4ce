/*
 * Turns SDL key positions into the bytes a PC keyboard sends for them. One constant table pairs
 * each supported position with a make code and a block; pcKeyAt searches it, and scanCodeBytes
 * builds the bytes from the row found, adding the prefix and the break bit where they apply. Pause
 * stands outside the table and has two fixed sequences, chosen by the Ctrl state. Nothing is
 * remembered between calls, so they may come in any order, and a key without a row gives an empty
 * result rather than an error.
 */
#include "host/window/window_keys.h"

#include <array>

namespace host {

namespace {

// Sets apart keys that share a make code: Enter is 1Ch in the main block, and the keypad's Enter
// is E0h 1Ch.
constexpr std::uint8_t greyPrefix = 0xE0;
// Opens both halves of the Pause sequence; no row of the table can ask for it.
constexpr std::uint8_t pausePrefix = 0xE1;
// ORed into a make code to give the break code: 1Eh for A going down becomes 9Eh when it goes up.
constexpr std::uint8_t breakBit = 0x80;

// One row of the table. A scancode belongs in one row, since the search stops at the first match,
// but two scancodes may share a key: backslash and the non-US hash key both give 2Bh in the main
// block.
struct KeyPlace {
    SDL_Scancode scancode;
    // The make code is held without prefix or break bit and must stay below 80h: with the top bit
    // already set, press and release would come out as the same byte.
    PcKey key;
};

using enum KeyBlock;

// clang-format off
constexpr auto keyPlaces = std::to_array<KeyPlace>({
    {SDL_SCANCODE_ESCAPE,       {0x01, main}},
    {SDL_SCANCODE_1,            {0x02, main}},
    {SDL_SCANCODE_2,            {0x03, main}},
    {SDL_SCANCODE_3,            {0x04, main}},
    {SDL_SCANCODE_4,            {0x05, main}},
    {SDL_SCANCODE_5,            {0x06, main}},
    {SDL_SCANCODE_6,            {0x07, main}},
    {SDL_SCANCODE_7,            {0x08, main}},
    {SDL_SCANCODE_8,            {0x09, main}},
    {SDL_SCANCODE_9,            {0x0A, main}},
    {SDL_SCANCODE_0,            {0x0B, main}},
    {SDL_SCANCODE_MINUS,        {0x0C, main}},
    {SDL_SCANCODE_EQUALS,       {0x0D, main}},
    {SDL_SCANCODE_BACKSPACE,    {0x0E, main}},
    {SDL_SCANCODE_TAB,          {0x0F, main}},
    {SDL_SCANCODE_Q,            {0x10, main}},
    {SDL_SCANCODE_W,            {0x11, main}},
    {SDL_SCANCODE_E,            {0x12, main}},
    {SDL_SCANCODE_R,            {0x13, main}},
    {SDL_SCANCODE_T,            {0x14, main}},
    {SDL_SCANCODE_Y,            {0x15, main}},
    {SDL_SCANCODE_U,            {0x16, main}},
    {SDL_SCANCODE_I,            {0x17, main}},
    {SDL_SCANCODE_O,            {0x18, main}},
    {SDL_SCANCODE_P,            {0x19, main}},
    {SDL_SCANCODE_LEFTBRACKET,  {0x1A, main}},
    {SDL_SCANCODE_RIGHTBRACKET, {0x1B, main}},
    {SDL_SCANCODE_RETURN,       {0x1C, main}},
    {SDL_SCANCODE_LCTRL,        {0x1D, main}},
    {SDL_SCANCODE_A,            {0x1E, main}},
    {SDL_SCANCODE_S,            {0x1F, main}},
    {SDL_SCANCODE_D,            {0x20, main}},
    {SDL_SCANCODE_F,            {0x21, main}},
    {SDL_SCANCODE_G,            {0x22, main}},
    {SDL_SCANCODE_H,            {0x23, main}},
    {SDL_SCANCODE_J,            {0x24, main}},
    {SDL_SCANCODE_K,            {0x25, main}},
    {SDL_SCANCODE_L,            {0x26, main}},
    {SDL_SCANCODE_SEMICOLON,    {0x27, main}},
    {SDL_SCANCODE_APOSTROPHE,   {0x28, main}},
    {SDL_SCANCODE_GRAVE,        {0x29, main}},
    {SDL_SCANCODE_LSHIFT,       {0x2A, main}},
    {SDL_SCANCODE_BACKSLASH,    {0x2B, main}},
    {SDL_SCANCODE_NONUSHASH,    {0x2B, main}},
    {SDL_SCANCODE_Z,            {0x2C, main}},
    {SDL_SCANCODE_X,            {0x2D, main}},
    {SDL_SCANCODE_C,            {0x2E, main}},
    {SDL_SCANCODE_V,            {0x2F, main}},
    {SDL_SCANCODE_B,            {0x30, main}},
    {SDL_SCANCODE_N,            {0x31, main}},
    {SDL_SCANCODE_M,            {0x32, main}},
    {SDL_SCANCODE_COMMA,        {0x33, main}},
    {SDL_SCANCODE_PERIOD,       {0x34, main}},
    {SDL_SCANCODE_SLASH,        {0x35, main}},
    {SDL_SCANCODE_RSHIFT,       {0x36, main}},
    {SDL_SCANCODE_KP_MULTIPLY,  {0x37, main}},
    {SDL_SCANCODE_LALT,         {0x38, main}},
    {SDL_SCANCODE_SPACE,        {0x39, main}},
    {SDL_SCANCODE_CAPSLOCK,     {0x3A, main}},
    {SDL_SCANCODE_F1,           {0x3B, main}},
    {SDL_SCANCODE_F2,           {0x3C, main}},
    {SDL_SCANCODE_F3,           {0x3D, main}},
    {SDL_SCANCODE_F4,           {0x3E, main}},
    {SDL_SCANCODE_F5,           {0x3F, main}},
    {SDL_SCANCODE_F6,           {0x40, main}},
    {SDL_SCANCODE_F7,           {0x41, main}},
    {SDL_SCANCODE_F8,           {0x42, main}},
    {SDL_SCANCODE_F9,           {0x43, main}},
    {SDL_SCANCODE_F10,          {0x44, main}},
    {SDL_SCANCODE_NUMLOCKCLEAR, {0x45, main}},
    {SDL_SCANCODE_SCROLLLOCK,   {0x46, main}},
    {SDL_SCANCODE_KP_7,         {0x47, main}},
    {SDL_SCANCODE_KP_8,         {0x48, main}},
    {SDL_SCANCODE_KP_9,         {0x49, main}},
    {SDL_SCANCODE_KP_MINUS,     {0x4A, main}},
    {SDL_SCANCODE_KP_4,         {0x4B, main}},
    {SDL_SCANCODE_KP_5,         {0x4C, main}},
    {SDL_SCANCODE_KP_6,         {0x4D, main}},
    {SDL_SCANCODE_KP_PLUS,      {0x4E, main}},
    {SDL_SCANCODE_KP_1,         {0x4F, main}},
    {SDL_SCANCODE_KP_2,         {0x50, main}},
    {SDL_SCANCODE_KP_3,         {0x51, main}},
    {SDL_SCANCODE_KP_0,         {0x52, main}},
    {SDL_SCANCODE_KP_PERIOD,    {0x53, main}},
    {SDL_SCANCODE_NONUSBACKSLASH, {0x56, main}},
    {SDL_SCANCODE_F11,          {0x57, main}},
    {SDL_SCANCODE_F12,          {0x58, main}},
    {SDL_SCANCODE_KP_ENTER,     {0x1C, grey}},
    {SDL_SCANCODE_RCTRL,        {0x1D, grey}},
    {SDL_SCANCODE_KP_DIVIDE,    {0x35, grey}},
    {SDL_SCANCODE_RALT,         {0x38, grey}},
    {SDL_SCANCODE_HOME,         {0x47, grey}},
    {SDL_SCANCODE_UP,           {0x48, grey}},
    {SDL_SCANCODE_PAGEUP,       {0x49, grey}},
    {SDL_SCANCODE_LEFT,         {0x4B, grey}},
    {SDL_SCANCODE_RIGHT,        {0x4D, grey}},
    {SDL_SCANCODE_END,          {0x4F, grey}},
    {SDL_SCANCODE_DOWN,         {0x50, grey}},
    {SDL_SCANCODE_PAGEDOWN,     {0x51, grey}},
    {SDL_SCANCODE_INSERT,       {0x52, grey}},
    {SDL_SCANCODE_DELETE,       {0x53, grey}},
    {SDL_SCANCODE_LGUI,         {0x5B, grey}},
    {SDL_SCANCODE_RGUI,         {0x5C, grey}},
    {SDL_SCANCODE_APPLICATION,  {0x5D, grey}},
});
// The second half is the first with the break bit set (1Dh to 9Dh, 45h to C5h), so one press
// carries both make and break and leaves nothing for the release to send.
constexpr std::array<std::uint8_t, 6> pauseBytes{pausePrefix, 0x1D, 0x45, pausePrefix, 0x9D, 0xC5};
constexpr std::array<std::uint8_t, 4> ctrlBreakBytes{greyPrefix, 0x46, greyPrefix, 0xC6};
// clang-format on

}  // namespace

// A linear search from the top of the table. Pause has no row and gives nullopt here, although
// scanCodeBytes does have bytes for it.
std::optional<PcKey> pcKeyAt(SDL_Scancode scancode) {
    for (const KeyPlace& place : keyPlaces) {
        if (place.scancode == scancode) return place.key;
    }
    return std::nullopt;
}

// The Ctrl state counts for Pause alone, which is why WindowKeyFilter can pass released for
// modifiers and for releases.
std::vector<std::uint8_t> scanCodeBytes(SDL_Scancode scancode, KeyEdge edge, CtrlState ctrl) {
    if (scancode == SDL_SCANCODE_PAUSE) {
        // Tested before Ctrl, so that a release is empty whichever Ctrl state comes with it.
        if (edge == KeyEdge::release) return {};
        if (ctrl == CtrlState::held) return {ctrlBreakBytes.begin(), ctrlBreakBytes.end()};
        return {pauseBytes.begin(), pauseBytes.end()};
    }
    const std::optional<PcKey> key = pcKeyAt(scancode);
    // WindowKeyFilter appends what it gets, so a key without a row simply adds no bytes.
    if (!key) return {};
    std::vector<std::uint8_t> bytes;
    // The prefix goes out on both edges: Up sends E0h 48h going down and E0h C8h going up.
    if (key->block == KeyBlock::grey) bytes.push_back(greyPrefix);
    // The OR is done in int; the cast brings the result back to one byte.
    const auto released = static_cast<std::uint8_t>(key->makeCode | breakBit);
    bytes.push_back(edge == KeyEdge::press ? key->makeCode : released);
    return bytes;
}

}  // namespace host
