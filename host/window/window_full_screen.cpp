#include "host/window/window_full_screen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <optional>
#include <span>

namespace host {

namespace {

// Errors of the requests on a window manager's check window, which may be a stale one, are
// the answer "no window manager"; the others go to the handler found.
XErrorHandler handlerFound = nullptr;
Window checkedWindow = 0;

int ignoreCheckErrors(Display* display, XErrorEvent* error) {
    if (error->resourceid == checkedWindow) return 0;
    return handlerFound != nullptr ? handlerFound(display, error) : 0;
}

// A window property of 32-bit items, each as Xlib gives it: a long.
class WindowProperty {
  public:
    WindowProperty(Display* display, Window window, Atom name, Atom type) {
        constexpr long maximumItems = 1024;
        Atom typeFound = None;
        int format = 0;
        unsigned long after = 0;
        if (XGetWindowProperty(display, window, name, 0, maximumItems, False, type, &typeFound,
                               &format, &count_, &after, &data_) != Success ||
            typeFound != type || format != 32) {
            count_ = 0;
        }
    }
    WindowProperty(const WindowProperty&) = delete;
    WindowProperty& operator=(const WindowProperty&) = delete;
    ~WindowProperty() {
        if (data_ != nullptr) XFree(data_);
    }

    std::span<const unsigned long> items() const {
        if (data_ == nullptr) return {};
        return {reinterpret_cast<const unsigned long*>(data_), count_};
    }

  private:
    unsigned char* data_ = nullptr;
    unsigned long count_ = 0;
};

// A live EWMH window manager names a check window on the root, which names itself.
bool ewmhWindowManagerRuns(Display* display, Window root) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const WindowProperty onRoot(display, root, check, XA_WINDOW);
    if (onRoot.items().empty()) return false;
    const Window named = onRoot.items()[0];
    XSync(display, False);
    handlerFound = XSetErrorHandler(ignoreCheckErrors);
    checkedWindow = named;
    bool alive = false;
    {
        const WindowProperty onItself(display, named, check, XA_WINDOW);
        alive = !onItself.items().empty() && onItself.items()[0] == named;
    }
    XSync(display, False);
    XSetErrorHandler(handlerFound);
    checkedWindow = 0;
    return alive;
}

SDL_Rect displayBounds(SDL_Window* window) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0) {
        SDL_GetWindowPosition(window, &bounds.x, &bounds.y);
        SDL_GetWindowSize(window, &bounds.w, &bounds.h);
    }
    return bounds;
}

void place(SDL_Window* window, const SDL_Rect& where) {
    SDL_SetWindowPosition(window, where.x, where.y);
    SDL_SetWindowSize(window, where.w, where.h);
}

// Whether a window manager makes the window full screen when SDL asks it: always on Wayland,
// whose compositor does; on X when a window manager runs that says so (EWMH).
bool windowManagerMakesFullScreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    const Window root = DefaultRootWindow(display);
    if (!ewmhWindowManagerRuns(display, root)) return false;
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const WindowProperty supported(display, root, XInternAtom(display, "_NET_SUPPORTED", False),
                                   XA_ATOM);
    return std::ranges::find(supported.items(), fullScreen) != supported.items().end();
}

}  // namespace

void FullScreenToggle::toggle(SDL_Window* window) {
    if (windowed_) {
        place(window, *windowed_);
        windowed_.reset();
        return;
    }
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full || windowManagerMakesFullScreen(window)) {
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect was{};
    SDL_GetWindowPosition(window, &was.x, &was.y);
    SDL_GetWindowSize(window, &was.w, &was.h);
    windowed_ = was;
    place(window, displayBounds(window));
}

}  // namespace host
