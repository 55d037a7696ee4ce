#pragma once

#include <SDL_video.h>

#include <optional>

namespace host {

// Alt+Enter's full screen. SDL asks the window manager for it (EWMH's _NET_WM_STATE_FULLSCREEN)
// and takes the window for the display's size at once. Without a window manager that answers,
// the window stays as it was, and SDL would draw the picture laid out for the display's size
// into it, cut off and out of place, even after going back. There the window is moved and
// sized over the whole display itself, and put back where it was after, so that SDL follows
// the window's real size.
class FullScreenToggle {
  public:
    void toggle(SDL_Window* window);

  private:
    // Where the window was before it covered the display itself.
    std::optional<SDL_Rect> windowed_;
};

}  // namespace host
