/*
 * Folds the samples of a block into one range, which run owns and surveyTile widens by reference,
 * with each tile closed before the next is opened.
 */
#include "core/passes/survey_pass.h"

#include "core/tiles/tile_file_name.h"

namespace core {

SurveyPass::SurveyPass(TileReader& tiles, StatusScreen& status, Commands& commands)
    : tiles_(tiles), status_(status), commands_(commands) {}

AltitudeRange SurveyPass::run(const TileBlock& block) {
    AltitudeRange range;
    for (std::int16_t row = 0; row < block.rows(); ++row) {
        for (std::int16_t column = 0; column < block.columns(); ++column) {
            surveyTile(block.tile(row, column), range);
        }
        status_.showRange(range);
    }
    return range;
}

void SurveyPass::surveyTile(TileKey key, AltitudeRange& range) {
    tiles_.openTile(key);
    status_.showFile(tileFileName(key));
    // The end test follows the sample: every tile yields at least one.
    do {
        commands_.pollCommands();
        // The final short read counts too: a file of the fields 00120 and 00300 gives 120, 300 and
        // 0.
        range.take(tiles_.nextSample());
    } while (!tiles_.atEnd());
    tiles_.closeTile();
}

}  // namespace core
