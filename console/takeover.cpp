/*
 * Replaces three interrupt handlers and switches DOS break checking off, keeping the earlier
 * handlers and break state for giveBack, which the destructor also calls. The new handlers do not
 * return to the interrupted code: each ends by throwing a RunTimeError.
 */
#include "console/takeover.h"

#include "console/critical_error.h"
#include "console/service_calls.h"
#include "pc/dos/dos_functions.h"
#include "pc/machine.h"

namespace console {

namespace {

void setBreakChecking(pc::Machine& machine, std::uint8_t state) {
    pc::Registers setBreak;
    setBreak.setAh(pc::dosFunctions::breakChecking);
    setBreak.setAl(pc::dosFunctions::setBreakChecking);
    setBreak.setDl(state);
    callDos(machine, setBreak);
}

}  // namespace

Takeover::Takeover(pc::Machine& machine) : machine_(machine) {
    pc::Interrupts& interrupts = machine_.interrupts();
    // The old handlers are saved before any is replaced; previousVectors_[i] belongs to
    // vectors[i], a pairing giveBack relies on.
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        previousVectors_[i] = interrupts.vector(vectors[i]);
    }
    interrupts.setVector(pc::vectors::divideError,
                         [](pc::Registers&) { throw RunTimeError(ErrorNumber::divisionByZero); });
    interrupts.setVector(pc::vectors::overflow,
                         [](pc::Registers&) { throw RunTimeError(ErrorNumber::overflow); });
    // This handler captures this, so the object must stay alive and in place while it is
    // installed.
    interrupts.setVector(pc::vectors::criticalError,
                         [this](pc::Registers& registers) { criticalError(registers); });

    pc::Registers getBreak;
    getBreak.setAh(pc::dosFunctions::breakChecking);
    getBreak.setAl(pc::dosFunctions::getBreakChecking);
    // Read before the switch to 0, or giveBack would restore 0 instead of the state found at the
    // start.
    startBreakChecking_ = callDos(machine_, getBreak).dl();
    setBreakChecking(machine_, 0);
}

// A console that goes without endProgram (a test, a program thread cut short) still gives back
// what it took, so that no handler outlives it.
Takeover::~Takeover() {
    giveBack();
}

void Takeover::giveBack() {
    // The destructor comes here again after an explicit giveBack; the flag keeps that second call
    // from overwriting handlers set in between.
    if (givenBack_) return;
    givenBack_ = true;
    pc::Interrupts& interrupts = machine_.interrupts();
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        interrupts.setVector(vectors[i], previousVectors_[i]);
    }
    setBreakChecking(machine_, startBreakChecking_);
}

// Int 24h: raised without a place; the service whose DOS call failed gives it the core's.
void Takeover::criticalError(const pc::Registers& registers) {
    pc::Registers query;
    query.setAh(pc::dosFunctions::extendedError);
    query.bx = 0;
    const std::uint16_t extendedError = callDos(machine_, query).ax;
    const std::uint8_t code = pc::Registers::low(registers.di);
    const CriticalErrorOutcome outcome = criticalErrorOutcome(extendedError, code);
    // The reset has to come before the throw, which leaves the handler.
    if (outcome.diskReset == DiskReset::needed) {
        pc::Registers reset;
        reset.setAh(pc::dosFunctions::diskReset);
        callDos(machine_, reset);
    }
    throw RunTimeError(outcome.number);
}

}  // namespace console
