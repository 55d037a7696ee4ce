/*
 * Tests DOS character input and output with the standard handles in two settings. In the first,
 * pipes stand in for redirected files: a test feeds bytes into one and drains the other. In the
 * second, both handles are the console, so input comes from scan codes sent to the keyboard and
 * output goes to the BIOS teletype. The fixtures differ in the options they hand to the machine,
 * and the tests then call DOS functions through registers.
 */
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "pc/bios/bios_data_area.h"
#include "pc/keyboard/keyboard.h"
#include "pc/memory_bus.h"
#include "tests/pc/dos/dos_test_support.h"

namespace {

using dostest::DosFixture;

// A pipe for one of the standard handles; the test holds the other end.
class Pipe {
  public:
    Pipe() { EXPECT_EQ(::pipe(ends_), 0); }
    ~Pipe() {
        closeWriteEnd();
        closeReadEnd();
    }
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    // The -1 marks an end as closed, so the destructor can run after a test has closed it without
    // closing a descriptor number that has since been reused.
    void closeReadEnd() {
        if (ends_[0] >= 0) ::close(ends_[0]);
        ends_[0] = -1;
    }
    void closeWriteEnd() {
        if (ends_[1] >= 0) ::close(ends_[1]);
        ends_[1] = -1;
    }
    // The write end has to go first: a read sees the end of a pipe only when no writer is left,
    // and would block otherwise. The machine writes through the same descriptor, so drain only
    // after the last output.
    std::string drain() {
        closeWriteEnd();
        std::string text;
        char c = 0;
        while (::read(ends_[0], &c, 1) == 1) text.push_back(c);
        return text;
    }

  private:
    int ends_[2] = {-1, -1};
};

class DosRedirected : public DosFixture {
  protected:
    pc::DosOptions options() override {
        pc::DosOptions redirected;
        redirected.standardInput = input.readEnd();
        redirected.standardOutput = output.writeEnd();
        return redirected;
    }
    // Closing the write end lets the machine meet the end of input after these bytes, so a test
    // can feed only once.
    void feed(const std::string& bytes) {
        ASSERT_EQ(::write(input.writeEnd(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
        input.closeWriteEnd();
    }
    pc::Registers function(std::uint8_t number, std::uint8_t dl = 0) {
        pc::Registers r;
        r.setAh(number);
        r.setDl(dl);
        return dos(r);
    }

    Pipe input;
    Pipe output;
};

TEST_F(DosRedirected, OutputGoesToTheStandardOutputAsBytes) {
    function(0x06, 'A');
    // The line feed must arrive alone, with no carriage return added.
    function(0x06, '\n');
    write(1, "text");
    EXPECT_EQ(output.drain(), "A\ntext");
}

TEST_F(DosRedirected, InputComesFromTheStandardInputUntilItsEnd) {
    feed("xy");
    // The status call only looks: 'x' is still there for the next read.
    EXPECT_EQ(function(0x0B).al(), 0xFF);
    EXPECT_EQ(function(0x07).al(), 'x');
    EXPECT_EQ(function(0x08).al(), 'y');
    EXPECT_EQ(function(0x0B).al(), 0x00);
    // At the end of the input 07h answers 1Ah, while 06h with DL FFh reports through the zero flag
    // that there is nothing.
    EXPECT_EQ(function(0x07).al(), 0x1A);
    const pc::Registers direct = function(0x06, 0xFF);
    EXPECT_TRUE(direct.zero);
}

// An input with nothing in it yet is waited for, however its descriptor is set, and not taken
// for its end; the wait ends when the machine is switched off.
TEST_F(DosRedirected, InputNotYetThereIsWaitedForUntilThePowerGoes) {
    for (const bool nonBlocking : {true, false}) {
        ASSERT_EQ(::fcntl(input.readEnd(), F_SETFL, nonBlocking ? O_NONBLOCK : 0), 0);
        // The pipe is empty but its write end is open, so this is not the end of input. Power goes
        // off beforehand so that the wait ends in an exception and the test does not hang.
        machine->interrupts().powerOff();
        EXPECT_THROW(function(0x0B), pc::PoweredOff) << "non-blocking " << nonBlocking;
        EXPECT_THROW(read(0, 5), pc::PoweredOff) << "non-blocking " << nonBlocking;
    }
}

TEST_F(DosRedirected, OutputToAPipeThatNobodyReadsEndsTheProgram) {
    output.closeReadEnd();
    // By default SIGPIPE would kill the test process; ignored, it lets the write fail with an
    // error instead. The earlier setting is put back for later tests.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_THROW(function(0x06, 'A'), pc::OutputClosed);
    EXPECT_THROW(write(1, "text"), pc::OutputClosed);
    std::signal(SIGPIPE, previous);
}

TEST_F(DosRedirected, HandleZeroReadsTheStandardInput) {
    feed("30091.30S");
    EXPECT_EQ(readText(0, 5), "30091");
    // Asking for 20 bytes gives the four that are left, and the next read gives 0 for the end.
    EXPECT_EQ(readText(0, 20), ".30S");
    EXPECT_EQ(read(0, 20).ax, 0);
}

TEST_F(DosRedirected, DeviceInformationReportsFiles) {
    for (const std::uint16_t handle : {0, 1}) {
        pc::Registers r;
        r.ax = 0x4400;
        r.bx = handle;
        r = dos(r);
        EXPECT_FALSE(r.carry);
        // Bit 7 clear means a file, and the low six bits then hold the drive number, 2 for C.
        EXPECT_EQ(r.dx & 0x80, 0) << handle;
        EXPECT_EQ(r.dx & 0x3F, 2) << handle;
    }
}

class DosConsole : public DosFixture {
  protected:
    pc::DosOptions options() override {
        pc::DosOptions console;
        console.inputIsConsole = true;
        console.outputIsConsole = true;
        return console;
    }
    // Takes raw scan codes: a release is the press code with bit 7 set, so 1Eh, 9Eh is 'a' pressed
    // and let go.
    void type(std::initializer_list<std::uint8_t> codes) {
        for (const std::uint8_t code : codes) machine->keyboard().receive(code);
    }
    // The second argument is AL here, whereas in the redirected fixture it is DL.
    pc::Registers function(std::uint8_t number, std::uint8_t al = 0, std::uint8_t dl = 0) {
        pc::Registers r;
        r.setAh(number);
        r.setAl(al);
        r.setDl(dl);
        return dos(r);
    }
};

// Output to the console is the BIOS teletype on the page shown, so it lands on the screen.
TEST_F(DosConsole, OutputGoesThroughTheBiosTeletype) {
    std::vector<pc::Registers> teletype;
    // Replaces the BIOS handler, so the calls are recorded and nothing is drawn.
    machine->interrupts().setVector(0x10, [&](pc::Registers& r) { teletype.push_back(r); });
    machine->memory().write8(pc::bda::at(pc::bda::activePage), 1);
    function(0x06, 0, 'Z');
    write(1, "ok");
    ASSERT_EQ(teletype.size(), 3u);
    EXPECT_EQ(teletype[0].ah(), 0x0E);
    EXPECT_EQ(teletype[0].al(), 'Z');
    EXPECT_EQ(teletype[0].bl(), 0x07);
    EXPECT_EQ(teletype[0].bh(), 1);
    EXPECT_EQ(teletype[2].al(), 'k');
}

TEST_F(DosConsole, ExtendedKeyGivesZeroThenItsScanCode) {
    type({0x3B, 0xBB, 0x1E, 0x9E});
    EXPECT_EQ(function(0x07).al(), 0x00);
    // The second half of the extended key counts as waiting input.
    EXPECT_EQ(function(0x0B).al(), 0xFF);
    EXPECT_EQ(function(0x07).al(), 0x3B);
    EXPECT_EQ(function(0x08).al(), 'a');
    const pc::Registers none = function(0x06, 0, 0xFF);
    EXPECT_TRUE(none.zero);
}

// 0Ch throws away the keys typed ahead before it reads.
TEST_F(DosConsole, FlushDiscardsTypedAheadKeys) {
    type({0x1E, 0x9E, 0x30, 0xB0, 0x57, 0xD7});
    // 0Ch flushes and then runs the function named in AL, here 06h with DL FFh, which does not
    // wait for a key.
    const pc::Registers r = function(0x0C, 0x06, 0xFF);
    EXPECT_TRUE(r.zero);
    pc::Registers peek;
    // Function 11h also reports keys such as F11, typed above as 57h, which the older 01h passes
    // over.
    peek.setAh(0x11);
    machine->interrupt(0x16, peek);
    EXPECT_TRUE(peek.zero);
}

TEST_F(DosConsole, DeviceInformationReportsTheConsole) {
    for (const std::uint16_t handle : {0, 1}) {
        pc::Registers r;
        r.ax = 0x4400;
        r.bx = handle;
        EXPECT_EQ(dos(r).dx, 0x80D3) << handle;
    }
}

}  // namespace
