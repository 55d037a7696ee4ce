#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <functional>

namespace host {

// Another X client may destroy the window (a window manager, xdotool windowclose). The X
// server then answers SDL's requests on it with errors such as BadWindow and BadDrawable, and
// Xlib's own error handler prints them and ends the process. While this object lives, an
// X error handler of its own notes those errors as the window being lost, and the window's
// DestroyNotify is seen too, so that the window host ends as when the window is closed.
//
// The connection to the X server may be lost as well (xkill, the server's end). Xlib then
// calls its I/O error handler, which must not return: Xlib's own ends the process at once, and
// one that returns leaves SDL's waits for events spinning on a dead connection. While this
// object lives, connectionLost is called there instead; it ends the process itself, touching
// nothing of SDL or Xlib.
//
// Xlib keeps one error handler for the process. SDL remembers the one it finds when its x11
// driver starts and puts it back before it closes the display, which is when the errors of
// its last requests on a lost window arrive: so this object is made before SDL's video
// starts and destroyed after SDL_Quit, and gives the handlers it found back then. X errors
// that have nothing to do with the window still go to that handler. It also has SDL draw
// through EGL, whose software rasteriser survives a lost window (see the constructor).
class X11WindowLoss {
  public:
    explicit X11WindowLoss(std::function<void()> connectionLost);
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
    // Just before SDL destroys the window. SDL first hides a window that it believes shown and
    // waits, without a limit, for the server's UnmapNotify of it. A window that another client
    // has destroyed has had its one UnmapNotify already, and a window manager's property
    // changes on it may since have made SDL take it for shown again: that wait would never
    // end. An UnmapNotify of the window put at the head of the event queue ends it at once,
    // whether the window is gone or not; where SDL does not wait, it ignores the event once the
    // window is destroyed.
    void unblockDestroy();
    // Just before a frame goes to the renderer: reads what the server has sent, so that a
    // connection found closed ends the run through connectionLost here. Mesa's software
    // rasteriser, were it the first to meet the closed connection, would reckon its requests
    // from a maximum length of 0 and loop for a long time before it gave up.
    void checkConnection() const;
};

}  // namespace host
