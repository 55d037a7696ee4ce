#include "pc/vga.h"

namespace pc {

namespace {

// The display timing that the status port reflects: a line of 31.78 µs (the 25.175 MHz clock,
// 800 dots) and 449 lines a frame, about 70 frames a second, of which the last lines are the
// vertical retrace. Reads are only ever polled, so a clock is enough; nothing is scheduled.
constexpr std::chrono::nanoseconds linePeriod{31778};
constexpr std::int64_t linesPerFrame = 449;
constexpr std::int64_t visibleLines = 400;
constexpr std::int64_t retraceLines = 2;
constexpr std::chrono::nanoseconds visiblePartOfLine{25422};

}  // namespace

Vga::Vga(StatusBit7 statusBit7)
    : statusBit7_(statusBit7), poweredOn_(std::chrono::steady_clock::now()) {}

void Vga::portWriteOther(std::uint16_t port, std::uint8_t value) {
    const std::uint16_t crtcIndex = crtcIndexPort();
    if (port == crtcIndex) {
        crtc_.writeIndex(value);
        return;
    }
    if (port == crtcIndex + 1) {
        crtc_.writeData(value);
        return;
    }
    switch (port) {
        case AttributeController::indexDataPort:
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
    if (port == crtcIndex) return crtc_.readIndex();
    if (port == crtcIndex + 1) return crtc_.readData();
    if (port == crtcIndex + 6) return inputStatus();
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

// Input Status 1: bit 0 while the beam is outside the visible area, bit 3 during the vertical
// retrace, bit 7 as the adapter drives it. Reading it resets the attribute flip-flop.
std::uint8_t Vga::inputStatus() {
    attribute_.resetFlipFlop();
    const auto elapsed = std::chrono::steady_clock::now() - poweredOn_;
    const std::int64_t line = elapsed / linePeriod;
    const auto intoLine = elapsed % linePeriod;
    const std::int64_t lineOfFrame = line % linesPerFrame;
    const bool verticalRetrace =
        lineOfFrame >= visibleLines + 12 && lineOfFrame < visibleLines + 12 + retraceLines;
    const bool blank = lineOfFrame >= visibleLines || intoLine >= visiblePartOfLine;
    std::uint8_t status = 0;
    if (blank) status |= 0x01;
    if (verticalRetrace) status |= 0x08;
    if (statusBit7_ == StatusBit7::followsVerticalSync && !verticalRetrace) status |= 0x80;
    return status;
}

}  // namespace pc
