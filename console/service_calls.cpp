/*
 * Raises the video, keyboard or DOS interrupt on a by-value copy of the registers, so the caller's
 * own set stays unchanged and the answer, carry flag included, is the return value.
 */
#include "console/service_calls.h"

#include "pc/interrupt_vectors.h"
#include "pc/machine.h"

namespace console {

pc::Registers callVideo(pc::Machine& machine, pc::Registers registers) {
    machine.interrupt(pc::vectors::video, registers);
    return registers;
}

pc::Registers callKeyboard(pc::Machine& machine, pc::Registers registers) {
    machine.interrupt(pc::vectors::keyboard, registers);
    return registers;
}

pc::Registers callDos(pc::Machine& machine, pc::Registers registers) {
    machine.interrupt(pc::vectors::dos, registers);
    return registers;
}

}  // namespace console
