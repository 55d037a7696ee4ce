#include "host/window/window_x11.h"

#include <SDL_hints.h>
#include <SDL_syswm.h>

#include <atomic>
#include <string_view>
#include <utility>

namespace host {

namespace {

// Xlib calls its error handler without any data of ours, so what it notes lives here; there
// is one window host at a time.
XErrorHandler previousHandler = nullptr;
XIOErrorHandler previousIOHandler = nullptr;
std::function<void()> connectionLostHook;
// SDL's display and the window on it, once SDL has made the window.
Display* watchedDisplay = nullptr;
std::atomic<Window> watchedWindow{0};
std::atomic<bool> windowLost{false};

// The errors of requests on a window that is gone name it: BadWindow and BadDrawable for the
// core requests, and the extensions' own (GLX's, the Input extension's) for theirs.
bool aboutTheWatchedWindow(const XErrorEvent& error) {
    const Window window = watchedWindow.load(std::memory_order_relaxed);
    return window != 0 && error.resourceid == window;
}

int noteError(Display* display, XErrorEvent* error) {
    if (aboutTheWatchedWindow(*error)) {
        windowLost.store(true, std::memory_order_relaxed);
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

// The hook ends the process; were it to return, Xlib would end it as its own handler does.
int endOnConnectionLost(Display*) {
    connectionLostHook();
    return 0;
}

}  // namespace

X11WindowLoss::X11WindowLoss(std::function<void()> connectionLost) {
    watchedDisplay = nullptr;
    watchedWindow.store(0, std::memory_order_relaxed);
    windowLost.store(false, std::memory_order_relaxed);
    connectionLostHook = std::move(connectionLost);
    previousHandler = XSetErrorHandler(noteError);
    previousIOHandler = XSetIOErrorHandler(endOnConnectionLost);
    // GL through EGL rather than GLX. Mesa's GLX software rasteriser (Xvfb, remote displays)
    // sizes its buffers from a GetGeometry on the window whose failure it does not check: once
    // an error no longer ends the process, a lost window leaves it sizes that were never set,
    // and it writes out of bounds. Its EGL path checks. SDL_VIDEO_X11_FORCE_EGL=0 still wins.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
}

X11WindowLoss::~X11WindowLoss() {
    XSetIOErrorHandler(previousIOHandler);
    XSetErrorHandler(previousHandler);
    previousIOHandler = nullptr;
    previousHandler = nullptr;
    connectionLostHook = nullptr;
    watchedDisplay = nullptr;
    watchedWindow.store(0, std::memory_order_relaxed);
}

void X11WindowLoss::watch(SDL_Window* window) {
    if (std::string_view(SDL_GetCurrentVideoDriver()) != "x11") return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    watchedDisplay = info.info.x11.display;
    watchedWindow.store(info.info.x11.window, std::memory_order_relaxed);
    // SDL selects StructureNotifyMask on its windows, so their DestroyNotify comes in as a
    // window manager event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11WindowLoss::destroyedBy(const SDL_Event& event) const {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& xEvent = event.syswm.msg->msg.x11.event;
    const Window window = watchedWindow.load(std::memory_order_relaxed);
    return xEvent.type == DestroyNotify && window != 0 && xEvent.xdestroywindow.window == window;
}

bool X11WindowLoss::lost() const {
    return windowLost.load(std::memory_order_relaxed);
}

void X11WindowLoss::unblockDestroy() {
    const Window window = watchedWindow.load(std::memory_order_relaxed);
    if (watchedDisplay == nullptr || window == 0) return;
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.send_event = True;
    unmapped.xunmap.display = watchedDisplay;
    unmapped.xunmap.event = window;
    unmapped.xunmap.window = window;
    XPutBackEvent(watchedDisplay, &unmapped);
}

void X11WindowLoss::checkConnection() const {
    if (watchedDisplay != nullptr) XEventsQueued(watchedDisplay, QueuedAfterReading);
}

}  // namespace host
