/*
 * Routes CPU port accesses to the register groups of the VGA and adds up their change counts.
 * Writes arrive through the inline portWrite in the header, which settles the busiest ports and
 * passes the rest to portWriteOther; reads all go through portRead. Both work out the CRT
 * controller's address afresh on each access, since the Miscellaneous Output can move it.
 */
#include "pc/vga/vga.h"

#include "pc/io_ports.h"
#include "pc/vga/vga_crtc.h"

namespace pc {

void Vga::connectPorts(IoPorts& ports) {
    ports.connect(firstPort, lastPort, *this);
}

Vga::Vga(StatusBit7 statusBit7, const Clock& clock)
    : crtc_(std::make_unique<CrtController>()), inputStatus_(statusBit7, clock) {}

// Defined here because the header only forward-declares CrtController, and unique_ptr needs the
// complete type to delete it.
Vga::~Vga() = default;

std::uint64_t Vga::changes() const {
    return changes_.count() + sequencer_.changes() + crtc_->changes() + graphics_.changes() +
           attribute_.changes() + dac_.changes();
}

void Vga::portWriteOther(std::uint16_t port, std::uint8_t value) {
    // With Miscellaneous Output 67h, bit 0 is set, so 3D4h and 3D5h reach the CRT controller while
    // 3B4h and 3B5h fall through to the default.
    const std::uint16_t crtcIndex = crtcIndexPort();
    if (port == crtcIndex) {
        crtc_->writeIndex(value);
        return;
    }
    if (port == crtcIndex + 1) {
        crtc_->writeData(value);
        return;
    }
    switch (port) {
        case AttributeController::indexDataPort:
            // Index or data, depending on the flip-flop that readInputStatus resets.
            attribute_.write(value);
            break;
        case miscOutputWritePort:
            setMiscOutput(value);
            break;
        case Dac::pixelMaskPort:
            dac_.setPixelMask(value);
            break;
        case Dac::readIndexPort:
            dac_.setReadIndex(value);
            break;
        case GraphicsController::indexPort:
            graphics_.writeIndex(value);
            break;
        case GraphicsController::dataPort:
            graphics_.writeData(value);
            break;
        default:
            break;  // Ports of the other address set, or none of the VGA's: the write is lost.
    }
}

std::uint8_t Vga::portRead(std::uint16_t port) {
    const std::uint16_t crtcIndex = crtcIndexPort();
    if (port == crtcIndex) return crtc_->readIndex();
    if (port == crtcIndex + 1) return crtc_->readData();
    // The status port lies six above the index in either set: 3D4h + 6 = 3DAh, 3B4h + 6 = 3BAh.
    if (port == crtcIndex + 6) return readInputStatus();
    switch (port) {
        case AttributeController::indexDataPort:
            return attribute_.readIndex();
        case AttributeController::dataReadPort:
            return attribute_.readData();
        case miscOutputReadPort:
            return miscOutput();
        case Sequencer::indexPort:
            return sequencer_.readIndex();
        case Sequencer::dataPort:
            return sequencer_.readData();
        case Dac::pixelMaskPort:
            return dac_.pixelMask();
        case Dac::readIndexPort:
            // Reading this port yields the DAC state, not the index last written to it.
            return dac_.state();
        case Dac::writeIndexPort:
            return dac_.writeIndex();
        case Dac::dataPort:
            return dac_.readData();
        case GraphicsController::indexPort:
            return graphics_.readIndex();
        case GraphicsController::dataPort:
            return graphics_.readData();
        default:
            return 0xFF;  // Nothing drives the bus.
    }
}

// Reading Input Status 1 also resets the attribute controller's index/data flip-flop.
std::uint8_t Vga::readInputStatus() {
    // After an odd number of writes to 3C0h the next would be taken as data; this makes it an
    // index again.
    attribute_.resetFlipFlop();
    return inputStatus_.read();
}

}  // namespace pc
