// key-witness: a program for the window host's end-to-end tests. It hooks the keyboard
// interrupt, vector 9, as a program that waits for any key does, and notes every make code
// that the interrupt sees. It says "watching" on standard output once the hook is in, so that
// a test knows when its keys count. At F1, or when the machine is switched off under it (the
// window closed), it writes them out in one line, "make codes:" and a hexadecimal byte each,
// and ends.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "host/run.h"
#include "pc/interrupt_vectors.h"
#include "pc/machine.h"

namespace {

constexpr std::uint16_t keyboardDataPort = 0x60;
// Break codes and the E0h and E1h prefixes have bit 7 set; make codes do not.
constexpr std::uint8_t breakBit = 0x80;
constexpr std::uint8_t f1Make = 0x3B;

class KeyWitness {
  public:
    explicit KeyWitness(pc::Machine& machine) : machine_(machine) {}

    void run() {
        pc::Interrupts& interrupts = machine_.interrupts();
        interrupts.setVector(pc::vectors::keyboardHardware, [this](pc::Registers& registers) {
            note(machine_.inb(keyboardDataPort));
            machine_.service(pc::vectors::keyboardHardware, registers);
        });
        std::printf("watching\n");
        std::fflush(stdout);
        waitForF1();
        interrupts.setVector(pc::vectors::keyboardHardware, {});
        report();
    }

  private:
    // In the interrupt, which runs with interrupts disabled.
    void note(std::uint8_t code) {
        if ((code & breakBit) == 0) makeCodes_.push_back(code);
    }

    bool f1Seen() const { return !makeCodes_.empty() && makeCodes_.back() == f1Make; }

    void waitForF1() {
        pc::Interrupts& interrupts = machine_.interrupts();
        auto interruptsOff = interrupts.disable();
        while (!f1Seen() && !interrupts.poweredOff()) {
            interrupts.enableAndHalt(interruptsOff);
            interruptsOff.lock();
        }
    }

    void report() {
        const auto interruptsOff = machine_.interrupts().disable();
        std::printf("make codes:");
        for (const std::uint8_t code : makeCodes_) std::printf(" %02X", code);
        std::printf("\n");
        std::fflush(stdout);
    }

    pc::Machine& machine_;
    std::vector<std::uint8_t> makeCodes_;
};

}  // namespace

int main(int argc, char** argv) {
    return host::run("key-witness", argc, argv,
                     [](pc::Machine& machine, host::RunObserver&) { KeyWitness(machine).run(); });
}
