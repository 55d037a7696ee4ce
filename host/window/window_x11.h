#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

namespace host {

// Another X client may destroy the window (a window manager, xdotool windowclose). The X
// server then answers SDL's requests on it with errors such as BadWindow and BadDrawable, and
// Xlib's own error handler prints them and ends the process. While this object lives, an
// X error handler of its own notes those errors as the window being lost, and the window's
// DestroyNotify is seen too, so that the window host ends as when the window is closed.
//
// Xlib keeps one error handler for the process. SDL remembers the one it finds when its x11
// driver starts and puts it back before it closes the display, which is when the errors of
// its last requests on a lost window arrive: so this object is made before SDL's video
// starts and destroyed after SDL_Quit, and gives the handler it found back then. X errors
// that have nothing to do with the window still go to that handler. It also has SDL draw
// through EGL, whose software rasteriser survives a lost window (see the constructor).
class X11WindowLoss {
  public:
    X11WindowLoss();
    X11WindowLoss(const X11WindowLoss&) = delete;
    X11WindowLoss& operator=(const X11WindowLoss&) = delete;
    ~X11WindowLoss();

    // The window to watch, once SDL has made it; nothing happens when SDL's video driver is
    // not x11.
    void watch(SDL_Window* window);
    // Whether the event is the X server's word that the watched window has been destroyed.
    bool destroyedBy(const SDL_Event& event) const;
    // Whether an X error has said that the window is gone.
    bool lost() const;
};

}  // namespace host
