#pragma once

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/dos_critical.h"
#include "pc/dos/dos_host_calls.h"
#include "pc/dos/file_read_buffer.h"
#include "pc/linear_address.h"

namespace pc {

class DosConsole;
class Machine;
struct DosOptions;

// The handle functions of DOS over the host's files: open, create, close, read, write, seek
// and device information. Handles 0-4 are the standard devices (input, output, error,
// auxiliary, printer); files get the handles from 5 up, 20 handles in all as a program has
// them. Failures leave as DosFailure, with int 24h asked first for the critical ones.
class DosFiles {
  public:
    static constexpr std::size_t handleCount = 20;
    static constexpr std::uint16_t firstFileHandle = 5;

    DosFiles(Machine& machine, const DosOptions& options, DosConsole& console,
             CriticalErrors& criticalErrors);
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    // The standard handles as the program finds them at its start.
    void powerOn();
    void setHostCalls(HostFileCalls calls) { calls_ = std::move(calls); }

    // 3Dh: AL's bits 0-2 are the access (0 read, 1 write, 2 both); the sharing bits are taken.
    std::uint16_t open(std::string_view name, std::uint8_t mode);
    // 3Ch: CX the attributes. Unlike DOS, a file that exists all the same is opened, not emptied,
    // and for reading only when it is read-only.
    std::uint16_t create(std::string_view name, std::uint16_t attributes);
    void close(std::uint16_t handle);
    std::uint16_t read(std::uint16_t handle, Linear buffer, std::uint16_t count);
    std::uint16_t write(std::uint16_t handle, Linear buffer, std::uint16_t count);
    // 42h: from the start (0), the position (1) or the end (2); the new position, which never
    // goes past the last of 32 bits.
    std::uint32_t seek(std::uint16_t handle, std::uint8_t origin, std::uint32_t offset);
    // 44h/00h: the device information word.
    std::uint16_t deviceInformation(std::uint16_t handle) const;
    // A program's end closes the files it opened.
    void closeProgramFiles();
    // 0Dh: what the read buffers hold is forgotten, so that the next reads see the disk.
    void dropReadBuffers();

  private:
    enum class Kind : std::uint8_t {
        closed,
        standardInput,
        standardOutput,
        standardError,
        auxiliary,
        printer,
        file
    };
    enum class Access : std::uint8_t { read = 0, write = 1, readWrite = 2 };
    struct Handle {
        Kind kind = Kind::closed;
        int fd = -1;
        std::uint32_t position = 0;
        Access access = Access::read;
        // Opened for writing on a host file system that is mounted read-only: DOS opens a
        // file on a write-protected disk and reports the protection when a write comes.
        bool writeProtected = false;
        bool written = false;
        FileReadBuffer readBuffer{};
    };

    Handle& handleAt(std::uint16_t handle);
    const Handle& handleAt(std::uint16_t handle) const;
    std::uint16_t freeHandle() const;
    int openHostFile(const std::string& path, int flags, mode_t mode);
    int openCreatedMeanwhile(const std::string& path, Access& access);
    struct stat fileStatus(int fd, CriticalRequest request);
    std::uint16_t readFile(Handle& handle, Linear buffer, std::uint16_t count);
    std::size_t fillReadBuffer(Handle& handle);
    void deliver(Linear buffer, std::span<const std::uint8_t> bytes);
    std::uint16_t writeFile(Handle& handle, Linear buffer, std::uint16_t count);
    std::span<std::uint8_t> transferArea(Linear buffer, std::uint16_t count);
    template <class Call>
    std::optional<long long> hostCall(Call call, CriticalRequest request);

    Machine& machine_;
    const DosOptions& options_;
    DosConsole& console_;
    CriticalErrors& criticalErrors_;
    HostFileCalls calls_;
    std::array<Handle, handleCount> handles_{};
    // Where a transfer goes that the program's buffer cannot take directly.
    std::vector<std::uint8_t> bounce_;
};

}  // namespace pc
