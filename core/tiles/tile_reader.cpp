#include "core/tiles/tile_reader.h"

#include <algorithm>
#include <string>

#include "core/tiles/numeric_value.h"
#include "core/tiles/round_to_int16.h"
#include "core/tiles/tile_file_name.h"

namespace core {

namespace {

using errors::ErrorNumber;
using errors::RunTimeError;
using pc::DosError;

// The reader's own corner of the program's data segment: the field buffer, then the ASCIIZ
// name of the tile being opened (at most 8 + 4 characters and the NUL).
constexpr std::uint16_t fieldOffset = 0x1000;
constexpr std::uint16_t nameOffset = 0x1008;
constexpr std::size_t longestNameStem = 8;

// The DOS file functions that the reader calls.
using pc::dosFunctions::closeFile;
using pc::dosFunctions::createFile;
using pc::dosFunctions::movePointer;
using pc::dosFunctions::openFile;
using pc::dosFunctions::readFile;
constexpr std::uint8_t fromStart = 0;
constexpr std::uint16_t normalAttributes = 0;

struct ErrorMapping {
    DosError dos;
    ErrorNumber raised;
};

// How a DOS error of a tile's opening, creating or reading is reported; any other code is
// "Path/File access error".
// clang-format off
constexpr ErrorMapping errorMappings[] = {
    // DOS error                   run-time error
    {DosError::pathNotFound,       ErrorNumber::pathNotFound},
    {DosError::tooManyOpenFiles,   ErrorNumber::tooManyFiles},  // no free directory entry
    {DosError::accessDenied,       ErrorNumber::pathFileAccessError},
    {DosError::sharingViolation,   ErrorNumber::permissionDenied},
    {DosError::lockViolation,      ErrorNumber::permissionDenied},
    {DosError::invalidName,        ErrorNumber::badFileName},
};
// clang-format on

[[noreturn]] void raiseDosError(std::uint16_t code, const Where& where) {
    ErrorNumber raised = ErrorNumber::pathFileAccessError;
    for (const ErrorMapping& mapping : errorMappings) {
        if (static_cast<std::uint16_t>(mapping.dos) == code) raised = mapping.raised;
    }
    throw RunTimeError(raised, where);
}

constexpr bool failedWith(const pc::Registers& r, DosError error) {
    return r.carry && r.ax == static_cast<std::uint16_t>(error);
}

pc::Registers function(std::uint8_t number) {
    pc::Registers r;
    r.setAh(number);
    return r;
}

}  // namespace

TileReader::TileReader(pc::DosFileCalls& dos)
    : dos_(dos), field_(dos.dataBytes(fieldOffset, fieldBytes)) {}

// A DOS call. A run-time error raised inside DOS, by the critical-error handler, has no place
// of its own and gets the place of the core's call.
pc::Registers TileReader::call(pc::Registers registers, const Where& where) {
    try {
        dos_.call(registers);
    } catch (RunTimeError& error) {
        error.locate(where);
        throw;
    }
    return registers;
}

void TileReader::openTile(TileKey key, const Where& where) {
    if (handle_) throw RunTimeError(ErrorNumber::fileAlreadyOpen, where);
    putName(tileFileName(key), where);
    handle_ = openOrCreate(where);
    position_ = 0;
    shortRead_ = false;
}

// The name as an ASCIIZ string where DOS takes it. DOS would cut a longer stem to 8
// characters and open another file, so it is refused before DOS sees it.
void TileReader::putName(std::string_view name, const Where& where) {
    if (name.substr(0, name.find('.')).size() > longestNameStem) {
        throw RunTimeError(ErrorNumber::badFileName, where);
    }
    const std::span<std::uint8_t> asciiz = dos_.dataBytes(nameOffset, name.size() + 1);
    std::copy(name.begin(), name.end(), asciiz.begin());
    asciiz.back() = 0;
}

std::uint16_t TileReader::openOrCreate(const Where& where) {
    pc::Registers r = openWithFallbacks(where);
    if (failedWith(r, DosError::fileNotFound)) {
        createEmpty(where);
        r = openWithFallbacks(where);
    }
    if (r.carry) raiseDosError(r.ax, where);
    return r.ax;
}

// Reading and writing in the compatibility sharing mode; refused that, writing alone, then
// reading alone, so that a read-only tile opens for reading.
pc::Registers TileReader::openWithFallbacks(const Where& where) {
    pc::Registers r;
    for (const Access access : {Access::readWrite, Access::writeOnly, Access::readOnly}) {
        r = function(openFile);
        r.setAl(static_cast<std::uint8_t>(access));
        r.ds = pc::dataSegment;
        r.dx = nameOffset;
        r = call(r, where);
        if (!failedWith(r, DosError::accessDenied)) break;
    }
    return r;
}

// A missing tile becomes an empty file, which then opens like any other.
// Kept on purpose: the empty file stays behind after the program ends.
void TileReader::createEmpty(const Where& where) {
    pc::Registers r = function(createFile);
    r.cx = normalAttributes;
    r.ds = pc::dataSegment;
    r.dx = nameOffset;
    r = call(r, where);
    if (r.carry) raiseDosError(r.ax, where);
    closeHandle(r.ax, where);
}

void TileReader::closeHandle(std::uint16_t handle, const Where& where) {
    pc::Registers r = function(closeFile);
    r.bx = handle;
    r = call(r, where);
    if (r.carry) raiseDosError(r.ax, where);
}

void TileReader::closeTile(const Where& where) {
    if (!handle_) return;
    const std::uint16_t handle = *handle_;
    handle_.reset();
    closeHandle(handle, where);
}

std::int16_t TileReader::nextSample(const Where& where) {
    if (!handle_) throw RunTimeError(ErrorNumber::badFileNameOrNumber, where);
    seekToPosition(where);
    const std::uint16_t delivered = readField(where);
    position_ += delivered;
    // Kept on purpose: the read that comes up short still gives a sample, its missing bytes
    // NULs, so a tile of F whole fields yields F + 1 samples, the last 0 after whole fields.
    if (delivered < fieldBytes) {
        std::fill(field_.begin() + delivered, field_.end(), std::uint8_t{0});
        shortRead_ = true;
    }
    const std::string_view text(reinterpret_cast<const char*>(field_.data()), field_.size());
    return roundToInt16(numericValue(text, where), where);
}

void TileReader::seekToPosition(const Where& where) {
    pc::Registers r = function(movePointer);
    r.setAl(fromStart);
    r.bx = *handle_;
    r.cx = static_cast<std::uint16_t>(position_ >> 16);
    r.dx = static_cast<std::uint16_t>(position_);
    r = call(r, where);
    if (r.carry) raiseDosError(r.ax, where);
}

std::uint16_t TileReader::readField(const Where& where) {
    pc::Registers r = function(readFile);
    r.bx = *handle_;
    r.cx = fieldBytes;
    r.ds = pc::dataSegment;
    r.dx = fieldOffset;
    r = call(r, where);
    if (r.carry) raiseDosError(r.ax, where);
    return std::min(r.ax, fieldBytes);
}

}  // namespace core
