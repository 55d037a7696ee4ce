#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/tiles/tile_key.h"
#include "errors/run_time_error.h"
#include "pc/dos/dos_file_calls.h"

namespace core {

using errors::Where;

// The tile files, read through DOS: one tile open at a time, read as consecutive 5-byte text
// fields, one altitude each. A missing tile is created empty; nothing is ever written into a
// tile. The field buffer in the program's memory is the only place a sample's bytes live:
// every sample costs one DOS seek and one DOS read of 5 bytes.
class TileReader {
  public:
    static constexpr std::uint16_t fieldBytes = 5;

    explicit TileReader(pc::DosFileCalls& dos);
    TileReader(const TileReader&) = delete;
    TileReader& operator=(const TileReader&) = delete;

    // Opens (or first creates) the tile's file: read position 0, not at its end. Raises
    // "File already open" while a tile is open.
    void openTile(TileKey key, const Where& where = Where::current());
    // The next field's altitude. A read that delivers fewer than 5 bytes pads the field with
    // NUL bytes and marks the end of the tile.
    std::int16_t nextSample(const Where& where = Where::current());
    // Whether a read since the opening delivered fewer than 5 bytes.
    bool atEnd() const { return shortRead_; }
    // Closes the open tile; nothing happens when none is open.
    void closeTile(const Where& where = Where::current());

  private:
    enum class Access : std::uint8_t { readOnly = 0, writeOnly = 1, readWrite = 2 };

    pc::Registers call(pc::Registers registers, const Where& where);
    void putName(std::string_view name, const Where& where);
    std::uint16_t openOrCreate(const Where& where);
    pc::Registers openWithFallbacks(const Where& where);
    void createEmpty(const Where& where);
    void closeHandle(std::uint16_t handle, const Where& where);
    void seekToPosition(const Where& where);
    std::uint16_t readField(const Where& where);

    pc::DosFileCalls& dos_;
    // The 5 bytes at the field buffer's address, as the program sees its own memory.
    std::span<std::uint8_t> field_;
    // The DOS handle of the open tile.
    std::optional<std::uint16_t> handle_;
    std::uint32_t position_ = 0;
    bool shortRead_ = false;
};

}  // namespace core
