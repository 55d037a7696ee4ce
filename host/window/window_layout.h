#pragma once

namespace host {

// A PC monitor shows every mode on a 4:3 picture: 320 × 200 and 360 × 480 alike fill it.
constexpr int monitorAspectWidth = 4;
constexpr int monitorAspectHeight = 3;
// The window's size at scale 1: the VGA's 640 × 480 picture.
constexpr int baseWindowWidth = 640;
constexpr int baseWindowHeight = 480;

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

// The largest 4:3 area that fits the window, centred; the rest is left black.
Area monitorArea(int windowWidth, int windowHeight);

// The window's first size: the largest whole multiple of 640 × 480 that fits the usable part
// of the screen, and 640 × 480 on a screen smaller than that.
Area initialWindowSize(int usableWidth, int usableHeight);

}  // namespace host
