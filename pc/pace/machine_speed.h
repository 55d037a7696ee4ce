#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pc {

// What the program's accesses to the machine cost on a period PC, in processor cycles. Each
// figure is the whole cost of the access as the program meets it: the service or the bus cycle
// itself, and the work of the program's runtime library around it (the buffering of a file
// read, the conversion of what it delivers, the floating point in software where there is no
// coprocessor). The table's calibration is in pc/pace/README.md.
enum class Cost : std::uint8_t {
    dosCall,        // each INT 21h
    dosByte,        // each byte a DOS read or write moves between a file and memory
    videoBiosCall,  // each INT 10h
    keyboardCall,   // each INT 16h: the key poll
    otherCall,      // INT 1Ah and every other software interrupt
    portAccess,     // each IN or OUT
    videoStore,     // each store into video memory
};
inline constexpr std::size_t costKinds = 7;

using CostTable = std::array<std::uint32_t, costKinds>;

// A period machine: its name as FERU_SPEED takes it, what it is, its clock, and its costs.
struct MachineSpeed {
    std::string_view name;
    std::string_view description;
    std::uint32_t clockHz = 0;
    CostTable cycles{};

    std::uint32_t cost(Cost kind) const { return cycles[static_cast<std::size_t>(kind)]; }
};

// The period machines, slowest first.
std::span<const MachineSpeed> periodMachines();

// The pace of the machine: a period machine's, or as fast as the host allows (no machine).
struct Speed {
    const MachineSpeed* machine = nullptr;

    bool unlimited() const { return machine == nullptr; }
    // "max", or the machine's name.
    std::string_view name() const;
    bool operator==(const Speed&) const = default;
};

inline constexpr std::string_view unlimitedSpeedName = "max";

// The pace that the front ends showing the screen start at, so that the passes can be watched.
Speed defaultWatchedSpeed();

// The speed of that name, if any: "max" or a period machine's name.
std::optional<Speed> speedNamed(std::string_view name);

// One step slower or faster along max and the period machines; the same at either end.
Speed slowerSpeed(Speed speed);
Speed fasterSpeed(Speed speed);

}  // namespace pc
