/*
 * Keeps a ring of key words wholly in the BIOS data area, with no copy here, so a change a program
 * makes to its head, tail or bounds counts from the next call. Storing moves only the tail,
 * dropping only the head.
 */
#include "pc/keyboard/keyboard_buffer.h"

#include "pc/bios/bios_data_area.h"

namespace pc {

void KeyboardBuffer::reset() {
    memory_.write16(bda::at(bda::keyboardBufferStart), bda::keyboardBuffer);
    memory_.write16(bda::at(bda::keyboardBufferLimit), bda::keyboardBufferEnd);
    // Comes last because flush reads the buffer's start back from the data area.
    flush();
}

bool KeyboardBuffer::store(std::uint16_t keyWord) {
    const std::uint16_t tail = memory_.read16(bda::at(bda::keyboardTail));
    const std::uint16_t after = next(tail);
    // One slot stays free, or full would look like empty: with head 1Eh and tail 3Ch, next wraps
    // at 3Eh to 1Eh and the word is refused.
    if (after == memory_.read16(bda::at(bda::keyboardHead))) return false;
    memory_.write16(bda::at(tail), keyWord);
    memory_.write16(bda::at(bda::keyboardTail), after);
    return true;
}

std::optional<std::uint16_t> KeyboardBuffer::peek() const {
    const std::uint16_t head = memory_.read16(bda::at(bda::keyboardHead));
    if (head == memory_.read16(bda::at(bda::keyboardTail))) return std::nullopt;
    return memory_.read16(bda::at(head));
}

void KeyboardBuffer::drop() {
    const std::uint16_t head = memory_.read16(bda::at(bda::keyboardHead));
    if (head == memory_.read16(bda::at(bda::keyboardTail))) return;
    memory_.write16(bda::at(bda::keyboardHead), next(head));
}

void KeyboardBuffer::flush() {
    const std::uint16_t start = memory_.read16(bda::at(bda::keyboardBufferStart));
    memory_.write16(bda::at(bda::keyboardHead), start);
    memory_.write16(bda::at(bda::keyboardTail), start);
}

std::uint16_t KeyboardBuffer::next(std::uint16_t offset) const {
    const auto after = static_cast<std::uint16_t>(offset + 2);
    if (after >= memory_.read16(bda::at(bda::keyboardBufferLimit))) {
        return memory_.read16(bda::at(bda::keyboardBufferStart));
    }
    return after;
}

}  // namespace pc
