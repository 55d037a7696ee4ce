// The console's start of the run: what it takes over, what it notes of the video state and the
// standard handles, and the duties of its first use.

#include "console/console.h"
#include "console/console_state.h"
#include "console/critical_error.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_functions.h"
#include "pc/dos/dos_functions.h"
#include "pc/machine.h"
#include "pc/memory.h"

namespace console {

namespace {

constexpr std::uint16_t monoTextSegment = 0xB000;
constexpr std::uint16_t colourTextSegment = 0xB800;
constexpr std::uint8_t monoTextMode = 0x07;
constexpr std::uint8_t lastColourTextMode = 0x03;
constexpr int defaultRows = 25;
// The CRT controller's status port lies 6 above its index port (3DAh, 3BAh).
constexpr std::uint16_t statusPortDistance = 6;

// Function 44h/00h's device information: bit 7 a device, not a file; bit 0 the console's
// input, bit 1 its output.
constexpr std::uint16_t isDevice = 0x80;
constexpr std::uint16_t consoleInput = 0x01;
constexpr std::uint16_t consoleOutput = 0x02;

// Int 10h function 01h: bit 5 of the start line hides the cursor.
constexpr std::uint16_t hiddenCursorShape = 0x2000;
// Int 16h functions 10h-12h exist when the data area says an enhanced keyboard is there.
constexpr std::uint8_t enhancedKeyboardBit = 0x10;

bool isTextMode(std::uint8_t mode) {
    return mode <= lastColourTextMode || mode == monoTextMode;
}

}  // namespace

Console::State::State(pc::Machine& machine) : machine(machine) {}

pc::Registers Console::State::video(pc::Registers registers) {
    machine.interrupt(vectors::video, registers);
    return registers;
}

pc::Registers Console::State::keyboard(pc::Registers registers) {
    machine.interrupt(vectors::keyboard, registers);
    return registers;
}

pc::Registers Console::State::dos(pc::Registers registers) {
    machine.interrupt(vectors::dos, registers);
    return registers;
}

// The divide-error and overflow interrupts become run-time errors, and DOS's critical errors
// never ask the user to abort, retry or ignore. Ctrl-Break checking goes off so that DOS does
// not end the program from inside a call.
void Console::State::takeOver() {
    pc::Interrupts& interrupts = machine.interrupts();
    for (std::size_t i = 0; i < takenOverVectors.size(); ++i) {
        previousVectors[i] = interrupts.vector(takenOverVectors[i]);
    }
    interrupts.setVector(vectors::divideError,
                         [](pc::Registers&) { throw RunTimeError(ErrorNumber::divisionByZero); });
    interrupts.setVector(vectors::overflow,
                         [](pc::Registers&) { throw RunTimeError(ErrorNumber::overflow); });
    interrupts.setVector(vectors::criticalError,
                         [this](pc::Registers& registers) { criticalError(registers); });

    pc::Registers getBreak;
    getBreak.setAh(pc::dosFunctions::breakChecking);
    getBreak.setAl(pc::dosFunctions::getBreakChecking);
    startBreakChecking = dos(getBreak).dl();
    pc::Registers setBreak;
    setBreak.setAh(pc::dosFunctions::breakChecking);
    setBreak.setAl(pc::dosFunctions::setBreakChecking);
    setBreak.setDl(0);
    dos(setBreak);
}

void Console::State::noteStandardHandles() {
    const auto device = [this](std::uint16_t handle, std::uint16_t consoleBit) {
        pc::Registers query;
        query.setAh(pc::dosFunctions::deviceControl);
        query.setAl(pc::dosFunctions::deviceInformation);
        query.bx = handle;
        const pc::Registers answer = dos(query);
        const bool console =
            !answer.carry && (answer.dx & (isDevice | consoleBit)) == (isDevice | consoleBit);
        return console ? Device::console : Device::redirected;
    };
    input = device(0, consoleInput);
    output = device(1, consoleOutput);
}

// The mode, the geometry and the page as the command prompt left them.
void Console::State::noteVideoState() {
    adapter = identifyAdapter(machine);
    const pc::BiosDataArea dataArea(machine.memory());
    pc::Registers getMode;
    getMode.setAh(pc::videoFunctions::readMode);
    const pc::Registers mode = video(getMode);
    startMode = mode.al();
    knownMode = startMode;
    startPage = mode.bh();
    noteTextGeometry();
    statusPort = static_cast<std::uint16_t>(dataArea.word(pc::bda::crtcBase) + statusPortDistance);
    keyFunctions = (dataArea.byte(pc::bda::keyboardFlags3) & enhancedKeyboardBit)
                       ? KeyFunctions::enhanced
                       : KeyFunctions::standard;
}

// The prompt's cursor is the write position. On the bottom row, which lies outside the text
// area, it moves up to the area's last row, and one scroll of the area is due.
void Console::State::noteCursor() {
    pc::Registers getCursor;
    getCursor.setAh(pc::videoFunctions::readCursor);
    getCursor.setBh(startPage);
    const pc::Registers cursor = video(getCursor);
    startCursorShape = cursor.cx;
    row = cursor.dh() + 1;
    column = cursor.dl() + 1;
    if (row >= rows) {
        row = rows - 1;
        scrollDue = true;
    }
}

// The text screen's width and height, where its cells lie and the page shown, as the text mode
// that shows now has them: at the start, and after every text mode set.
void Console::State::noteTextGeometry() {
    const pc::BiosDataArea dataArea(machine.memory());
    pc::Registers getMode;
    getMode.setAh(pc::videoFunctions::readMode);
    const pc::Registers mode = video(getMode);
    columns = mode.ah();
    rows = defaultRows;
    if (adapter == AdapterFamily::egaOrVga && dataArea.byte(pc::bda::screenRowsLess1) != 0) {
        rows = dataArea.byte(pc::bda::screenRowsLess1) + 1;
    }
    textSegment = mode.al() == monoTextMode ? monoTextSegment : colourTextSegment;
    pageOffset = dataArea.word(pc::bda::pageStart);
}

void Console::State::firstUse() {
    if (firstUseDone) return;
    firstUseDone = true;
    if (scrollDue) scrollTextArea();
    scrollDue = false;
    loadTextPalette();
    hideCursor();
    placeCursor();
}

void Console::State::hideCursor() {
    pc::Registers shape;
    shape.setAh(pc::videoFunctions::setCursorShape);
    shape.cx = hiddenCursorShape;
    video(shape);
}

void Console::State::giveBack() {
    if (givenBack) return;
    givenBack = true;
    removePauseHooks();
    pc::Interrupts& interrupts = machine.interrupts();
    for (std::size_t i = 0; i < takenOverVectors.size(); ++i) {
        interrupts.setVector(takenOverVectors[i], previousVectors[i]);
    }
    pc::Registers setBreak;
    setBreak.setAh(pc::dosFunctions::breakChecking);
    setBreak.setAl(pc::dosFunctions::setBreakChecking);
    setBreak.setDl(startBreakChecking);
    dos(setBreak);
}

// Int 24h: raised without a place; the service whose DOS call failed gives it the core's.
void Console::State::criticalError(const pc::Registers& registers) {
    pc::Registers query;
    query.setAh(pc::dosFunctions::extendedError);
    query.bx = 0;
    const std::uint16_t extendedError = dos(query).ax;
    const std::uint8_t code = pc::Registers::low(registers.di);
    const CriticalErrorOutcome outcome = criticalErrorOutcome(extendedError, code);
    if (outcome.diskReset == DiskReset::needed) {
        pc::Registers reset;
        reset.setAh(pc::dosFunctions::diskReset);
        dos(reset);
    }
    throw RunTimeError(outcome.number);
}

Console::Console(pc::Machine& machine)
    : machine_(machine), state_(std::make_unique<State>(machine)) {
    state_->takeOver();
    state_->noteStandardHandles();
    state_->noteVideoState();
    state_->noteCursor();
}

// A console that goes without endProgram (a test, a program thread cut short) still gives back
// what it took, so that no hook outlives it.
Console::~Console() {
    state_->giveBack();
}

DisplayNotes& displayNotes(Console& console) {
    return *console.state_;
}

void Console::State::beforeModeChange() {
    firstUse();
}

void Console::State::noteVideoMode(std::uint8_t mode) {
    firstUse();
    knownMode = mode;
    if (isTextMode(mode)) {
        noteTextGeometry();
        hideCursor();
        placeCursor();
    }
}

std::uint8_t Console::State::knownVideoMode() const {
    return knownMode;
}

bool Console::inputIsConsole() const {
    return state_->input == Device::console;
}

bool Console::outputIsConsole() const {
    return state_->output == Device::console;
}

}  // namespace console
