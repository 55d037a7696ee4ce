#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/recording/gif_encoder.h"
#include "host/snapshot/snapshot.h"

namespace host {

// The screen as palette indexes and the colours they stand for, as a GIF frame holds it.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indexes;
    GifPalette palette{};

    friend bool operator==(const IndexedPicture&, const IndexedPicture&) = default;
};

// The 256-colour modes keep their pixel values and the colours the DAC showed for them; a text
// mode's picture, which holds 16 colours at most, gets a table of the colours it shows in the
// order they first appear. Nothing for a mode that is neither.
std::optional<IndexedPicture> indexedPicture(const Screen& screen);

}  // namespace host
