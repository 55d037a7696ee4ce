/*
 * Assigns a run of ports to one device by pointer, so the handler must outlive the table's use of
 * it.
 */
#include "pc/io_ports.h"

#include <stdexcept>
#include <string>

namespace pc {

void IoPorts::connect(std::uint16_t first, std::uint16_t last, PortHandler& handler) {
    if (first > last || last >= decodedPorts) {
        throw std::out_of_range("I/O ports " + std::to_string(first) + "-" + std::to_string(last) +
                                " are not a range of the decoded ports");
    }
    // The whole range is checked before any pointer is stored, so a clash throws with the table
    // unchanged.
    for (std::size_t port = first; port <= last; ++port) {
        if (handlers_[port] != nullptr) {
            throw std::logic_error("I/O port " + std::to_string(port) + " is connected already");
        }
    }
    for (std::size_t port = first; port <= last; ++port) handlers_[port] = &handler;
}

}  // namespace pc
