#include "pc/dos/dos_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "pc/dos/dos.h"
#include "pc/dos/dos_console.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_names.h"
#include "pc/dos/file_position.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace pc {

namespace {

constexpr std::uint8_t accessBits = 0x07;
constexpr std::uint8_t lastAccessCode = 2;
// Attributes that no file can be created with: volume label and directory.
constexpr std::uint16_t notFileAttributes = 0x18;
constexpr std::uint16_t readOnlyAttribute = 0x01;
constexpr mode_t normalFileMode = 0666;
constexpr mode_t readOnlyFileMode = 0444;

// Function 44h/00h: a character device with console input and output (and fast output
// through int 29h) that is not at its end; another character device; a file on drive C:,
// with bit 6 set while nothing has been written to it.
constexpr std::uint16_t consoleDevice = 0x80D3;
constexpr std::uint16_t characterDevice = 0x80C0;
constexpr std::uint16_t fileOnDriveC = 0x0002;
constexpr std::uint16_t notWritten = 0x0040;

// Conventional memory after the interrupt vectors, the BIOS data area and DOS's own area,
// below the video memory: no front end reads there, so a transfer may go straight in.
constexpr Linear firstProgramAddress = 0x0600;
constexpr std::size_t largestTransfer = 0x10000;

constexpr CriticalRequest openRequest{Transfer::read, DiskArea::directory, Ignore::notAllowed};
constexpr CriticalRequest createRequest{Transfer::write, DiskArea::directory, Ignore::notAllowed};
constexpr CriticalRequest readRequest{Transfer::read, DiskArea::data, Ignore::allowed};
constexpr CriticalRequest writeRequest{Transfer::write, DiskArea::data, Ignore::allowed};

bool inProgramMemory(Linear buffer, std::uint16_t count) {
    return buffer >= firstProgramAddress && buffer + count <= MemoryBus::graphicsWindow;
}

// Kept on purpose: DOS keeps a file's length in 32 bits, so a host file of 4 GiB or more is one
// it cannot hold, and it refuses it at once as it refuses any file it may not open.
void refuseUnlessHoldable(const struct stat& status) {
    if (!holdableFileSize(status.st_size)) fail(DosError::accessDenied);
}

// A host descriptor that is closed unless it is handed on, so that no failure between an
// open and its handle, a throwing critical-error handler included, leaks it.
class UniqueFd {
  public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

}  // namespace

DosFiles::DosFiles(Machine& machine, const DosOptions& options, DosConsole& console,
                   CriticalErrors& criticalErrors)
    : machine_(machine),
      options_(options),
      console_(console),
      criticalErrors_(criticalErrors),
      bounce_(largestTransfer) {}

DosFiles::~DosFiles() {
    closeProgramFiles();
}

void DosFiles::powerOn() {
    closeProgramFiles();
    handles_[0].kind = Kind::standardInput;
    handles_[1].kind = Kind::standardOutput;
    handles_[2].kind = Kind::standardError;
    handles_[3].kind = Kind::auxiliary;
    handles_[4].kind = Kind::printer;
}

// Runs a host call; when it fails with an error that DOS treats as critical, asks the
// program's int 24h handler and retries, ignores (no result), ends the program or fails.
template <class Call>
std::optional<long long> DosFiles::hostCall(Call call, CriticalRequest request) {
    for (;;) {
        const long long result = call();
        if (result >= 0) return result;
        const int hostError = errno;
        if (hostError == EINTR) continue;
        const ExtendedError error = fromHostError(hostError);
        if (!error.criticalCode) throw DosFailure{error};
        switch (criticalErrors_.ask(error, request)) {
            case CriticalAnswer::retry:
                continue;
            case CriticalAnswer::ignore:
                return std::nullopt;
            case CriticalAnswer::abort:
                closeProgramFiles();
                throw ProgramExit{criticalAbortStatus};
            case CriticalAnswer::fail:
                throw DosFailure{error};
        }
    }
}

DosFiles::Handle& DosFiles::handleAt(std::uint16_t handle) {
    if (handle >= handleCount || handles_[handle].kind == Kind::closed) {
        fail(DosError::invalidHandle);
    }
    return handles_[handle];
}

const DosFiles::Handle& DosFiles::handleAt(std::uint16_t handle) const {
    return const_cast<DosFiles*>(this)->handleAt(handle);
}

std::uint16_t DosFiles::freeHandle() const {
    for (std::uint16_t handle = firstFileHandle; handle < handleCount; ++handle) {
        if (handles_[handle].kind == Kind::closed) return handle;
    }
    fail(DosError::tooManyOpenFiles);
}

// A FIFO, a device or a socket in a file's place is refused before it is opened, and opened
// without waiting should one come in meanwhile: opening it could wait for a writer for ever, or
// act on a device. What comes back is checked to be a regular file (fileStatus).
int DosFiles::openHostFile(const std::string& path, int flags, mode_t mode) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode)) {
        errno = EACCES;
        return -1;
    }
    const int fd = calls_.open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    // A FIFO without a reader, come in since.
    if (fd < 0 && errno == ENXIO) errno = EACCES;
    return fd;
}

// The opened file's status; anything but a regular file (a directory, or a FIFO or device that
// came in between the look and the opening) is refused.
struct stat DosFiles::fileStatus(int fd, CriticalRequest request) {
    struct stat status {};
    hostCall([&] { return static_cast<long long>(::fstat(fd, &status)); }, request);
    if (!S_ISREG(status.st_mode)) fail(DosError::accessDenied);
    return status;
}

// A read-only file (owner write permission clear, DOS's read-only attribute) opens for
// reading only, even for a host user who could write it; a directory opens for nothing, and
// neither does a file of 4 GiB or more, which DOS cannot hold.
std::uint16_t DosFiles::open(std::string_view name, std::uint8_t mode) {
    const auto accessCode = static_cast<std::uint8_t>(mode & accessBits);
    if (accessCode > lastAccessCode) fail(DosError::invalidAccessCode);
    const auto access = static_cast<Access>(accessCode);
    const std::uint16_t handle = freeHandle();
    const std::string path = hostPath(name);
    constexpr int hostAccess[] = {O_RDONLY, O_WRONLY, O_RDWR};
    Handle opened{Kind::file, -1, 0, access};
    const auto fd = hostCall(
        [&]() -> long long {
            int fd = openHostFile(path, hostAccess[accessCode], 0);
            if (fd < 0 && errno == EROFS && access != Access::read) {
                fd = openHostFile(path, O_RDONLY, 0);
                opened.writeProtected = fd >= 0;
            }
            return fd;
        },
        openRequest);
    UniqueFd guard(static_cast<int>(fd.value_or(-1)));
    const struct stat status = fileStatus(guard.get(), openRequest);
    if (access != Access::read && !(status.st_mode & S_IWUSR)) fail(DosError::accessDenied);
    refuseUnlessHoldable(status);
    opened.fd = guard.release();
    handles_[handle] = std::move(opened);
    return handle;
}

// Only ever makes a new file. A file of that name that is there all the same came in since the
// program found it missing (another program put it there): it is opened as it stands, never
// emptied, so that no host file loses its contents to a create, and for reading only when it
// is read-only. A symbolic link in the name's place is never followed to make a file where it
// points; one that leads to nothing is refused.
std::uint16_t DosFiles::create(std::string_view name, std::uint16_t attributes) {
    if (attributes & notFileAttributes) fail(DosError::accessDenied);
    const std::uint16_t handle = freeHandle();
    const std::string path = hostPath(name);
    const mode_t mode = (attributes & readOnlyAttribute) ? readOnlyFileMode : normalFileMode;
    bool existed = false;
    Access access = Access::readWrite;
    const auto fd = hostCall(
        [&] {
            int fd = openHostFile(path, O_RDWR | O_CREAT | O_EXCL, mode);
            existed = fd < 0 && errno == EEXIST;
            access = Access::readWrite;
            if (existed) fd = openCreatedMeanwhile(path, access);
            return static_cast<long long>(fd);
        },
        createRequest);
    UniqueFd guard(static_cast<int>(fd.value_or(-1)));
    if (guard.get() >= 0) {
        const struct stat status = fileStatus(guard.get(), createRequest);
        refuseUnlessHoldable(status);
        // The file it found is read-only to DOS, whoever the host user is; one it made itself
        // is written through its handle whatever its attributes, as on DOS.
        if (existed && !(status.st_mode & S_IWUSR)) access = Access::read;
    }
    handles_[handle] = Handle{Kind::file, guard.release(), 0, access};
    return handle;
}

// The file that another program made under the name first, as it left it. A strict umask
// leaves it read-only on the host: it is opened for reading only then, and its handle refuses
// writes as a read-only file's does, rather than the create failing because another won it.
int DosFiles::openCreatedMeanwhile(const std::string& path, Access& access) {
    int fd = openHostFile(path, O_RDWR, 0);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        fd = openHostFile(path, O_RDONLY, 0);
        access = Access::read;
    }
    // A link to nothing, or a file gone again.
    if (fd < 0 && errno == ENOENT) errno = EACCES;
    return fd;
}

void DosFiles::close(std::uint16_t handle) {
    Handle& closing = handleAt(handle);
    if (closing.kind == Kind::file) ::close(closing.fd);
    closing = Handle{};
}

void DosFiles::closeProgramFiles() {
    for (Handle& handle : handles_) {
        if (handle.kind != Kind::file) continue;
        ::close(handle.fd);
        handle = Handle{};
    }
}

// The program's buffer as host bytes when no one else reads that memory, else the bounce
// buffer, which the caller copies in or fills first.
std::span<std::uint8_t> DosFiles::transferArea(Linear buffer, std::uint16_t count) {
    if (inProgramMemory(buffer, count)) return machine_.memory().conventional(buffer, count);
    return std::span(bounce_).first(count);
}

std::uint16_t DosFiles::read(std::uint16_t handle, Linear buffer, std::uint16_t count) {
    Handle& reading = handleAt(handle);
    switch (reading.kind) {
        case Kind::file:
            return readFile(reading, buffer, count);
        case Kind::standardInput: {
            const std::span<std::uint8_t> area = transferArea(buffer, count);
            const auto got = static_cast<std::uint16_t>(console_.readInput(area));
            if (!inProgramMemory(buffer, count)) machine_.memory().copyIn(buffer, area.first(got));
            return got;
        }
        default:
            return 0;
    }
}

// What one host read at the handle's position would give, however the program positioned it,
// a short read at the end of the file included: from the read buffer when it holds all the
// bytes asked for, else after a fill from the position, which one host read makes.
std::uint16_t DosFiles::readFile(Handle& handle, Linear buffer, std::uint16_t count) {
    if (handle.access == Access::write) fail(DosError::accessDenied);
    std::optional<std::span<const std::uint8_t>> bytes =
        handle.readBuffer.held(handle.position, count);
    if (!bytes) {
        const std::size_t length = fillReadBuffer(handle);
        bytes = handle.readBuffer.held(handle.position, std::min<std::size_t>(count, length));
    }
    deliver(buffer, *bytes);
    handle.position += static_cast<std::uint32_t>(bytes->size());
    return static_cast<std::uint16_t>(bytes->size());
}

// A whole buffer from the handle's position, or less at the end of the file or of the
// positions DOS has (a file that grew past them while open). An ignored critical error reads
// nothing.
std::size_t DosFiles::fillReadBuffer(Handle& handle) {
    const std::span<std::uint8_t> whole = handle.readBuffer.fillArea();
    const std::span<std::uint8_t> area =
        whole.first(bytesWithinReach(handle.position, whole.size()));
    if (area.empty()) {
        handle.readBuffer.filled(handle.position, 0);
        return 0;
    }
    const auto got = hostCall(
        [&] {
            return static_cast<long long>(
                calls_.pread(handle.fd, area.data(), area.size(), handle.position));
        },
        readRequest);
    const auto length = static_cast<std::size_t>(got.value_or(0));
    handle.readBuffer.filled(handle.position, length);
    return length;
}

void DosFiles::deliver(Linear buffer, std::span<const std::uint8_t> bytes) {
    const auto count = static_cast<std::uint16_t>(bytes.size());
    if (!inProgramMemory(buffer, count)) {
        machine_.memory().copyIn(buffer, bytes);
        return;
    }
    std::copy(bytes.begin(), bytes.end(), machine_.memory().conventional(buffer, count).begin());
}

void DosFiles::dropReadBuffers() {
    for (Handle& handle : handles_) handle.readBuffer.drop();
}

std::uint16_t DosFiles::write(std::uint16_t handle, Linear buffer, std::uint16_t count) {
    Handle& writing = handleAt(handle);
    if (writing.kind == Kind::file) return writeFile(writing, buffer, count);
    if (writing.kind == Kind::auxiliary || writing.kind == Kind::printer) return count;
    std::span<std::uint8_t> bytes = std::span(bounce_).first(count);
    machine_.memory().copyOut(buffer, bytes);
    if (writing.kind == Kind::standardError) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t written =
                ::write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) break;
            done += static_cast<std::size_t>(written);
        }
    } else {
        console_.writeOutput(bytes);
    }
    return count;
}

// A write of 0 bytes cuts the file off at (or extends it to) the position, as DOS does. A
// full disk writes less than asked without an error, and so does a write that reaches the last
// position DOS has; an ignored critical error counts the bytes as written.
std::uint16_t DosFiles::writeFile(Handle& handle, Linear buffer, std::uint16_t count) {
    if (handle.access == Access::read) fail(DosError::accessDenied);
    if (handle.writeProtected) {
        hostCall(
            [] {
                errno = EROFS;
                return -1LL;
            },
            writeRequest);
        return count;
    }
    handle.written = true;
    // The same file may be open under other handles too.
    dropReadBuffers();
    if (count == 0) {
        hostCall([&] { return static_cast<long long>(::ftruncate(handle.fd, handle.position)); },
                 writeRequest);
        return 0;
    }
    const std::span<std::uint8_t> area =
        transferArea(buffer, count).first(bytesWithinReach(handle.position, count));
    if (area.empty()) return 0;
    if (!inProgramMemory(buffer, count)) machine_.memory().copyOut(buffer, area);
    const auto written = hostCall(
        [&]() -> long long {
            const ssize_t result =
                calls_.pwrite(handle.fd, area.data(), area.size(), handle.position);
            if (result < 0 && (errno == ENOSPC || errno == EDQUOT)) return 0;
            return result;
        },
        writeRequest);
    const auto taken = static_cast<std::uint16_t>(written.value_or(area.size()));
    handle.position += taken;
    return taken;
}

std::uint32_t DosFiles::seek(std::uint16_t handle, std::uint8_t origin, std::uint32_t offset) {
    Handle& moving = handleAt(handle);
    if (origin > 2) fail(DosError::invalidFunction);
    if (moving.kind != Kind::file) return 0;
    if (origin == 0) {
        moving.position = offset;
        return offset;
    }
    std::uint32_t base = moving.position;
    if (origin == 2) {
        struct stat status {};
        hostCall([&] { return static_cast<long long>(::fstat(moving.fd, &status)); }, readRequest);
        base = heldFileSize(status.st_size);
    }
    moving.position = movedFilePosition(base, offset);
    return moving.position;
}

std::uint16_t DosFiles::deviceInformation(std::uint16_t handle) const {
    const Handle& asked = handleAt(handle);
    const auto file = [&] {
        return static_cast<std::uint16_t>(fileOnDriveC | (asked.written ? 0 : notWritten));
    };
    switch (asked.kind) {
        case Kind::standardInput:
            return options_.inputIsConsole ? consoleDevice : file();
        case Kind::standardOutput:
            return options_.outputIsConsole ? consoleDevice : file();
        case Kind::file:
            return file();
        default:
            return characterDevice;
    }
}

}  // namespace pc
