/*
 * Turns the counts and findings of an import into its lines of text. The lines go to the stream
 * handed in, and a note on bands, temporaries or numbering is written only when there is something
 * to tell. The advice on numbering counts the tiles that no viewer can name under the current
 * numbering, counts again under each entry of a fixed table, and words the best choice as command
 * line options.
 */
#include "tools/relief_tiles/import_report.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

namespace relief {

namespace {

struct Numbering {
    TileNaming naming;
    const char* options;
};

// Every numbering of the tiles, and the options that choose it.
constexpr std::array<Numbering, 4> numberings{
    Numbering{{LongitudeNumbers::signedDegrees, LatitudeNumbers::signedDegrees}, ""},
    Numbering{{LongitudeNumbers::east, LatitudeNumbers::signedDegrees}, "--longitudes east"},
    Numbering{{LongitudeNumbers::signedDegrees, LatitudeNumbers::fromSouthPole},
              "--latitudes from-south-pole"},
    Numbering{{LongitudeNumbers::east, LatitudeNumbers::fromSouthPole},
              "--longitudes east --latitudes from-south-pole"},
};

// The search's result is dereferenced unchecked, so the table has to hold each pair of numberings
// that a naming can have; a value added to either enum needs its entries there.
const Numbering& numberingOf(const TileNaming& naming) {
    return *std::find_if(numberings.begin(), numberings.end(), [&](const Numbering& n) {
        return n.naming.longitudes == naming.longitudes && n.naming.latitudes == naming.latitudes;
    });
}

std::size_t unviewable(const std::vector<TileSite>& tiles, const TileNaming& naming) {
    return static_cast<std::size_t>(std::count_if(tiles.begin(), tiles.end(), [&](const auto& t) {
        return !viewable(namedKey(naming, t.latitude, t.longitude));
    }));
}

}  // namespace

void noteBand(const SourceFacts& source, const std::optional<int>& band, std::ostream& err) {
    // Asking for band 1 outright silences the note too, since only an unset band leaves the choice
    // to be explained.
    if (band || source.bandCount < 2) return;
    err << "relief-tiles: " << source.shownName << " has " << source.bandCount
        << " bands; band 1 is imported (--band N imports another)\n";
}

void noteSkipped(const std::string& name, std::ostream& err) {
    err << "relief-tiles: skipped " << name << ": it exists (--force replaces it)\n";
}

void noteNotReplaced(const NotReplaced& tile, std::ostream& err) {
    err << "relief-tiles: skipped " << tile.name << ": cannot replace it: " << tile.reason << '\n';
}

void noteRemovedTemporaries(std::size_t count, const std::filesystem::path& directory,
                            std::ostream& err) {
    if (count == 0) return;
    err << "relief-tiles: removed " << count << " temporary " << (count == 1 ? "file" : "files")
        << " that an import cut off left in " << directory.string() << '\n';
}

// Example: if 4 of 10 tiles cannot be named now and the best other numbering leaves 1, the line
// speaks of 4 of the 10 tiles and says that the other choice names 3 of them; with none left it
// says them all.
std::string unviewableLine(const std::vector<TileSite>& tiles, const TileNaming& naming,
                           std::string_view which) {
    const std::size_t now = unviewable(tiles, naming);
    if (now == 0) return {};
    const Numbering* best = nullptr;
    std::size_t fewest = now;
    // The current numbering is tried as well but cannot win, as its count equals the starting one.
    // Among equals the earlier entry stays, so the table's order favours the choice with fewer
    // options.
    for (const Numbering& other : numberings) {
        const std::size_t left = unviewable(tiles, other.naming);
        if (left < fewest) {
            fewest = left;
            best = &other;
        }
    }
    std::string line = std::to_string(now) + " of the " + std::to_string(tiles.size()) + " tiles " +
                       std::string(which) +
                       " cannot be shown: a viewer's block name reaches latitude numbers -9 to "
                       "102 and longitude numbers -101 to 999";
    if (best == nullptr) {
        return line +
               "; no numbering reaches them all at once (import the north and the south apart, "
               "the south with --latitudes from-south-pole)";
    }
    // The plain numbering has no options to recommend, so the advice is to drop those in use.
    // These are not empty here: the best choice is strictly better than the current one, so the
    // two differ.
    const std::string choice = *best->options != '\0'
                                   ? std::string(best->options)
                                   : "without " + std::string(numberingOf(naming).options);
    return line + "; " + choice + " names " +
           (fewest == 0 ? std::string("them all") : std::to_string(now - fewest) + " of them") +
           " so that it does";
}

void noteUnviewable(const std::vector<TileSite>& written, const TileNaming& naming,
                    std::ostream& err) {
    const std::string line = unviewableLine(written, naming, "written");
    if (!line.empty()) err << "relief-tiles: " << line << '\n';
}

void summarise(const ImportCounts& counts, std::ostream& out) {
    out << "relief-tiles: " << counts.written << " tiles written, " << counts.skipped
        << " skipped, " << counts.clamped << " values clamped, " << counts.withoutData
        << " cells without data";
    if (counts.sea > 0) out << ", " << counts.sea << " of them sea (no file, all 0)";
    if (counts.replacedEmpty > 0) {
        out << ", " << counts.replacedEmpty << " empty "
            << (counts.replacedEmpty == 1 ? "tile" : "tiles") << " filled";
    }
    out << '\n';
}

}  // namespace relief
