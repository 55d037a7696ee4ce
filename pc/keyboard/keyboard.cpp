#include "pc/keyboard/keyboard.h"

#include "pc/bios/bios_data_area.h"
#include "pc/interrupt_vectors.h"
#include "pc/io_ports.h"
#include "pc/keyboard/keyboard_flags.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace pc {

namespace {

constexpr std::uint16_t dataPort = 0x60;
constexpr std::uint16_t statusPort = 0x64;
// Status port bits: the controller passed its self-test and the keyboard is not inhibited.
constexpr std::uint8_t statusIdle = 0x14;
constexpr std::uint8_t statusOutputFull = 0x01;

}  // namespace

Keyboard::Keyboard(Machine& machine) : machine_(machine), buffer_(machine.memory()) {}

void Keyboard::connectPorts(IoPorts& ports) {
    ports.connect(dataPort, dataPort, *this);
    ports.connect(statusPort, statusPort, *this);
}

void Keyboard::powerOn() {
    buffer_.reset();
    write(bda::keyboardFlags, 0);
    write(bda::keyboardFlags2, 0);
    write(bda::altKeypadEntry, 0);
    write(bda::keyboardFlags3, keyboardMode::enhanced);
    write(bda::breakFlag, 0);
}

void Keyboard::receive(std::uint8_t scanCode) {
    // The controller holds one byte until its interrupt has been served, so a second byte
    // from another thread waits rather than overwrite the first.
    auto interruptsOff = machine_.interrupts().disable();
    data_.store(scanCode, std::memory_order_relaxed);
    outputFull_.store(true, std::memory_order_relaxed);
    machine_.hardwareInterrupt(vectors::keyboardHardware);
}

std::uint8_t Keyboard::portRead(std::uint16_t port) {
    if (port == dataPort) {
        outputFull_.store(false, std::memory_order_relaxed);
        return data_.load(std::memory_order_relaxed);
    }
    if (port == statusPort) {
        const bool full = outputFull_.load(std::memory_order_relaxed);
        return static_cast<std::uint8_t>(statusIdle | (full ? statusOutputFull : 0));
    }
    return 0xFF;
}

std::uint8_t Keyboard::read(std::uint16_t field) const {
    return machine_.memory().read8(bda::at(field));
}

void Keyboard::write(std::uint16_t field, std::uint8_t value) {
    machine_.memory().write8(bda::at(field), value);
}

}  // namespace pc
