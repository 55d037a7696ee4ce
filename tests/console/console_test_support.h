#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace consoletest {

// Standard input and output are the keyboard and the screen, as at the command prompt.
inline pc::DosOptions atThePrompt() {
    pc::DosOptions dos;
    dos.inputIsConsole = true;
    dos.outputIsConsole = true;
    return dos;
}

struct Setup {
    std::string adapter = "vga";
    pc::DosOptions dos = atThePrompt();
    // Runs on the machine before the console takes it over.
    std::function<void(pc::Machine&)> prepare{};
};

inline pc::MachineOptions machineOptions(const Setup& setup) {
    pc::MachineOptions options;
    options.adapter = pc::findAdapterModel(setup.adapter);
    options.dos = setup.dos;
    return options;
}

// A machine as the command prompt leaves it, and the console over it.
class Rig {
  public:
    explicit Rig(const Setup& setup = {})
        : machine_(std::make_unique<pc::Machine>(machineOptions(setup))) {
        if (setup.prepare) setup.prepare(*machine_);
        console_ = std::make_unique<console::Console>(*machine_, [this] {
            if (endSequenceBegins_) endSequenceBegins_();
        });
    }

    pc::Machine& machine() { return *machine_; }
    console::Console& console() { return *console_; }
    // What the console's end sequence tells, as the host hears it; set before the end begins.
    void onEndSequence(std::function<void()> heard) { endSequenceBegins_ = std::move(heard); }

    pc::Registers call(std::uint8_t vector, pc::Registers registers) {
        machine_->interrupt(vector, registers);
        return registers;
    }

    // A cell of the 80-column colour text memory, rows and columns from 1.
    std::uint16_t cell(int row, int column, std::uint16_t segment = 0xB800) const {
        return machine_->memory().read16(
            segment, static_cast<std::uint16_t>(2 * ((row - 1) * 80 + (column - 1))));
    }
    char character(int row, int column) const {
        return static_cast<char>(cell(row, column) & 0xFF);
    }
    std::uint8_t attribute(int row, int column) const {
        return static_cast<std::uint8_t>(cell(row, column) >> 8);
    }
    // A row's characters, trailing blanks trimmed.
    std::string rowText(int row) const {
        std::string text;
        for (int column = 1; column <= 80; ++column) text += character(row, column);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // The BIOS cursor of page 0, rows and columns from 1.
    std::pair<int, int> biosCursor() const {
        const std::uint16_t word = machine_->memory().read16(pc::bda::at(pc::bda::cursorPositions));
        return {(word >> 8) + 1, (word & 0xFF) + 1};
    }

  private:
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<console::Console> console_;
    std::function<void()> endSequenceBegins_;
};

// The status that the program returns to the system with, or -1 if it does not end.
inline int exitStatusOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const pc::ProgramExit& exit) {
        return exit.status;
    }
    return -1;
}

// A host pipe: one end for DOS, the other for the test.
class Pipe {
  public:
    Pipe() {
        int ends[2] = {-1, -1};
        EXPECT_EQ(::pipe(ends), 0);
        read_ = ends[0];
        write_ = ends[1];
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int readEnd() const { return read_; }
    int writeEnd() const { return write_; }
    void put(std::string_view bytes) {
        EXPECT_EQ(::write(write_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeWrite() {
        if (write_ >= 0) ::close(write_);
        write_ = -1;
    }
    void closeRead() {
        if (read_ >= 0) ::close(read_);
        read_ = -1;
    }
    // Everything written so far, once the writing end is closed.
    std::string drain() {
        closeWrite();
        std::string bytes;
        char buffer[256];
        for (ssize_t count; (count = ::read(read_, buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        return bytes;
    }

  private:
    int read_ = -1;
    int write_ = -1;
};

}  // namespace consoletest
