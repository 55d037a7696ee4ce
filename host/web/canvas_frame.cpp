#include "host/web/canvas_frame.h"

#include <emscripten/emscripten.h>

#include <chrono>

#include "host/blink_phase.h"
#include "host/final_text_screen.h"
#include "host/pace_keys.h"
#include "pc/keyboard/keyboard.h"
#include "pc/vga/vga.h"

namespace host::web {

CanvasFrame& CanvasFrame::instance() {
    // Never destroyed: the page reads the last frame and the text screen after the program has
    // exited, when the C library has run the destructors of statics.
    static CanvasFrame* const frame = new CanvasFrame;
    return *frame;
}

void CanvasFrame::attach(pc::Machine& machine) {
    std::lock_guard lock(lock_);
    machine_ = &machine;
    frozen_ = false;
    demand_ = FrameDemand{};
    untaken_ = false;
    if (offAsked_) machine.interrupts().powerOff();
    finalText_.clear();
}

void CanvasFrame::freeze() {
    std::lock_guard lock(lock_);
    if (machine_ == nullptr || frozen_) return;
    refreshLocked();
    frozen_ = true;
}

void CanvasFrame::detach() {
    freeze();
    std::lock_guard lock(lock_);
    if (machine_ != nullptr) finalText_ = finalTextScreen(*machine_);
    machine_ = nullptr;
}

bool CanvasFrame::scan() {
    std::lock_guard lock(lock_);
    if (!frozen_ && machine_ != nullptr) refreshLocked();
    const bool fresh = untaken_ && !rgba_.empty();
    untaken_ = false;
    if (fresh) {
        taken_ = rgba_;
        takenWidth_ = width_;
        takenHeight_ = height_;
    }
    return fresh;
}

// The count of changes first: a change that lands during the scan moves it past the frame's.
// A page whose refreshes are held back (gentle colours) scans less often; what changed
// meanwhile still differs from the last frame scanned when it asks again.
void CanvasFrame::refreshLocked() {
    FrameInputs inputs;
    inputs.changes = machine_->vga().changes();
    inputs.phase = blinkPhaseAt(std::chrono::steady_clock::now());
    if (!demand_.due(inputs, WindowVisibility::shown)) return;
    frame_.scan(*machine_, inputs.phase);
    demand_.presented(inputs, frame_.blink());
    untaken_ = true;
    width_ = frame_.width();
    height_ = frame_.height();
    const auto pixels = frame_.pixels();
    rgba_.resize(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgba_[4 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgba_[4 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgba_[4 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
        rgba_[4 * i + 3] = 0xFF;
    }
}

void CanvasFrame::receiveScanCode(std::uint8_t code) {
    std::lock_guard lock(lock_);
    if (machine_ != nullptr && !frozen_) machine_->keyboard().receive(code);
}

void CanvasFrame::powerOff() {
    std::lock_guard lock(lock_);
    if (machine_ != nullptr)
        machine_->interrupts().powerOff();
    else
        offAsked_ = true;
}

void CanvasFrame::stepPace(bool faster) {
    std::lock_guard lock(lock_);
    if (machine_ != nullptr)
        host::stepPace(machine_->pace(), faster ? PaceStep::faster : PaceStep::slower);
}

const std::string& CanvasFrame::paceText() {
    std::lock_guard lock(lock_);
    if (machine_ != nullptr) paceText_ = paceDescription(machine_->pace().speed());
    return paceText_;
}

}  // namespace host::web

// What the page calls, on its own thread: once a refresh, for each key event, and for its
// buttons.
extern "C" {

EMSCRIPTEN_KEEPALIVE int feruScanFrame() {
    return host::web::CanvasFrame::instance().scan();
}
EMSCRIPTEN_KEEPALIVE int feruFrameWidth() {
    return host::web::CanvasFrame::instance().width();
}
EMSCRIPTEN_KEEPALIVE int feruFrameHeight() {
    return host::web::CanvasFrame::instance().height();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* feruFramePixels() {
    return host::web::CanvasFrame::instance().pixels();
}
EMSCRIPTEN_KEEPALIVE void feruScanCode(int code) {
    host::web::CanvasFrame::instance().receiveScanCode(static_cast<std::uint8_t>(code));
}
EMSCRIPTEN_KEEPALIVE void feruPowerOff() {
    host::web::CanvasFrame::instance().powerOff();
}
EMSCRIPTEN_KEEPALIVE void feruStepPace(int faster) {
    host::web::CanvasFrame::instance().stepPace(faster != 0);
}
EMSCRIPTEN_KEEPALIVE const char* feruPaceText() {
    return host::web::CanvasFrame::instance().paceText().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* feruFinalText() {
    return host::web::CanvasFrame::instance().finalText().c_str();
}
}
