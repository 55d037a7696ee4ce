#include "host/web/canvas_frame.h"

#include <emscripten/emscripten.h>

namespace host::web {

CanvasFrame& CanvasFrame::instance() {
    static CanvasFrame frame;
    return frame;
}

void CanvasFrame::attach(pc::Machine& machine) {
    std::lock_guard lock(lock_);
    machine_ = &machine;
    shownSince_ = std::chrono::steady_clock::now();
}

void CanvasFrame::detach() {
    std::lock_guard lock(lock_);
    machine_ = nullptr;
}

bool CanvasFrame::scan() {
    std::lock_guard lock(lock_);
    if (machine_ == nullptr) return false;
    frame_.scan(*machine_, blinkPhaseAt(std::chrono::steady_clock::now() - shownSince_));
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
    return !pixels.empty();
}

void CanvasFrame::receiveScanCode(std::uint8_t code) {
    std::lock_guard lock(lock_);
    if (machine_ != nullptr) machine_->keyboard().receive(code);
}

}  // namespace host::web

// What the page calls, on its own thread, once a refresh and for each key event.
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
}
