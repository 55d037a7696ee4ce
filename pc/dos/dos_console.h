#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pc/dos/redirected_input.h"
#include "pc/registers.h"

namespace pc {

class Machine;
struct DosOptions;

// The console device behind the standard handles and DOS's character functions. When the
// standard output is the console, output goes to the emulated screen through the BIOS
// teletype; when the standard input is, input comes from the BIOS keyboard. Otherwise both
// are the host's file descriptors, byte for byte.
class DosConsole {
  public:
    DosConsole(Machine& machine, const DosOptions& options);

    // 01h: input with echo; 06h: direct console output or, with DL = FFh, input without
    // waiting; 07h and 08h: input without echo; 0Ah: buffered line input at DS:DX; 0Bh: input
    // status; 0Ch: flush the type-ahead buffer, then the input function in AL.
    void readWithEcho(Registers& registers);
    void directConsole(Registers& registers);
    std::uint8_t readCharacter();
    void readLine(Registers& registers);
    std::uint8_t inputStatus();
    void flushThenInput(Registers& registers);

    // Handle 1's bytes, and handle 0's: a typed line when the input is the console.
    void writeOutput(std::span<const std::uint8_t> bytes);
    std::size_t readInput(std::span<std::uint8_t> into);

  private:
    void output(std::uint8_t character);
    std::uint16_t takeKey();
    bool keyWaiting();
    std::optional<std::uint8_t> readInputByte();
    std::string editLine(std::size_t limit);

    Machine& machine_;
    const DosOptions& options_;
    RedirectedInput redirected_;
    // The scan code of an extended key, which the next input call returns after its 00h.
    std::optional<std::uint8_t> pendingScanCode_;
    // A redirected input's byte that function 0Bh read ahead to see whether there is one.
    std::optional<std::uint8_t> lookahead_;
    bool inputEnded_ = false;
    // The rest of a typed line that a read of handle 0 did not take.
    std::string typedLine_;
};

}  // namespace pc
