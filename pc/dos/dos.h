#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "pc/dos/dos_console.h"
#include "pc/dos/dos_critical.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_file_calls.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_host_calls.h"
#include "pc/dos/dos_options.h"
#include "pc/registers.h"

namespace pc {

class Machine;

// DOS, interrupt 21h, over the host's files in the current directory and its standard streams.
// A failing function sets the carry flag with the error code in AX and keeps the error for
// function 59h.
class Dos final : public DosFileCalls {
  public:
    Dos(Machine& machine, DosOptions options);
    void powerOn();
    void call(Registers& registers) override;
    std::span<std::uint8_t> dataBytes(std::uint16_t offset, std::size_t count) override;
    // The host calls behind the file functions, for tests and benchmarks.
    void setHostCalls(HostFileCalls calls) { files_.setHostCalls(std::move(calls)); }

  private:
    void dispatch(Registers& registers);
    std::string fileName(const Registers& registers) const;
    void seek(Registers& registers);
    void deviceControl(Registers& registers);
    void writeProgramSegmentPrefix();
    void version(Registers& registers) const;
    void breakChecking(Registers& registers);
    void extendedError(Registers& registers) const;
    [[noreturn]] void exitProgram(std::uint8_t status);

    Machine& machine_;
    DosOptions options_;
    ExtendedError lastError_;
    // BREAK=OFF, DOS's default: Ctrl-C is looked for during console input and output only.
    bool breakChecking_ = false;
    DosConsole console_;
    CriticalErrors criticalErrors_;
    DosFiles files_;
};

}  // namespace pc
