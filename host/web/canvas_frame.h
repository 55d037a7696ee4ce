#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/display_frame.h"
#include "host/frame_demand.h"
#include "pc/machine.h"

namespace host::web {

// The screen as the page's canvas takes it: width × height pixels of 8-bit red, green, blue and
// opaque alpha, in that byte order. Scanned on the page's thread while the program runs on its
// own; the machine is shown from attach() to detach().
//
// From the start of the program's end sequence the frame stays as the user last saw it (the
// moment a snapshot is taken), so that the page keeps the last picture, and with it what a
// download of the screen gives, after the program has ended.
class CanvasFrame {
  public:
    static CanvasFrame& instance();

    void attach(pc::Machine& machine);
    // The frame is scanned a last time and kept.
    void freeze();
    // Keeps the frame, unless kept already, and what is left on the text screen; the machine
    // is not read any more.
    void detach();

    // Whether there is a frame the page has not drawn yet: scanned now when the screen has
    // changed since the last scan (the window's rule), or kept from a scan the page has not
    // taken, such as the frozen one. True hands it over; false while nothing is new, no
    // machine is shown or its mode has no picture.
    bool scan();
    // A byte of scan code set 1 from the page's key events, as a keyboard sends it.
    void receiveScanCode(std::uint8_t code);
    // The page's stop: the machine is switched off, which ends the program as a closed window.
    // Asked before the program has set up its machine, it switches that off as it comes.
    void powerOff();
    // Ctrl+F11 (slower) and Ctrl+F12 (faster) on the page.
    void stepPace(bool faster);
    // The pace the machine keeps, in words.
    const std::string& paceText();

    // The frame scan() last handed over: the page's own copy, which only the page's thread
    // writes, so that the frozen frame scanned on the program's thread meanwhile cannot tear it.
    int width() const { return takenWidth_; }
    int height() const { return takenHeight_; }
    const std::uint8_t* pixels() const { return taken_.data(); }
    // The rows the program left on its text screen, as the native hosts print them; empty
    // until detach().
    const std::string& finalText() const { return finalText_; }

  private:
    // Scans when the screen differs from the last frame scanned.
    void refreshLocked();

    std::mutex lock_;  // held briefly on both sides: the machine goes only between scans
    pc::Machine* machine_ = nullptr;
    bool frozen_ = false;
    bool offAsked_ = false;
    FrameDemand demand_;
    bool untaken_ = false;  // a frame scanned that the page has not drawn
    DisplayFrame frame_;
    std::vector<std::uint8_t> rgba_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> taken_;
    int takenWidth_ = 0;
    int takenHeight_ = 0;
    std::string paceText_;
    std::string finalText_;
};

}  // namespace host::web
