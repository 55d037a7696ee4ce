#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/port_handler.h"

namespace pc {

// The machine's I/O address space: each port answered by the device that connected it. A port
// that no device holds reads FFh, the bus left floating, and a write to it is lost.
class IoPorts {
  public:
    // The PC's devices decode ten address lines; no device of this machine sits above them.
    static constexpr std::size_t decodedPorts = 0x400;
    static constexpr std::uint8_t floatingBus = 0xFF;

    // The ports first to last, both included, go to the handler. A port that another device
    // holds already, or one past the decoded range, is a fault in the machine's making.
    void connect(std::uint16_t first, std::uint16_t last, PortHandler& handler);

    std::uint8_t read(std::uint16_t port) const {
        PortHandler* const handler = handlerAt(port);
        return handler ? handler->portRead(port) : floatingBus;
    }
    void write(std::uint16_t port, std::uint8_t value) const {
        if (PortHandler* const handler = handlerAt(port)) handler->portWrite(port, value);
    }

  private:
    PortHandler* handlerAt(std::uint16_t port) const {
        return port < decodedPorts ? handlers_[port] : nullptr;
    }

    std::array<PortHandler*, decodedPorts> handlers_{};
};

}  // namespace pc
