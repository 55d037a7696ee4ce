/*
 * Works out in whole pixels where the picture sits in the window and how large the window opens.
 */
#include "host/window/window_layout.h"

#include <algorithm>

namespace host {

Area monitorArea(int windowWidth, int windowHeight) {
    Area area;
    // Cross-multiplying compares the ratios without rounding: 1920 × 1080 gives 5760 against 4320,
    // so height limits and the area is 1440 × 1080 at x 240.
    if (windowWidth * monitorAspectHeight <= windowHeight * monitorAspectWidth) {
        area.width = windowWidth;
        area.height = windowWidth * monitorAspectHeight / monitorAspectWidth;
    } else {
        area.height = windowHeight;
        area.width = windowHeight * monitorAspectWidth / monitorAspectHeight;
    }
    area.x = (windowWidth - area.width) / 2;
    area.y = (windowHeight - area.height) / 2;
    return area;
}

Area initialWindowSize(int usableWidth, int usableHeight) {
    // 1920 × 1080 gives min(3, 2), so 1280 × 960.
    const int scale =
        std::max(1, std::min(usableWidth / baseWindowWidth, usableHeight / baseWindowHeight));
    return Area{0, 0, baseWindowWidth * scale, baseWindowHeight * scale};
}

}  // namespace host
