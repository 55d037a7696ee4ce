/*
 * Settles which tile name the run uses, then cuts the tile's key from fixed positions in it;
 * beforehand only the length and the extension are checked.
 */
#include "core/flow/tile_name.h"

#include <cstddef>
#include <string>

#include "core/flow/exit_status.h"
#include "core/tiles/numeric_value.h"
#include "core/tiles/round_to_int16.h"

namespace core {
namespace {

constexpr std::size_t shortestName = 8;
constexpr std::string_view tileExtension = ".30S";
constexpr std::size_t latitudeAt = 0;
constexpr std::size_t latitudeLength = 2;
constexpr std::size_t longitudeAt = 2;
constexpr std::size_t longitudeLength = 3;

std::string refusal(const ViewerProfile& profile) {
    return std::string(profile.moduleName) + ": the tile name must contain \"" +
           std::string(tileExtension) + "\", for example " + std::string(profile.defaultTileName);
}

}  // namespace

console::Text obtainTileName(console::Console& console, const ViewerProfile& profile) {
    console::Text name = console.commandTail();
    // An empty or short tail, such as the seven characters of "30091.3", selects the default
    // instead of being refused.
    if (name.size() < shortestName) name = profile.defaultTileName;
    // Zero stands for not found, so the extension may sit anywhere in the name, not just at its
    // end.
    if (console::Console::findText(name, tileExtension) == 0) {
        console.writeStandardError(refusal(profile));
        console.endProgram(console::EndKind::normal, badTileNameExitStatus);
    }
    return name;
}

// Needs at least two characters, since substr throws when it starts past the end; "30091.30S" is
// cut into "30" and "091".
TileKey namedTile(std::string_view tileName) {
    return TileKey{
        .latitude = roundToInt16(numericValue(tileName.substr(latitudeAt, latitudeLength))),
        .longitude = roundToInt16(numericValue(tileName.substr(longitudeAt, longitudeLength))),
    };
}

}  // namespace core
