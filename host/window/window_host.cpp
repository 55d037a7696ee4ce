// The window front end: the emulated screen in an SDL2 window on the main thread, refreshed at
// the display's rate, and the window's keys as the PC keyboard's scan codes.

#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/blink_phase.h"
#include "host/display_frame.h"
#include "host/display_servers.h"
#include "host/final_text_screen.h"
#include "host/flashing_warning.h"
#include "host/frame_demand.h"
#include "host/front_end.h"
#include "host/pace_keys.h"
#include "host/printable_text.h"
#include "host/settings.h"
#include "host/snapshot/snapshot.h"
#include "host/window/window_full_screen.h"
#include "host/window/window_key_filter.h"
#include "host/window/window_layout.h"
#include "host/window/window_module.h"
#include "host/window/window_screenshot.h"
#include "host/window/window_x11.h"
#include "pc/keyboard/keyboard.h"
#include "pc/vga/vga.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// A display that gives no refresh rate is driven at the rate of most of today's monitors.
constexpr int defaultRefreshHz = 60;
// A hidden or minimised window shows nothing: it looks only this often whether the program has
// ended or the title's pace has changed.
constexpr std::chrono::milliseconds hiddenLookPeriod{100};
constexpr std::uint32_t blackLevel = 0;
constexpr std::size_t bytesPerPixel = sizeof(std::uint32_t);

struct WindowCloser {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererCloser {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureCloser {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowCloser>;
using RendererHandle = std::unique_ptr<SDL_Renderer, RendererCloser>;
using TextureHandle = std::unique_ptr<SDL_Texture, TextureCloser>;

// SDL's video subsystem on a display server's driver, held for as long as the window lives.
// connectionLost is called where the connection to an X server is found lost, and must not
// return (see X11WindowLoss).
class VideoSubsystem {
  public:
    explicit VideoSubsystem(const std::function<void()>& connectionLost) {
        const std::vector<DisplayServer> servers = namedDisplayServers();
        std::string drivers;
        std::string where;
        for (const DisplayServer& server : servers) {
            drivers += (drivers.empty() ? "" : ",") + server.driver;
            where += (where.empty() ? "" : " or ") + server.where;
            // Before SDL's x11 driver starts, which keeps the X error handler it finds.
            if (server.driver == "x11") x11Loss_.emplace(connectionLost);
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
        // The ending signals are the session's, blocked on every thread: SDL's handlers would
        // turn them into quit events, and keep them from the default action after SDL_Quit.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            const std::string error = SDL_GetError();
            SDL_Quit();
            throw FrontEndUnavailable("no display server answers at " + where + " (" + error + ")");
        }
        const std::string driver = SDL_GetCurrentVideoDriver();
        if (driver != "x11" && driver != "wayland") {
            SDL_Quit();
            throw FrontEndUnavailable("SDL offers only its " + driver + " video driver");
        }
    }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    // SDL_Quit closes the X display, and the errors of the last requests on a window lost
    // arrive then: x11Loss_ goes after it.
    ~VideoSubsystem() { SDL_Quit(); }

    void watch(SDL_Window* window) {
        if (x11Loss_) x11Loss_->watch(window);
    }
    // Whether the event says that another client has destroyed the window.
    bool windowDestroyedBy(const SDL_Event& event) const {
        return x11Loss_ && x11Loss_->destroyedBy(event);
    }
    bool windowLost() const { return x11Loss_ && x11Loss_->lost(); }
    // Just before the window is destroyed: no wait for a window that may be gone.
    void unblockDestroy() {
        if (x11Loss_) x11Loss_->unblockDestroy();
    }
    // Before each frame is presented: a lost connection ends the run here.
    void checkConnection() const {
        if (x11Loss_) x11Loss_->checkConnection();
    }

  private:
    std::optional<X11WindowLoss> x11Loss_;
};

std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// FERU_HOST_STATS=1: on leaving, the frames presented and the window thread's processor time,
// each a second of wall time, for the benchmark.
bool statsWanted() {
    const char* value = std::getenv(setting::hostStats);
    return value != nullptr && std::string(value) == "1";
}

// What the window thread did while the window was open.
struct RefreshStats {
    Clock::time_point start = Clock::now();
    std::chrono::nanoseconds cpuAtStart = threadCpuTime();
    long framesPresented = 0;

    void print(const std::string& programName) const {
        const double wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpuSeconds =
            std::chrono::duration<double>(threadCpuTime() - cpuAtStart).count();
        std::cerr << programName << ": window: " << framesPresented / wallSeconds
                  << " frames presented per second, host thread CPU "
                  << 100 * cpuSeconds / wallSeconds << "% of one core" << std::endl;
    }
};

// Where the final text screen goes: the terminal the program was started from.
int startingTerminal() {
    if (isatty(STDERR_FILENO) == 1) return dup(STDERR_FILENO);
    return ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

// What the window leaves where the program was started: the final text screen, printed once,
// whichever way the window goes (closed, or its display lost at any moment, even while it
// is being closed).
class FinalWords {
  public:
    explicit FinalWords(pc::Machine& machine) : machine_(machine) {}

    void printTextScreen() {
        if (printed_) return;
        printed_ = true;
        const int terminal = startingTerminal();
        if (terminal < 0) return;
        printFinalTextScreen(machine_, terminal);
        ::close(terminal);
    }

  private:
    pc::Machine& machine_;
    bool printed_ = false;
};

// The run cut off where the X connection is found lost: the final text screen and the reason
// are the window's last words.
std::function<void()> endOnLostDisplay(const FrontEndInfo& info, FinalWords& finalWords) {
    return [cutOff = info.cutOff, programName = info.programName, &finalWords] {
        const auto lastWords = [&] {
            finalWords.printTextScreen();
            std::cerr << programName << ": the connection to the display was lost" << std::endl;
        };
        if (cutOff == nullptr) {
            lastWords();
            std::_Exit(cutOffStatus);
        }
        cutOff->endNow(lastWords);
    };
}

class WindowHost : public FrontEnd {
  public:
    WindowHost(pc::Machine& machine, std::string programName, std::string_view titleWarning,
               std::unique_ptr<FinalWords> finalWords, std::unique_ptr<VideoSubsystem> video,
               WindowHandle window, RendererHandle renderer)
        : machine_(machine),
          programName_(std::move(programName)),
          titleWarning_(titleWarning),
          finalWords_(std::move(finalWords)),
          video_(std::move(video)),
          window_(std::move(window)),
          renderer_(std::move(renderer)) {}

    void run(const ProgramEnd& programEnd) override;

  private:
    enum class Next { carryOn, close };

    Clock::duration framePeriod() const;
    WindowVisibility visibility() const;
    FrameInputs frameInputs() const;
    void refresh(WindowVisibility visibility);
    void present(const FrameInputs& inputs);
    void upload();
    Next takeEvents(Clock::time_point until);
    Next take(const SDL_Event& event);
    Next handle(const SDL_Event& event);
    Next keyEvent(const SDL_KeyboardEvent& key);
    Next act(WindowHotkey hotkey);
    void toggleFullScreen();
    void screenshot();
    void showPace();
    void send(const std::vector<std::uint8_t>& bytes);
    void close();

    pc::Machine& machine_;
    std::string programName_;
    // The flashing warning that the title says from the first frame on, or none.
    std::string_view titleWarning_;
    // Before the video, which may still call on it while SDL closes the display.
    std::unique_ptr<FinalWords> finalWords_;
    std::unique_ptr<VideoSubsystem> video_;
    WindowHandle window_;
    RendererHandle renderer_;
    TextureHandle texture_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    DisplayFrame frame_;
    // Whether the next look presents a frame.
    FrameDemand demand_;
    // Which key events go to the emulated keyboard and which are the window's own.
    WindowKeyFilter keys_;
    FullScreenToggle fullScreen_;
    // The pace that the title shows; none before the first frame.
    std::optional<pc::Speed> titlePace_;
    RefreshStats stats_;
};

// The time of the next look, a step after the last. A look that fell behind (a window being
// dragged) starts afresh rather than racing, and so does one that came early to paint a window
// shown again.
Clock::time_point nextLook(Clock::time_point last, Clock::duration step) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point next = last + step;
    return next < now || next > now + step ? now + step : next;
}

// The window events after which the window system wants the picture painted again.
bool asksForPicture(std::uint8_t windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            return true;
        default:
            return false;
    }
}

void WindowHost::run(const ProgramEnd& programEnd) {
    stats_ = RefreshStats{};
    const Clock::duration period = framePeriod();
    Clock::time_point due = Clock::now();
    Next next = Next::carryOn;
    while (next == Next::carryOn && !programEnd.ended() && !video_->windowLost()) {
        showPace();
        const WindowVisibility seen = visibility();
        refresh(seen);
        due = nextLook(due, seen == WindowVisibility::shown ? period : hiddenLookPeriod);
        next = takeEvents(due);
    }
    if (statsWanted()) stats_.print(programName_);
    close();
}

// Keys go through as they come; the wait ends early when the window is to be painted again.
WindowHost::Next WindowHost::takeEvents(Clock::time_point until) {
    Next next = Next::carryOn;
    SDL_Event event;
    for (auto left = until - Clock::now();
         next == Next::carryOn && left > Clock::duration::zero() &&
         !demand_.repaintWanted(visibility());
         left = until - Clock::now()) {
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        if (SDL_WaitEventTimeout(&event, static_cast<int>(waitMs)) == 1) next = take(event);
    }
    while (next == Next::carryOn && SDL_PollEvent(&event) == 1) next = take(event);
    return next;
}

WindowHost::Next WindowHost::take(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT && asksForPicture(event.window.event)) demand_.repaint();
    return handle(event);
}

Clock::duration WindowHost::framePeriod() const {
    SDL_DisplayMode mode{};
    int hz = defaultRefreshHz;
    if (SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0) {
        hz = mode.refresh_rate;
    }
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / hz;
}

WindowVisibility WindowHost::visibility() const {
    const Uint32 flags = SDL_GetWindowFlags(window_.get());
    return (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0 ? WindowVisibility::hidden
                                                                     : WindowVisibility::shown;
}

// The count of changes first: a change that lands during the scan moves it past the frame's.
FrameInputs WindowHost::frameInputs() const {
    FrameInputs inputs;
    inputs.changes = machine_.vga().changes();
    inputs.phase = blinkPhaseAt(Clock::now());
    SDL_GetRendererOutputSize(renderer_.get(), &inputs.outputWidth, &inputs.outputHeight);
    return inputs;
}

void WindowHost::refresh(WindowVisibility visibility) {
    const FrameInputs inputs = frameInputs();
    if (!demand_.due(inputs, visibility)) return;
    present(inputs);
    demand_.presented(inputs, frame_.blink());
}

void WindowHost::present(const FrameInputs& inputs) {
    frame_.scan(machine_, inputs.phase);
    SDL_Renderer* renderer = renderer_.get();
    SDL_SetRenderDrawColor(renderer, blackLevel, blackLevel, blackLevel, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    if (frame_.width() > 0) {
        upload();
        const Area area = monitorArea(inputs.outputWidth, inputs.outputHeight);
        const SDL_Rect target{area.x, area.y, area.width, area.height};
        SDL_RenderCopy(renderer, texture_.get(), nullptr, &target);
    }
    video_->checkConnection();
    SDL_RenderPresent(renderer);
    ++stats_.framesPresented;
}

void WindowHost::upload() {
    if (!texture_ || textureWidth_ != frame_.width() || textureHeight_ != frame_.height()) {
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, frame_.width(),
                                         frame_.height()));
        textureWidth_ = frame_.width();
        textureHeight_ = frame_.height();
    }
    SDL_UpdateTexture(texture_.get(), nullptr, frame_.pixels().data(),
                      static_cast<int>(static_cast<std::size_t>(frame_.width()) * bytesPerPixel));
}

// An error on the window that another client destroyed may come in with any event.
WindowHost::Next WindowHost::handle(const SDL_Event& event) {
    if (video_->windowLost() || video_->windowDestroyedBy(event)) return Next::close;
    switch (event.type) {
        case SDL_QUIT:
            return Next::close;
        case SDL_WINDOWEVENT:
            return event.window.event == SDL_WINDOWEVENT_CLOSE ? Next::close : Next::carryOn;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return keyEvent(event.key);
        default:
            return Next::carryOn;
    }
}

WindowHost::Next WindowHost::keyEvent(const SDL_KeyboardEvent& key) {
    const SDL_Scancode scancode = key.keysym.scancode;
    const auto held = static_cast<SDL_Keymod>(key.keysym.mod);
    const KeyRepeat repeat = key.repeat != 0 ? KeyRepeat::repeat : KeyRepeat::first;
    const KeyEffect effect =
        key.type == SDL_KEYDOWN ? keys_.press(scancode, held, repeat) : keys_.release(scancode);
    send(effect.bytes);
    return act(effect.hotkey);
}

WindowHost::Next WindowHost::act(WindowHotkey hotkey) {
    switch (hotkey) {
        case WindowHotkey::fullScreen:
            toggleFullScreen();
            break;
        case WindowHotkey::screenshot:
            screenshot();
            break;
        case WindowHotkey::slower:
            stepPace(machine_.pace(), PaceStep::slower);
            break;
        case WindowHotkey::faster:
            stepPace(machine_.pace(), PaceStep::faster);
            break;
        case WindowHotkey::close:
            return Next::close;
        case WindowHotkey::none:
            break;
    }
    return Next::carryOn;
}

// The title says the pace, whoever set it: the session at the start, or the pace keys. Set
// before the first frame, it says the flashing warning before any colour can change, and goes
// on saying it while they do.
void WindowHost::showPace() {
    const pc::Speed pace = machine_.pace().speed();
    if (titlePace_ == pace) return;
    titlePace_ = pace;
    SDL_SetWindowTitle(window_.get(), paceTitle(programName_, pace, titleWarning_).c_str());
}

void WindowHost::toggleFullScreen() {
    fullScreen_.toggle(window_.get());
}

// The screenshot is named with its folder: the window does not show where the program runs.
void WindowHost::screenshot() {
    try {
        const std::vector<std::uint8_t> png = snapshotPng(captureScreen(machine_));
        const std::filesystem::path written = writeScreenshot(png);
        // The folder is wherever the program was started: its name may hold any byte.
        std::cerr << programName_ << ": screenshot "
                  << printable(std::filesystem::absolute(written).string()) << std::endl;
    } catch (const std::exception& error) {
        std::cerr << programName_ << ": " << error.what() << std::endl;
    }
}

void WindowHost::send(const std::vector<std::uint8_t>& bytes) {
    for (const std::uint8_t byte : bytes) machine_.keyboard().receive(byte);
}

// The window goes as soon as the program has ended or the user has closed it; what the
// program left on its text screen is then printed where it was started.
void WindowHost::close() {
    texture_.reset();
    renderer_.reset();
    video_->unblockDestroy();
    window_.reset();
    finalWords_->printTextScreen();
}

std::unique_ptr<FrontEnd> openSdlWindow(pc::Machine& machine, const FrontEndInfo& info) {
    auto finalWords = std::make_unique<FinalWords>(machine);
    auto video = std::make_unique<VideoSubsystem>(endOnLostDisplay(info, *finalWords));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const Area size = initialWindowSize(usable.w, usable.h);
    WindowHandle window(SDL_CreateWindow(info.programName.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) throw FrontEndUnavailable(SDL_GetError());
    // Nearest neighbour: each emulated pixel a sharp block, as the monitor shows it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    RendererHandle renderer(SDL_CreateRenderer(window.get(), -1, 0));
    if (!renderer) throw FrontEndUnavailable(SDL_GetError());
    // After the renderer, for which SDL may have made the X window anew.
    video->watch(window.get());
    // The keys go to the emulated keyboard as scan codes; no text composition is wanted.
    SDL_StopTextInput();
    noteKeysFromRedirectedInput(info, "window");
    const std::string_view warning = info.flashingWarning ? flashingWarning : std::string_view{};
    return std::make_unique<WindowHost>(machine, info.programName, warning, std::move(finalWords),
                                        std::move(video), std::move(window), std::move(renderer));
}

}  // namespace

}  // namespace host

extern "C" host::FrontEnd* feruOpenWindowHost(pc::Machine& machine,
                                              const host::FrontEndInfo& info) {
    return host::openSdlWindow(machine, info).release();
}
