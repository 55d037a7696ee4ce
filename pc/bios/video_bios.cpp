/*
 * Routes interrupt 10h calls by the function number in AH, and brings up the video state at
 * power-on. Mode, cursor and page live in the BIOS data area, not in members, so what a program
 * stores there itself counts in the next call.
 */
#include "pc/bios/video_bios.h"

#include "pc/bios/video_functions.h"
#include "pc/bios/video_modes.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace pc {

// Both members refer into the machine, which must outlive this object; nothing is written until
// powerOn.
VideoBios::VideoBios(Machine& machine) : machine_(machine), dataArea_(machine.memory()) {}

// The adapter decides the bytes stored here and the first mode; the mode set comes last, once the
// ROM and these fields are in place.
void VideoBios::powerOn() {
    const AdapterModel& adapter = machine_.adapter();
    installRom();
    const std::uint16_t equipment = dataArea_.word(bda::equipment);
    // Only bits 4-5 change, as the other equipment bits do not belong to video: 0021h becomes
    // 0031h on a monochrome adapter.
    dataArea_.setWord(bda::equipment, static_cast<std::uint16_t>((equipment & ~0x0030) |
                                                                 adapter.equipmentVideoBits()));
    dataArea_.setByte(bda::egaMiscInfo, adapter.egaMiscInfo);
    dataArea_.setByte(bda::egaSwitches, adapter.egaSwitches);
    dataArea_.setByte(bda::vgaFlags, adapter.vgaFlags);
    setMode(adapter.startMode());
}

// Handlers that answer in registers take the whole set, the others just their arguments.
void VideoBios::call(Registers& registers) {
    switch (registers.ah()) {
        case videoFunctions::setMode:
            setMode(registers.al());
            break;
        case videoFunctions::setCursorShape:
            setCursorShape(registers.cx);
            break;
        case videoFunctions::setCursorPosition:
            // The page is not checked here; setCursorPosition ignores pages from 8 up.
            setCursorPosition(registers.bh(), CellPosition{registers.dh(), registers.dl()});
            break;
        case videoFunctions::readCursor:
            getCursor(registers);
            break;
        case videoFunctions::selectPage:
            selectPage(registers.al());
            break;
        case videoFunctions::scrollUp:
            scroll(registers, ScrollDirection::up);
            break;
        case videoFunctions::scrollDown:
            scroll(registers, ScrollDirection::down);
            break;
        case videoFunctions::readCharacter:
            readCharacter(registers);
            break;
        case videoFunctions::writeCharactersAndAttribute:
            writeCharacters(registers, AttributeWrite::write);
            break;
        case videoFunctions::writeCharacters:
            writeCharacters(registers, AttributeWrite::keep);
            break;
        case videoFunctions::teletype:
            teletype(registers);
            break;
        case videoFunctions::readMode:
            getMode(registers);
            break;
        case videoFunctions::palette:
            palette(registers);
            break;
        case videoFunctions::font:
            fontInformation(registers);
            break;
        // This function and the next two return with the registers untouched when the adapter
        // lacks them, which is how a program tells that they are missing.
        case videoFunctions::alternateSelect:
            egaInformation(registers);
            break;
        case videoFunctions::displayCombination:
            displayCombination(registers);
            break;
        case videoFunctions::functionalityState:
            functionalityState(registers);
            break;
        default:
            break;  // Functions that no program here calls return with the registers untouched.
    }
}

// Looked up afresh at each call from the mode byte; callers must test for null before using the
// result.
const VideoMode* VideoBios::currentMode() const {
    return findVideoMode(dataArea_.byte(bda::videoMode));
}

}  // namespace pc
