#include "display/adapter_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/timer_thread.h"
#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace display {

// Failures print the two results by number.
void PrintTo(const DetectedAdapter& adapter, std::ostream* out) {
    *out << "class " << static_cast<int>(adapter.adapterClass) << ", kind "
         << static_cast<int>(adapter.displayKind);
}

}  // namespace display

namespace {

using display::AdapterClass;
using display::DetectedAdapter;
using display::DisplayKind;

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

pc::MachineOptions withAdapter(const std::string& name, const pc::Clock& clock) {
    pc::MachineOptions options;
    options.adapter = pc::findAdapterModel(name);
    options.clock = &clock;
    return options;
}

// A machine of one adapter model with a recorder on int 10h that keeps each call's AH and
// lets it through, unless a stand-in BIOS answer of the test takes it.
class AdapterCheckTest : public ::testing::Test {
  protected:
    using Answer = std::function<bool(pc::Registers&)>;

    void build(const std::string& adapter, Answer answer = {}) {
        machine = std::make_unique<pc::Machine>(withAdapter(adapter, *clock));
        machine->interrupts().setVector(0x10, [this, answer](pc::Registers& registers) {
            functions.push_back(registers.ah());
            if (!answer || !answer(registers)) machine->service(0x10, registers);
        });
    }
    // A BIOS that answers int 10h 1A00h with this active display code.
    void buildWithDisplayCode(const std::string& adapter, std::uint8_t code) {
        build(adapter, [code](pc::Registers& registers) {
            if (registers.ax != 0x1A00) return false;
            registers.setAl(0x1A);
            registers.setBl(code);
            return true;
        });
    }
    std::uint8_t biosMode() const {
        return machine->memory().read8(pc::bda::at(pc::bda::videoMode));
    }
    std::uint32_t ticks() const {
        return machine->memory().read32(pc::bda::at(pc::bda::timerTicks));
    }

    const pc::Clock* clock = &pc::hostClock();
    std::unique_ptr<pc::Machine> machine;
    std::vector<std::uint8_t> functions;
};

struct ModelCase {
    std::string adapter;
    DetectedAdapter expected;
    // The int 10h functions asked, in order: the check stops at the first that decides.
    std::vector<std::uint8_t> functions;
};

// The models that the BIOS services or the CRTC port decide, without the timer.
TEST_F(AdapterCheckTest, EachModelIsClassifiedByTheFirstStepThatDecides) {
    const ModelCase cases[] = {
        {"vga", {AdapterClass::vga, DisplayKind::colour}, {0x1A}},
        {"vga-mono", {AdapterClass::vga, DisplayKind::monochrome}, {0x1A}},
        {"mcga", {AdapterClass::mcga, DisplayKind::colour}, {0x1A}},
        {"ega", {AdapterClass::ega, DisplayKind::colour}, {0x1A}},
        {"ega-old", {AdapterClass::ega, DisplayKind::colour}, {0x1A, 0x12}},
        {"cga", {AdapterClass::cga, DisplayKind::colour}, {0x1A, 0x12}},
    };
    for (const ModelCase& c : cases) {
        functions.clear();
        build(c.adapter);
        const std::uint8_t mode = biosMode();
        EXPECT_EQ(display::detectAdapter(*machine), c.expected) << c.adapter;
        EXPECT_EQ(functions, c.functions) << c.adapter;
        EXPECT_EQ(biosMode(), mode) << c.adapter << ": the video mode changed";
    }
}

// The BIOS's numbering: 04h/05h EGA, 07h/08h VGA, 0Ah-0Ch MCGA, FFh unrecognised; 00h and the
// codes between count as the table of classes puts them, the display kind the lowest bit.
TEST_F(AdapterCheckTest, ActiveDisplayCodesMapOntoClassAndKind) {
    struct Case {
        std::uint8_t code;
        AdapterClass adapterClass;
        DisplayKind kind;
    };
    using enum AdapterClass;
    constexpr DisplayKind colour = DisplayKind::colour;
    constexpr DisplayKind mono = DisplayKind::monochrome;
    const Case cases[] = {
        {0x00, ega, colour}, {0x02, cga, colour},  {0x03, ega, mono},    {0x04, ega, colour},
        {0x05, ega, mono},   {0x06, vga, colour},  {0x07, vga, mono},    {0x08, vga, colour},
        {0x09, mcga, mono},  {0x0A, mcga, colour}, {0x0B, mcga, mono},   {0x0C, mcga, colour},
        {0x0D, mcga, mono},  {0x80, mcga, colour}, {0xFE, mcga, colour}, {0xFF, mcga, mono},
    };
    for (const Case& c : cases) {
        buildWithDisplayCode("vga", c.code);
        EXPECT_EQ(display::detectAdapter(*machine), (DetectedAdapter{c.adapterClass, c.kind}))
            << "code " << int{c.code};
    }
}

// Any answer but BL 10h is an EGA BIOS, even 0 for 64 KB; the display kind is BH as given.
TEST_F(AdapterCheckTest, EgaInformationGivesTheDisplayKindOfItsAnswer) {
    build("cga", [](pc::Registers& registers) {
        if (registers.ah() != 0x12 || registers.bl() != 0x10) return false;
        registers.setBh(1);
        registers.setBl(0);
        return true;
    });
    EXPECT_EQ(display::detectAdapter(*machine),
              (DetectedAdapter{AdapterClass::ega, DisplayKind::monochrome}));
}

// The processor as the host schedules it: after each reading of the clock the host holds it
// off for the next gap in turn, and the timer ticks that fall due meanwhile reach the machine
// before it goes on, as the timer thread would raise them.
class ScheduledClock final : public pc::Clock {
  public:
    ScheduledClock(nanoseconds start, std::vector<nanoseconds> gaps)
        : time_(start), gaps_(std::move(gaps)) {
        while (host::timeOfTick(nextTick_) <= time_) ++nextTick_;
    }
    void drive(pc::Machine& machine) { machine_ = &machine; }

    nanoseconds now() const override {
        const nanoseconds reading = time_;
        time_ += gaps_[readings_++ % gaps_.size()];
        for (; machine_ && host::timeOfTick(nextTick_) <= time_; ++nextTick_) {
            machine_->hardwareInterrupt(0x08);
        }
        return reading;
    }

  private:
    mutable nanoseconds time_;
    std::vector<nanoseconds> gaps_;
    mutable std::size_t readings_ = 0;
    mutable std::uint64_t nextTick_ = 0;
    pc::Machine* machine_ = nullptr;
};

std::vector<nanoseconds> heldOffAfter(std::size_t quickReadings, nanoseconds heldOff) {
    std::vector<nanoseconds> gaps(quickReadings, 1us);
    gaps.push_back(heldOff);
    return gaps;
}

// The status-port test decides the same however the host schedules the processor: a Hercules
// card at the first differing reading, an MDA after the tick byte's second change.
TEST_F(AdapterCheckTest, MonochromeAdaptersAreToldApartHoweverTheProcessorIsScheduled) {
    struct Schedule {
        std::string name;
        nanoseconds start;
        std::vector<nanoseconds> gaps;
    };
    const Schedule schedules[] = {
        {"a reading every microsecond", 0ns, {1us}},
        {"a reading every 5 ms", 0ns, {5ms}},
        {"held off for 60 ms after every 5000th reading", 0ns, heldOffAfter(5000, 60ms)},
        {"held off for 60 ms after every other reading", 0ns, heldOffAfter(1, 60ms)},
        // The window's first tick comes at once and the processor is held off past the
        // second before the beam has reached a retrace.
        {"held off for 60 ms just after a tick", host::timeOfTick(1) - 100us,
         heldOffAfter(200, 60ms)},
    };
    const std::pair<std::string, DetectedAdapter> models[] = {
        {"hercules", {AdapterClass::hercules, DisplayKind::monochrome}},
        {"mda", {AdapterClass::mda, DisplayKind::monochrome}},
    };
    for (const Schedule& schedule : schedules) {
        for (const auto& [model, expected] : models) {
            ScheduledClock scheduled(schedule.start, schedule.gaps);
            clock = &scheduled;
            build(model);
            scheduled.drive(*machine);
            const std::uint32_t before = ticks();
            EXPECT_EQ(display::detectAdapter(*machine), expected) << model << ", " << schedule.name;
            const std::uint32_t ticksTaken = ticks() - before;
            if (expected.adapterClass == AdapterClass::mda) {
                EXPECT_GE(ticksTaken, 2u) << model << ", " << schedule.name;
            }
            machine.reset();
        }
    }
}

// A Hercules card is known by the first differing reading, within a frame of the beam and
// before the tick count has moved.
TEST_F(AdapterCheckTest, HerculesIsKnownWithinAFrame) {
    ScheduledClock scheduled(0ns, {1us});
    clock = &scheduled;
    build("hercules");
    scheduled.drive(*machine);
    const std::uint32_t before = ticks();
    const nanoseconds started = scheduled.now();
    EXPECT_EQ(display::detectAdapter(*machine),
              (DetectedAdapter{AdapterClass::hercules, DisplayKind::monochrome}));
    EXPECT_LT(scheduled.now() - started, 15ms) << "the beam's time that the check took";
    EXPECT_EQ(ticks(), before);
}

// With the machine's timer as the host runs it: the adapter check and the timer thread share
// the machine as the program and its interrupts do.
class AdapterCheckThreads : public AdapterCheckTest {
  protected:
    DetectedAdapter detectWithTimer(std::uint32_t& ticksTaken) {
        host::TimerThread timer(*machine);
        const std::uint32_t before = ticks();
        const DetectedAdapter found = display::detectAdapter(*machine);
        ticksTaken = ticks() - before;
        return found;
    }
};

TEST_F(AdapterCheckThreads, HerculesStatusBitTogglesWithinTheWindow) {
    for (const bool byDisplayCode : {false, true}) {
        if (byDisplayCode) {
            buildWithDisplayCode("hercules", 0x01);
        } else {
            build("hercules");
        }
        std::uint32_t ticksTaken = 0;
        EXPECT_EQ(detectWithTimer(ticksTaken),
                  (DetectedAdapter{AdapterClass::hercules, DisplayKind::monochrome}));
    }
}

TEST_F(AdapterCheckThreads, MdaStatusBitStaysStillForTheWholeWindow) {
    for (const bool byDisplayCode : {false, true}) {
        if (byDisplayCode) {
            buildWithDisplayCode("mda", 0x01);
        } else {
            build("mda");
        }
        std::uint32_t ticksTaken = 0;
        EXPECT_EQ(detectWithTimer(ticksTaken),
                  (DetectedAdapter{AdapterClass::mda, DisplayKind::monochrome}));
        // The window closes at the second change of the tick byte.
        EXPECT_GE(ticksTaken, 2u);
    }
}

}  // namespace
