/*
 * Holds the cost table of each period machine and turns names and steps into Speed values. A Speed
 * is a pointer into that one constant array, or null for no limit, so comparing two speeds
 * compares pointers. Stepping slower or faster converts the pointer to an index, moves it by one
 * and converts it back, with the index just past the array standing for max.
 */
#include "pc/pace/machine_speed.h"

#include <algorithm>

namespace pc {

namespace {

constexpr std::size_t at(Cost kind) {
    return static_cast<std::size_t>(kind);
}

// cycles{dosCall, dosByte, videoBiosCall, keyboardCall, otherCall, portAccess, videoStore}
constexpr CostTable table(std::uint32_t dosCall, std::uint32_t dosByte, std::uint32_t videoBiosCall,
                          std::uint32_t keyboardCall, std::uint32_t otherCall,
                          std::uint32_t portAccess, std::uint32_t videoStore) {
    // Zeroed first: a Cost added without a line below would cost 0 cycles.
    CostTable cycles{};
    cycles[at(Cost::dosCall)] = dosCall;
    cycles[at(Cost::dosByte)] = dosByte;
    cycles[at(Cost::videoBiosCall)] = videoBiosCall;
    cycles[at(Cost::keyboardCall)] = keyboardCall;
    cycles[at(Cost::otherCall)] = otherCall;
    cycles[at(Cost::portAccess)] = portAccess;
    cycles[at(Cost::videoStore)] = videoStore;
    return cycles;
}

// The figures and how they were reached: pc/pace/README.md.
constexpr std::array<MachineSpeed, 4> machines{{
    {"8088", "IBM PC/XT class, 8088 at 4.77 MHz, no 8087, 8-bit VGA", 4'772'727,
     table(15'000, 90, 1'500, 1'800, 600, 220, 40)},
    {"286", "AT class, 80286 at 12 MHz, no 80287, 16-bit VGA", 12'000'000,
     table(8'500, 45, 900, 1'000, 350, 180, 16)},
    {"386", "80386DX at 33 MHz with an 80387, 16-bit VGA", 33'000'000,
     table(6'000, 25, 600, 900, 250, 300, 20)},
    {"486", "80486DX2 at 66 MHz, VESA local bus VGA", 66'000'000,
     table(4'800, 12, 350, 600, 150, 250, 8)},
}};

constexpr std::size_t defaultWatched = 2;  // the 386

// The steps from slowest to fastest: the machines, then max.
std::size_t stepOf(Speed speed) {
    if (speed.unlimited()) return machines.size();
    // Valid only for a pointer into machines; a copy of an entry held elsewhere would give a
    // meaningless index.
    return static_cast<std::size_t>(speed.machine - machines.data());
}

Speed atStep(std::size_t step) {
    // With four machines, step 3 is the 486 and step 4 gives the null machine, max.
    return step >= machines.size() ? Speed{} : Speed{&machines[step]};
}

}  // namespace

std::span<const MachineSpeed> periodMachines() {
    return machines;
}

std::string_view Speed::name() const {
    return unlimited() ? unlimitedSpeedName : machine->name;
}

Speed defaultWatchedSpeed() {
    return Speed{&machines[defaultWatched]};
}

std::optional<Speed> speedNamed(std::string_view name) {
    if (name == unlimitedSpeedName) return Speed{};
    const auto found = std::find_if(machines.begin(), machines.end(),
                                    [&](const MachineSpeed& m) { return m.name == name; });
    if (found == machines.end()) return std::nullopt;
    return Speed{&*found};
}

Speed slowerSpeed(Speed speed) {
    const std::size_t step = stepOf(speed);
    // The step is unsigned, so 0 - 1 would wrap to a huge value and turn the 8088 into max.
    return atStep(step == 0 ? 0 : step - 1);
}

Speed fasterSpeed(Speed speed) {
    // From the 486, 3 + 1 = 4 is max; from max, 5 is cut back to 4.
    return atStep(std::min(stepOf(speed) + 1, machines.size()));
}

}  // namespace pc
