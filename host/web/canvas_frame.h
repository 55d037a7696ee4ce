#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/display_frame.h"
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

    // Scans the screen now; false while no machine is shown or its mode has no picture.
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

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* pixels() const { return rgba_.data(); }
    // The rows the program left on its text screen, as the native hosts print them; empty
    // until detach().
    const std::string& finalText() const { return finalText_; }

  private:
    void scanLocked();

    std::mutex lock_;  // held briefly on both sides: the machine goes only between scans
    pc::Machine* machine_ = nullptr;
    bool frozen_ = false;
    bool offAsked_ = false;
    DisplayFrame frame_;
    std::vector<std::uint8_t> rgba_;
    int width_ = 0;
    int height_ = 0;
    std::string paceText_;
    std::string finalText_;
};

}  // namespace host::web
