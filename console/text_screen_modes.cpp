// The text screen's modes: what the start notes of the mode the command prompt left, the modes
// that a display backend sets, and the start mode that the end restores.

#include "console/service_calls.h"
#include "console/text_screen.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_functions.h"
#include "pc/machine.h"

namespace console {

namespace {

// The CRT controller's status port lies 6 above its index port (3DAh, 3BAh).
constexpr std::uint16_t statusPortDistance = 6;
// Int 10h function 01h: bit 5 of the start line hides the cursor.
constexpr std::uint16_t hiddenCursorShape = 0x2000;

}  // namespace

TextScreen::TextScreen(pc::Machine& machine)
    : machine_(machine), adapter_(identifyAdapter(machine)) {
    pc::Registers getMode;
    getMode.setAh(pc::videoFunctions::readMode);
    const pc::Registers mode = callVideo(machine_, getMode);
    startMode_ = mode.al();
    knownMode_ = startMode_;
    startPage_ = mode.bh();
    geometry_ = currentTextGeometry(machine_, adapter_);
    const pc::BiosDataArea dataArea(machine_.memory());
    statusPort_ = static_cast<std::uint16_t>(dataArea.word(pc::bda::crtcBase) + statusPortDistance);

    pc::Registers getCursor;
    getCursor.setAh(pc::videoFunctions::readCursor);
    getCursor.setBh(startPage_);
    const pc::Registers cursor = callVideo(machine_, getCursor);
    startCursorShape_ = cursor.cx;
    row_ = cursor.dh() + 1;
    column_ = cursor.dl() + 1;
    if (row_ >= geometry_.rows) {
        row_ = geometry_.rows - 1;
        scrollDue_ = true;
    }
}

void TextScreen::takeIntoUse() {
    if (scrollDue_) scrollTextArea();
    scrollDue_ = false;
    resetPalette();
    hideCursor();
    placeCursor();
}

void TextScreen::hideCursor() {
    pc::Registers shape;
    shape.setAh(pc::videoFunctions::setCursorShape);
    shape.cx = hiddenCursorShape;
    callVideo(machine_, shape);
}

void TextScreen::noteVideoMode(std::uint8_t mode) {
    knownMode_ = mode;
    if (isTextMode(mode)) {
        geometry_ = currentTextGeometry(machine_, adapter_);
        hideCursor();
        placeCursor();
    }
}

void TextScreen::restoreStart() {
    if (knownMode_ != startMode_) {
        pc::Registers setMode;
        setMode.setAh(pc::videoFunctions::setMode);
        setMode.setAl(startMode_);
        callVideo(machine_, setMode);
        knownMode_ = startMode_;
        geometry_ = currentTextGeometry(machine_, adapter_);
        row_ = 1;
        column_ = 1;
    }
    resetPalette();
    pc::Registers page;
    page.setAh(pc::videoFunctions::selectPage);
    page.setAl(startPage_);
    callVideo(machine_, page);
    pc::Registers shape;
    shape.setAh(pc::videoFunctions::setCursorShape);
    shape.cx = startCursorShape_;
    callVideo(machine_, shape);
    placeCursor();
}

}  // namespace console
