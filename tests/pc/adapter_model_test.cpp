/*
 * Checks that a machine built with each display adapter model looks like that card to a program.
 * One parameter row per model holds the expected answers, and two tests run over the rows: one
 * asks the video BIOS through int 10h, the other reads the BIOS data area, the text memory and the
 * scanout straight after power-on. A last test covers the lookup by name.
 */
#include "pc/adapter_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/scanout.h"
#include "pc/vga/vga.h"

namespace {

constexpr std::uint16_t bufferSegment = 0x3000;
// The linear address of segment 3000h, offset 0 (3000h * 16); both constants must change together.
constexpr pc::Linear buffer = 0x30000;

// What a program finds out about the card: the BIOS answers and the power-on state.
struct ModelCase {
    const char* name;
    std::optional<std::uint8_t> displayCombination;  // none: AL comes back unchanged
    std::optional<std::uint8_t> egaDisplay;          // 0 colour, 1 mono; none: BL stays 10h
    bool functionality;                              // 1Bh answers and lists mode 13h
    std::uint16_t crtcBase;
    std::uint8_t startMode;
    pc::Linear textMemory;
    bool monochromeDisplayFlag;  // bit 2 of 0089h
};

class AdapterModels : public testing::TestWithParam<ModelCase> {
  protected:
    // Built on first use and then kept, so the calls within one test share a machine, and the
    // first test can check the model's name before the machine needs it.
    pc::Machine& machine() {
        if (!machine_) {
            pc::MachineOptions options;
            options.adapter = pc::findAdapterModel(GetParam().name);
            machine_ = std::make_unique<pc::Machine>(options);
        }
        return *machine_;
    }
    // ES points at the buffer on each call, though only function 1Bh's answer is read from there.
    // DI is left at its default, and the tests read the answer at offset 0.
    pc::Registers call(std::uint16_t ax, std::uint16_t bx = 0) {
        pc::Registers registers;
        registers.ax = ax;
        registers.bx = bx;
        registers.es = bufferSegment;
        machine().interrupt(0x10, registers);
        return registers;
    }

  private:
    std::unique_ptr<pc::Machine> machine_;
};

TEST_P(AdapterModels, AnswerTheVideoBiosAsTheirCardDoes) {
    const ModelCase& c = GetParam();
    ASSERT_NE(pc::findAdapterModel(c.name), nullptr);

    // AL goes in as 0, so an adapter without this function leaves 0 there, while one that has it
    // returns 1Ah.
    const pc::Registers combination = call(0x1A00);
    if (c.displayCombination) {
        EXPECT_EQ(combination.al(), 0x1A);
        EXPECT_EQ(combination.bl(), *c.displayCombination);
        EXPECT_EQ(combination.bh(), 0);
    } else {
        EXPECT_EQ(combination.al(), 0x00);
    }

    // BL 10h selects the query, and the answer overwrites it with the memory size, so a BL still
    // at 10h means nobody answered.
    const pc::Registers ega = call(0x1200, 0x0010);
    if (c.egaDisplay) {
        EXPECT_EQ(ega.bl(), 3);  // 256 KB
        EXPECT_EQ(ega.bh(), *c.egaDisplay);
    } else {
        EXPECT_EQ(ega.bl(), 0x10);
    }

    const pc::Registers state = call(0x1B00);
    EXPECT_EQ(state.al() == 0x1B, c.functionality);
    if (c.functionality) {
        const pc::MemoryBus& memory = machine().memory();
        // The buffer starts with a far pointer to the static table, offset word first and segment
        // word second.
        const pc::Linear table = pc::linear(memory.read16(buffer + 2), memory.read16(buffer));
        // The table holds one bit per mode, so mode 13h, or 19, is byte 19 / 8 = 2, bit 3, mask
        // 08h.
        EXPECT_TRUE(memory.read8(table + 2) & 0x08) << "mode 13h in the static table";
    }
}

TEST_P(AdapterModels, StartAsThePromptLeavesTheirScreen) {
    const ModelCase& c = GetParam();
    const pc::MemoryBus& memory = machine().memory();
    EXPECT_EQ(memory.read16(pc::bda::at(pc::bda::crtcBase)), c.crtcBase);
    EXPECT_EQ(memory.read8(pc::bda::at(pc::bda::videoMode)), c.startMode);
    // Bits 4 and 5 give the initial display: 30h for monochrome, 20h for 80-column colour.
    EXPECT_EQ(memory.read16(pc::bda::at(pc::bda::equipment)) & 0x30,
              c.startMode == 0x07 ? 0x30 : 0x20);
    // Mode 07h alone does not set this flag: the hercules and mda rows start in that mode and
    // expect it clear.
    EXPECT_EQ((memory.read8(pc::bda::at(pc::bda::vgaFlags)) & 0x04) != 0, c.monochromeDisplayFlag);

    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine().vga());
    EXPECT_EQ(geometry.kind, pc::ScanoutKind::text);
    EXPECT_EQ(geometry.textBase, c.textMemory);
    // 0720h is a space in attribute 07h. The first and the last cell are checked, the last at 2 *
    // 80 * 25 - 2 = 3998.
    EXPECT_EQ(memory.read16(c.textMemory), 0x0720);
    EXPECT_EQ(memory.read16(c.textMemory + 2 * 80 * 25 - 2), 0x0720);
    EXPECT_EQ(machine().vga().crtcIndexPort(), c.crtcBase);
}

INSTANTIATE_TEST_SUITE_P(
    Models, AdapterModels,
    testing::Values(
        ModelCase{"vga", 0x08, 0, true, 0x3D4, 0x03, 0xB8000, false},
        ModelCase{"vga-mono", 0x07, 1, true, 0x3B4, 0x07, 0xB0000, true},
        ModelCase{"mcga", 0x0C, std::nullopt, true, 0x3D4, 0x03, 0xB8000, false},
        ModelCase{"ega", 0x04, 0, false, 0x3D4, 0x03, 0xB8000, false},
        ModelCase{"ega-old", std::nullopt, 0, false, 0x3D4, 0x03, 0xB8000, false},
        ModelCase{"cga", std::nullopt, std::nullopt, false, 0x3D4, 0x03, 0xB8000, false},
        ModelCase{"hercules", std::nullopt, std::nullopt, false, 0x3B4, 0x07, 0xB0000, false},
        ModelCase{"mda", std::nullopt, std::nullopt, false, 0x3B4, 0x07, 0xB0000, false}),
    [](const testing::TestParamInfo<ModelCase>& info) {
        // Test names may hold only letters, digits and underscores, so vga-mono becomes vga_mono.
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == '-') c = '_';
        }
        return name;
    });

TEST(AdapterModel, UnknownNamesAreNotFoundAndVgaIsTheDefault) {
    EXPECT_EQ(pc::findAdapterModel("svga"), nullptr);
    EXPECT_EQ(pc::findAdapterModel(""), nullptr);
    EXPECT_EQ(pc::defaultAdapterModel().name, "vga");
    // The same number as the rows above; a new model needs a row there as well as a new count.
    EXPECT_EQ(pc::adapterModels().size(), 8u);
}

}  // namespace
