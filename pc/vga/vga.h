#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pc/clock.h"
#include "pc/graphics_window.h"
#include "pc/port_handler.h"
#include "pc/relaxed_byte.h"
#include "pc/vga/change_counter.h"
#include "pc/vga/vga_attribute.h"
#include "pc/vga/vga_dac.h"
#include "pc/vga/vga_graphics.h"
#include "pc/vga/vga_input_status.h"
#include "pc/vga/vga_misc_output.h"
#include "pc/vga/vga_sequencer.h"
#include "pc/zeroed_bytes.h"

namespace pc {

class CrtController;
class IoPorts;

// The VGA: four 64 KB planes behind the graphics window, its register groups and their ports.
// The planes are stored interleaved, byte 4·offset + plane, so that chained and unchained
// modes share one layout: a chain-4 write at window address a lands at byte a. (A VGA keeps it
// at offset a with the low two bits cleared; the scanout reads chained memory accordingly.)
// Every store into video memory or a register that shapes the picture is counted (changes()),
// so that a front end scans only when something may have changed. A store of the value already
// there counts too: comparing first would cost every pixel more than the count does.
class Vga final : public PortHandler, public GraphicsWindow {
  public:
    static constexpr std::size_t planeCount = 4;
    static constexpr std::size_t planeBytes = 0x10000;
    static constexpr std::uint16_t miscOutputWritePort = 0x3C2;
    static constexpr std::uint16_t miscOutputReadPort = 0x3CC;
    static constexpr std::uint16_t colourCrtcIndexPort = 0x3D4;
    static constexpr std::uint16_t monoCrtcIndexPort = 0x3B4;
    static constexpr std::uint16_t colourStatusPort = 0x3DA;
    static constexpr std::uint16_t monoStatusPort = 0x3BA;
    // The ports that the VGA answers, at the monochrome and the colour addresses alike.
    static constexpr std::uint16_t firstPort = 0x3B0;
    static constexpr std::uint16_t lastPort = 0x3DF;

    explicit Vga(StatusBit7 statusBit7 = StatusBit7::unused, const Clock& clock = hostClock());
    Vga(const Vga&) = delete;
    Vga& operator=(const Vga&) = delete;
    ~Vga();

    // Puts the VGA on the bus at its ports.
    void connectPorts(IoPorts& ports);

    // The DAC and the Sequencer are the ports that a running picture uses most (a palette
    // load, the Map Mask before every unchained pixel), so they are decided here, inline.
    void portWrite(std::uint16_t port, std::uint8_t value) override {
        switch (port) {
            case Dac::dataPort:
                dac_.writeData(value);
                return;
            case Dac::writeIndexPort:
                dac_.setWriteIndex(value);
                return;
            case Sequencer::indexPort:
                sequencer_.writeIndex(value);
                return;
            case Sequencer::dataPort:
                sequencer_.writeData(value);
                return;
            default:
                portWriteOther(port, value);
        }
    }
    std::uint8_t portRead(std::uint16_t port) override;

    // A CPU write into the 64 KB window at A000h: chain-4 picks the plane from the low address
    // bits, otherwise the write reaches every plane that the Map Mask enables.
    void windowWrite(std::uint32_t offset, std::uint8_t value) override {
        const std::uint8_t mask = sequencer_.mapMask();
        if (sequencer_.memoryMode().chain4) {
            if ((mask >> (offset & 3)) & 1) storePlaneByte(offset, value);
            return;
        }
        const std::uint32_t base = offset * planeCount;
        if (mask == 0x0F) {
            for (std::uint32_t plane = 0; plane < planeCount; ++plane) {
                storeRelaxed(planes_[planeIndex(base + plane)], value);
            }
        } else {
            for (std::uint32_t plane = 0; plane < planeCount; ++plane) {
                if ((mask >> plane) & 1) storeRelaxed(planes_[planeIndex(base + plane)], value);
            }
        }
        // One count for the write, however many planes it reaches.
        if (mask != 0) changes_.note();
    }
    // A CPU read from the window: chain-4 reads the addressed byte, otherwise the plane that
    // the Graphics Controller's Read Map Select names.
    std::uint8_t windowRead(std::uint32_t offset) const override {
        if (sequencer_.memoryMode().chain4) return planeByte(offset);
        return planeByte(offset * planeCount + graphics_.readMapSelect());
    }

    // Byte i of the interleaved planes: plane i mod 4, offset i / 4.
    std::uint8_t planeByte(std::uint32_t index) const {
        return loadRelaxed(planes_[planeIndex(index)]);
    }
    void storePlaneByte(std::uint32_t index, std::uint8_t value) {
        storeRelaxed(planes_[planeIndex(index)], value);
        changes_.note();
    }
    // What a store into the text memory at B0000h-BFFFFh notes: the machine keeps that memory
    // in its own, and it shows on the display as the planes do.
    ChangeCounter& textMemoryStores() { return changes_; }

    // The count of changes to what the display shows: video memory, the text memory, the
    // Miscellaneous Output, the Sequencer, CRT controller, Graphics Controller and Attribute
    // Controller registers, and the DAC. Each group counts its own and each count only grows,
    // so their sum moves whenever one of them does.
    std::uint64_t changes() const;

    Sequencer& sequencer() { return sequencer_; }
    const Sequencer& sequencer() const { return sequencer_; }
    // The CRT controller is held apart: only the mode set, the scanout and the timing look into
    // it, and a change to it rebuilds only those.
    CrtController& crtc() { return *crtc_; }
    const CrtController& crtc() const { return *crtc_; }
    GraphicsController& graphics() { return graphics_; }
    const GraphicsController& graphics() const { return graphics_; }
    AttributeController& attribute() { return attribute_; }
    const AttributeController& attribute() const { return attribute_; }
    Dac& dac() { return dac_; }
    const Dac& dac() const { return dac_; }

    std::uint8_t miscOutput() const { return miscOutput_.load(std::memory_order_relaxed); }
    void setMiscOutput(std::uint8_t value) {
        miscOutput_.store(value, std::memory_order_relaxed);
        changes_.note();
    }
    MiscellaneousOutput miscellaneousOutput() const { return MiscellaneousOutput(miscOutput()); }
    // Miscellaneous Output bit 0: the CRT controller and status port answer at 3Dxh, else 3Bxh.
    std::uint16_t crtcIndexPort() const {
        return miscellaneousOutput().colourAddresses ? colourCrtcIndexPort : monoCrtcIndexPort;
    }

  private:
    static constexpr std::uint32_t planeIndex(std::uint32_t index) {
        return index & (planeCount * planeBytes - 1);
    }
    void portWriteOther(std::uint16_t port, std::uint8_t value);
    std::uint8_t readInputStatus();

    Sequencer sequencer_;
    std::unique_ptr<CrtController> crtc_;
    GraphicsController graphics_;
    AttributeController attribute_;
    Dac dac_;
    std::atomic<std::uint8_t> miscOutput_{0x67};
    InputStatus inputStatus_;
    ZeroedBytes planes_{planeCount * planeBytes};
    // Video memory and the Miscellaneous Output; the register groups count their own.
    ChangeCounter changes_;
};

}  // namespace pc
