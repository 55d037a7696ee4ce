#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "host/window/window_frame.h"
#include "pc/machine.h"

namespace host::web {

// The screen as the page's canvas takes it: width × height pixels of 8-bit red, green, blue and
// opaque alpha, in that byte order. Scanned on the page's thread while the program runs on its
// own; the machine is shown from attach() to detach().
class CanvasFrame {
  public:
    static CanvasFrame& instance();

    void attach(pc::Machine& machine);
    void detach();
    // Scans the screen now; false while no machine is shown or its mode has no picture.
    bool scan();
    // A byte of scan code set 1 from the page's key events, as a keyboard sends it.
    void receiveScanCode(std::uint8_t code);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* pixels() const { return rgba_.data(); }

  private:
    std::mutex lock_;  // held briefly on both sides: the machine goes only between scans
    pc::Machine* machine_ = nullptr;
    std::chrono::steady_clock::time_point shownSince_;
    DisplayFrame frame_;
    std::vector<std::uint8_t> rgba_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace host::web
