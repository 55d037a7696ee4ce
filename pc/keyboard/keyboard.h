#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "pc/keyboard/keyboard_buffer.h"
#include "pc/port_handler.h"
#include "pc/registers.h"

namespace pc {

class IoPorts;
class Machine;
struct KeyWords;
struct ModifierKeys;

// The keyboard: the controller's data port 60h, the BIOS keyboard interrupt (vector 9) that
// turns make codes into entries of the type-ahead buffer in the BIOS data area, and the BIOS
// keyboard services, interrupt 16h. All of its state lives in the data area, as the BIOS keeps
// it, except the byte latched at port 60h.
class Keyboard final : public PortHandler {
  public:
    explicit Keyboard(Machine& machine);
    // Puts the controller on the bus at its data and status ports.
    void connectPorts(IoPorts& ports);
    void powerOn();

    // A byte from the keyboard (scan code set 1: make codes, break codes = make | 80h, the
    // E0h and E1h prefixes), called on a front end's thread. It is latched at port 60h and
    // raises vector 9, whose routine reads it from there.
    void receive(std::uint8_t scanCode);

    // The BIOS keyboard interrupt routine, vector 9.
    void interrupt(Registers& registers);
    // Interrupt 16h.
    void call(Registers& registers);
    // The controller's data port 60h (the last scan code) and status port 64h.
    std::uint8_t portRead(std::uint16_t port) override;
    // The controller's commands are not emulated: what is written to its ports is lost.
    void portWrite(std::uint16_t, std::uint8_t) override {}

  private:
    // Which words a reading function passes: 00h/01h know only the 84-key keyboard's.
    enum class KeyForm { standard, enhanced };
    // Whether a code came after the E0h prefix of the enhanced keyboard's separate keys.
    enum class Block { main, grey };
    enum class Edge { press, release };

    std::uint8_t read(std::uint16_t field) const;
    void write(std::uint16_t field, std::uint8_t value);

    void pauseSequence(std::uint8_t code);
    bool shiftKey(std::uint8_t make, Block block, Edge edge);
    void modifierKey(const ModifierKeys& keys, Block block, Edge edge);
    // Sets the flag in the data area field while the condition holds, clears it otherwise.
    void setFlagWhile(std::uint16_t field, std::uint8_t flag, bool condition);
    void lockKey(std::uint8_t lockFlag, std::uint8_t heldFlag, Edge edge);
    void endAltKeypadEntry();
    void pressKey(std::uint8_t make, Block block);
    std::uint16_t keyWord(const KeyWords& key) const;
    void toggleInsert(std::uint16_t word);
    void ctrlBreak();

    static std::optional<std::uint16_t> asSeenBy(std::uint16_t word, KeyForm form);
    std::uint16_t takeKey(KeyForm form);
    void peekKey(Registers& registers, KeyForm form);
    std::uint8_t extendedShiftFlags() const;

    Machine& machine_;
    KeyboardBuffer buffer_;
    std::atomic<std::uint8_t> data_{0};
    std::atomic<bool> outputFull_{false};
};

}  // namespace pc
