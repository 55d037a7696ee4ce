#pragma once

#include <cstdint>

namespace pc {

// A device on the I/O bus: what it answers at the ports that it connected, and what it does
// with a byte written there.
class PortHandler {
  public:
    virtual std::uint8_t portRead(std::uint16_t port) = 0;
    virtual void portWrite(std::uint16_t port, std::uint8_t value) = 0;

  protected:
    ~PortHandler() = default;
};

}  // namespace pc
