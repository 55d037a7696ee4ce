#include "pc/bios/video_bios.h"

#include "pc/bios/video_modes.h"
#include "pc/machine.h"

namespace pc {

VideoBios::VideoBios(Machine& machine) : machine_(machine), dataArea_(machine.memory()) {}

void VideoBios::powerOn() {
    const AdapterModel& adapter = machine_.adapter();
    installRom();
    const std::uint16_t equipment = dataArea_.word(bda::equipment);
    dataArea_.setWord(bda::equipment, static_cast<std::uint16_t>((equipment & ~0x0030) |
                                                                 adapter.equipmentVideoBits()));
    dataArea_.setByte(bda::egaMiscInfo, adapter.egaMiscInfo);
    dataArea_.setByte(bda::egaSwitches, adapter.egaSwitches);
    dataArea_.setByte(bda::vgaFlags, adapter.vgaFlags);
    setMode(adapter.startMode());
}

void VideoBios::call(Registers& registers) {
    switch (registers.ah()) {
        case 0x00:
            setMode(registers.al());
            break;
        case 0x01:
            setCursorShape(registers.cx);
            break;
        case 0x02:
            setCursorPosition(registers.bh(), CellPosition{registers.dh(), registers.dl()});
            break;
        case 0x03:
            getCursor(registers);
            break;
        case 0x05:
            selectPage(registers.al());
            break;
        case 0x06:
            scroll(registers, ScrollDirection::up);
            break;
        case 0x07:
            scroll(registers, ScrollDirection::down);
            break;
        case 0x08:
            readCharacter(registers);
            break;
        case 0x09:
            writeCharacters(registers, AttributeWrite::write);
            break;
        case 0x0A:
            writeCharacters(registers, AttributeWrite::keep);
            break;
        case 0x0E:
            teletype(registers);
            break;
        case 0x0F:
            getMode(registers);
            break;
        case 0x10:
            palette(registers);
            break;
        case 0x11:
            fontInformation(registers);
            break;
        case 0x12:
            egaInformation(registers);
            break;
        case 0x1A:
            displayCombination(registers);
            break;
        case 0x1B:
            functionalityState(registers);
            break;
        default:
            break;  // Functions that no program here calls return with the registers untouched.
    }
}

const VideoMode* VideoBios::currentMode() const {
    return findVideoMode(dataArea_.byte(bda::videoMode));
}

}  // namespace pc
