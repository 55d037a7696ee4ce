/*
 * Checks what a program sees of its own process through INT 21h and its program segment prefix:
 * the command tail, the version, break checking, exit, the last error and device information. The
 * first three tests build a machine of their own, since they need particular options or no files.
 * The others go through the fixture, whose open, write and close calls leave handles and error
 * state in one machine for the next call to look at.
 */
#include <string>

#include "pc/memory_bus.h"
#include "tests/pc/dos/dos_test_support.h"

namespace {

using dostest::DosFixture;

// The loop runs to length inclusive, so the result also holds the byte after the counted text: a
// length of 10 gives 11 characters, the last being the carriage return.
std::string commandTail(pc::Machine& machine) {
    const std::uint8_t length = machine.memory().read8(pc::pspSegment, 0x80);
    std::string tail;
    for (std::uint16_t i = 0; i <= length; ++i) {
        tail.push_back(static_cast<char>(machine.memory().read8(pc::pspSegment, 0x81 + i)));
    }
    return tail;
}

TEST(DosProcess, CommandTailStandsInTheProgramSegmentPrefix) {
    pc::MachineOptions options;
    options.dos.commandTail = " 30091.30S";
    pc::Machine machine(options);
    EXPECT_EQ(machine.memory().read8(pc::pspSegment, 0x80), 10);
    EXPECT_EQ(commandTail(machine), " 30091.30S\r");
    EXPECT_EQ(machine.memory().read16(pc::pspSegment, 0x00), 0x20CD);  // INT 20h
    pc::Registers r;
    r.setAh(0x62);
    machine.interrupt(0x21, r);
    EXPECT_EQ(r.bx, pc::pspSegment);
}

TEST(DosProcess, LongCommandTailIsCutTo126Characters) {
    pc::MachineOptions options;
    options.dos.commandTail = " " + std::string(200, 'A');
    pc::Machine machine(options);
    // The count leaves out the carriage return: 126 characters from 81h put it at FFh, the last
    // byte of the 256-byte prefix.
    EXPECT_EQ(machine.memory().read8(pc::pspSegment, 0x80), 126);
    EXPECT_EQ(commandTail(machine), " " + std::string(125, 'A') + "\r");
}

TEST(DosProcess, VersionAndBreakChecking) {
    pc::Machine machine;
    pc::Registers r;
    r.setAh(0x30);
    machine.interrupt(0x21, r);
    EXPECT_EQ(r.al(), 5);
    EXPECT_EQ(r.ah(), 0);

    const auto checking = [&] {
        pc::Registers get;
        get.ax = 0x3300;
        machine.interrupt(0x21, get);
        return get.dl();
    };
    EXPECT_EQ(checking(), 0);
    pc::Registers set;
    set.ax = 0x3301;
    set.setDl(1);
    machine.interrupt(0x21, set);
    EXPECT_EQ(checking(), 1);
}

class DosProcessFiles : public DosFixture {};

TEST_F(DosProcessFiles, ExitClosesTheProgramsFiles) {
    makeFile("TILE", "1");
    const std::uint16_t handle = open("TILE", 0).ax;
    pc::Registers r;
    r.ax = 0x4C07;
    // The exit comes back as a C++ exception through the interrupt call, with AL, here 7, as its
    // status. The machine lives on, so the handle can be tried afterwards.
    try {
        dos(r);
        FAIL() << "4Ch returned";
    } catch (const pc::ProgramExit& exit) {
        EXPECT_EQ(exit.status, 7);
    }
    EXPECT_EQ(close(handle).ax, 6);
}

TEST_F(DosProcessFiles, ExtendedErrorDescribesTheLastFailure) {
    open("MISSING", 0);
    pc::Registers r;
    r.setAh(0x59);
    r = dos(r);
    EXPECT_EQ(r.ax, 2);
    EXPECT_EQ(r.bh(), 0x08);  // not found
    EXPECT_EQ(r.bl(), 0x03);  // prompt the user to enter it again
    EXPECT_EQ(r.ch(), 0x02);  // on a block device
}

TEST_F(DosProcessFiles, DeviceInformationOfAFile) {
    makeFile("TILE", "1");
    pc::Registers r;
    r.ax = 0x4400;
    r.bx = open("TILE", 2).ax;
    const pc::Registers fresh = dos(r);
    EXPECT_FALSE(fresh.carry);
    EXPECT_EQ(fresh.dx, 0x0042);  // drive C:, not written yet
    // The write clears bit 6, so 0042h becomes 0002h. The request in r can be sent again because
    // dos() works on a copy.
    write(r.bx, "2");
    EXPECT_EQ(dos(r).dx, 0x0002);
    r.bx = 19;
    const pc::Registers closed = dos(r);
    EXPECT_TRUE(closed.carry);
    EXPECT_EQ(closed.ax, 6);
}

}  // namespace
