/*
 * Gives the DOS tests a machine and a helper for each common INT 21h file call. A helper puts
 * names or data into the program's data segment, loads the registers, raises the interrupt and
 * returns the registers that come back, so a test reads carry and AX itself. The machine and its
 * memory last for one test, and successive calls reuse the same name and buffer areas. Host files
 * are made and read directly, past DOS, to set up a test or check its outcome.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "tests/support/temporary_directory.h"

namespace dostest {

// Where the tests put file names and buffers: the program's data segment.
constexpr std::uint16_t nameOffset = 0x0000;
// Names have the 1000h bytes below this; the buffer has the F000h bytes from here to the end of
// the segment, after which the 16-bit offsets wrap to the names.
constexpr std::uint16_t bufferOffset = 0x1000;

// A machine whose DOS runs in a fresh temporary directory, the process's current directory
// for the test.
class DosFixture : public ::testing::Test {
  protected:
    // The directory is entered before the machine is built. An override must call this first, as
    // the machine does not exist until then.
    void SetUp() override {
        workingDirectory_.emplace();
        pc::MachineOptions machineOptions;
        machineOptions.dos = options();
        machine = std::make_unique<pc::Machine>(machineOptions);
    }
    // Reverse order of SetUp: the machine goes while its directory is still there.
    void TearDown() override {
        machine.reset();
        workingDirectory_.reset();
    }
    // Called from SetUp, not a constructor, so a derived fixture's override takes effect.
    virtual pc::DosOptions options() { return {}; }

    pc::Registers dos(pc::Registers registers) {
        machine->interrupt(0x21, registers);
        return registers;
    }
    void putName(std::string_view name) {
        for (std::size_t i = 0; i < name.size(); ++i) {
            machine->memory().write8(pc::dataSegment, static_cast<std::uint16_t>(nameOffset + i),
                                     static_cast<std::uint8_t>(name[i]));
        }
        machine->memory().write8(pc::dataSegment,
                                 static_cast<std::uint16_t>(nameOffset + name.size()), 0);
    }
    pc::Registers open(std::string_view name, std::uint8_t mode) {
        putName(name);
        pc::Registers r;
        // The mode fills AL whole, sharing bits included: 40h gives AX = 3D40h. On return AX is
        // the handle, or the error code if carry is set.
        r.ax = static_cast<std::uint16_t>(0x3D00 | mode);
        r.ds = pc::dataSegment;
        r.dx = nameOffset;
        return dos(r);
    }
    pc::Registers create(std::string_view name, std::uint16_t attributes = 0) {
        putName(name);
        pc::Registers r;
        r.setAh(0x3C);
        r.cx = attributes;
        r.ds = pc::dataSegment;
        r.dx = nameOffset;
        return dos(r);
    }
    pc::Registers close(std::uint16_t handle) {
        pc::Registers r;
        r.setAh(0x3E);
        r.bx = handle;
        return dos(r);
    }
    pc::Registers read(std::uint16_t handle, std::uint16_t count) {
        pc::Registers r;
        r.setAh(0x3F);
        r.bx = handle;
        r.cx = count;
        r.ds = pc::dataSegment;
        r.dx = bufferOffset;
        return dos(r);
    }
    // Empty bytes make CX zero, which DOS takes as a request to set the file's length to the
    // current position. The bytes go through the same buffer that reads fill, so they overwrite
    // what an earlier read delivered.
    pc::Registers write(std::uint16_t handle, std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            machine->memory().write8(pc::dataSegment, static_cast<std::uint16_t>(bufferOffset + i),
                                     static_cast<std::uint8_t>(bytes[i]));
        }
        pc::Registers r;
        r.setAh(0x40);
        r.bx = handle;
        r.cx = static_cast<std::uint16_t>(bytes.size());
        r.ds = pc::dataSegment;
        r.dx = bufferOffset;
        return dos(r);
    }
    pc::Registers seek(std::uint16_t handle, std::uint8_t origin, std::int32_t offset) {
        // The signed offset travels as two halves of its 32-bit pattern: -5 is FFFFFFFBh, so CX =
        // FFFFh and DX = FFFBh.
        const auto bits = static_cast<std::uint32_t>(offset);
        pc::Registers r;
        r.ax = static_cast<std::uint16_t>(0x4200 | origin);
        r.bx = handle;
        r.cx = static_cast<std::uint16_t>(bits >> 16);
        r.dx = static_cast<std::uint16_t>(bits);
        return dos(r);
    }
    std::string buffer(std::size_t count) {
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i) {
            bytes.push_back(static_cast<char>(machine->memory().read8(
                pc::dataSegment, static_cast<std::uint16_t>(bufferOffset + i))));
        }
        return bytes;
    }
    // What one read of the handle delivers.
    std::string readText(std::uint16_t handle, std::uint16_t count) {
        const pc::Registers r = read(handle, count);
        // A failed expectation does not stop here: AX would then be an error code, and that many
        // old buffer bytes would be returned.
        EXPECT_FALSE(r.carry);
        return buffer(r.ax);
    }

    // An existing file is emptied first and keeps its identity, so handles DOS already has open on
    // it refer to the new contents.
    static void makeFile(const std::filesystem::path& path, std::string_view text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string fileText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::unique_ptr<pc::Machine> machine;

  private:
    std::optional<testsupport::TemporaryWorkingDirectory> workingDirectory_;
};

}  // namespace dostest
