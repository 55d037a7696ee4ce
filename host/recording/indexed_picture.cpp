/*
 * Turns a captured screen into palette indexes with their colours. A 256-colour screen already has
 * both, which are copied; a text screen comes as plain colours, so its table is gathered from the
 * picture.
 */
#include "host/recording/indexed_picture.h"

#include <algorithm>

namespace host {

namespace {

IndexedPicture indexedText(const Screen& screen) {
    IndexedPicture picture{screen.geometry.width, screen.geometry.height, {}, {}};
    picture.indexes.reserve(screen.picture.size());
    std::size_t used = 0;
    for (const pc::Rgb& colour : screen.picture) {
        const auto begin = picture.palette.begin();
        // Searches only the entries filled so far, since the zeroed rest could match a colour not
        // yet entered.
        auto found = std::find(begin, begin + static_cast<std::ptrdiff_t>(used), colour);
        if (found == begin + static_cast<std::ptrdiff_t>(used)) {
            if (used == picture.palette.size()) {
                throw GifError("the text screen shows more than 256 colours");
            }
            picture.palette[used++] = colour;
        }
        // For a new colour, found already points at the slot just filled: black, grey, black gives
        // 0, 1, 0.
        picture.indexes.push_back(static_cast<std::uint8_t>(found - begin));
    }
    return picture;
}

}  // namespace

std::optional<IndexedPicture> indexedPicture(const Screen& screen) {
    switch (screen.geometry.kind) {
        case pc::ScanoutKind::text:
            return indexedText(screen);
        case pc::ScanoutKind::graphics256:
            return IndexedPicture{screen.geometry.width, screen.geometry.height, screen.indexes,
                                  screen.palette};
        case pc::ScanoutKind::unsupported:
            break;
    }
    return std::nullopt;
}

}  // namespace host
