#pragma once

#include <cstdint>

namespace pc {

enum class ScrollDirection { up, down };

// A text position: row and column from 0, as the data area keeps a page's cursor.
struct CellPosition {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
};

// A rectangle of text cells, corners included.
struct CellWindow {
    CellPosition topLeft;
    CellPosition bottomRight;
};

}  // namespace pc
