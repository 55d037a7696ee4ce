// The console's output through DOS rather than on its text screen.

#include "console/dos_output.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/console_buffers.h"
#include "console/service_calls.h"
#include "pc/dos/dos_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace console {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::uint16_t standardErrorHandle = 2;

}  // namespace

void writeDirectOutput(pc::Machine& machine, std::string_view text) {
    for (const char character : text) {
        // Each character gets a register set of its own, so a call depends only on the AH and DL
        // set here.
        pc::Registers output;
        output.setAh(pc::dosFunctions::directConsole);
        output.setDl(static_cast<std::uint8_t>(character));
        callDos(machine, output);
    }
}

// Written in pieces that the buffer takes.
void writeStandardErrorLine(pc::Machine& machine, std::string_view line) {
    // The line end is joined on before the splitting, so an empty line still sends two bytes, and
    // CR LF may fall in a later piece than the text.
    const std::string bytes = std::string(line) + std::string(lineEnd);
    pc::MemoryBus& memory = machine.memory();
    for (std::size_t done = 0; done < bytes.size();) {
        // From offset 0100h, a full piece of FF00h bytes ends exactly at FFFFh, so the 16-bit
        // offset never wraps onto the input byte and palette table lower in the segment, and the
        // length fits CX. With its line end, a line of 70000 bytes goes out as 65280 and then
        // 4722.
        const std::size_t piece =
            std::min<std::size_t>(bytes.size() - done, buffers::outputLineBytes);
        for (std::size_t i = 0; i < piece; ++i) {
            memory.write8(buffers::segment, static_cast<std::uint16_t>(buffers::outputLine + i),
                          static_cast<std::uint8_t>(bytes[done + i]));
        }
        pc::Registers write;
        write.setAh(pc::dosFunctions::writeFile);
        write.bx = standardErrorHandle;
        write.cx = static_cast<std::uint16_t>(piece);
        write.ds = buffers::segment;
        write.dx = buffers::outputLine;
        callDos(machine, write);
        done += piece;
    }
}

}  // namespace console
