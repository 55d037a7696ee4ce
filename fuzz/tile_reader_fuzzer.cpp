// The tile reader through the emulated DOS, on a tile file of the fuzz input's bytes (after the
// few bytes of a HostFailurePlan), read to its end as the passes read it. A run-time error is
// the program's fatal end and an expected outcome; any other way out, a sanitizer's report, a
// descriptor or DOS handle left open, or a reading that differs from the bytes' own where the
// host did not fail, is a finding.

#include <fcntl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/tiles/tile_file_name.h"
#include "core/tiles/tile_reader.h"
#include "fuzz/finding.h"
#include "fuzz/host_failure_plan.h"
#include "fuzz/tile_reference.h"
#include "fuzz/tile_run.h"
#include "fuzz/tile_workspace.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

using fuzz::HostFailurePlan;
using fuzz::TileReading;
using fuzz::TileWorkspace;

constexpr core::TileKey tile{30, 91};
constexpr std::uint8_t closeFile = 0x3E;
constexpr std::uint16_t firstFileHandle = 5;
constexpr std::uint16_t handleCount = 20;

using Run = fuzz::TileRun;

TileReading readToEnd(core::TileReader& reader) {
    TileReading reading;
    try {
        reader.openTile(tile);
        do {
            reading.samples.push_back(reader.nextSample());
        } while (!reader.atEnd());
        reader.closeTile();
    } catch (const errors::RunTimeError& error) {
        reading.error = error.number();
    }
    return reading;
}

bool closeThroughDos(pc::Machine& machine, std::uint16_t handle) {
    pc::Registers r;
    r.setAh(closeFile);
    r.bx = handle;
    machine.interrupt(0x21, r);
    return !r.carry;
}

// After a fatal error the program's end closes every file handle through DOS, failures
// ignored. After a normal end no handle may be open, and the first file handle tells: DOS
// gives out the lowest free one, and the reader opens no other file.
bool handleLeftOpen(pc::Machine& machine, const TileReading& reading) {
    if (!reading.error) return closeThroughDos(machine, firstFileHandle);
    for (std::uint16_t handle = firstFileHandle; handle < handleCount; ++handle) {
        closeThroughDos(machine, handle);
    }
    return false;
}

// Every descriptor that DOS opened is closed again once the program's files are: no other
// descriptor is opened while the reader runs, so a number that DOS reused is closed too.
bool allClosed(std::span<const int> descriptors) {
    return std::ranges::all_of(descriptors, [](int fd) { return ::fcntl(fd, F_GETFD) < 0; });
}

void putTile(TileWorkspace& workspace, const HostFailurePlan& plan, std::string_view content) {
    const std::string name = core::tileFileName(tile);
    if (plan.tileMissing) {
        workspace.removeTile(name);
        return;
    }
    workspace.putTile(name, content,
                      plan.tileReadOnly ? TileWorkspace::Permission::readOnly
                                        : TileWorkspace::Permission::readWrite);
}

void checkAgainstTheBytes(const Run& r, const HostFailurePlan& plan, std::string_view content,
                          const TileReading& reading) {
    if (!plan.transparent()) return;
    if (plan.tileMissing) {
        fuzz::check(reading == TileReading{{0}, std::nullopt},
                    "a missing tile did not read as one zero");
        fuzz::check(r.workspace.holdsEmptyTile(core::tileFileName(tile)),
                    "a missing tile was not created empty");
        return;
    }
    fuzz::check(reading == fuzz::expectedReading(content),
                "the reader's samples differ from the conversion of the tile's fields");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Run& r = fuzz::tileRun();
    const std::span<const std::uint8_t> input(data, size);
    const std::size_t headerSize = std::min(size, HostFailurePlan::bytes);
    HostFailurePlan plan = HostFailurePlan::decode(input.first(headerSize));
    const std::string_view content(reinterpret_cast<const char*>(data) + headerSize,
                                   size - headerSize);
    putTile(r.workspace, plan, content);

    r.machine.dos().setHostCalls(plan.calls());
    core::TileReader reader(r.machine.dos());
    const TileReading reading = readToEnd(reader);
    const bool leftOpen = handleLeftOpen(r.machine, reading);
    r.machine.dos().setHostCalls({});

    fuzz::check(!leftOpen, "a tile read to its end left a DOS handle open");
    fuzz::check(allClosed(plan.openedDescriptors()), "a host descriptor was left open");
    checkAgainstTheBytes(r, plan, content, reading);
    return 0;
}
