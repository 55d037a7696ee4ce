/*
 * Checks how environment variables become host::Settings, without touching the real environment. A
 * map stands in for it and is read through the same kind of lookup by name that getenv offers, so
 * tests cannot disturb one another. Good values are compared with the fields they set, and bad
 * ones with the whole text of the SettingError they raise. Misspelled names take another path:
 * unknownSettingsWarning gets the raw NAME=value entries, since a lookup by known names would not
 * find them.
 */
#include "host/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using host::VideoChoice;

// A missing name gives a null pointer, as getenv does, while an empty value gives a pointer to an
// empty string. The pointers lead into the map, which is often a temporary gone before the test
// reads the result, so a setting kept as text must be a copy.
host::Settings settingsFrom(const std::map<std::string, std::string>& environment) {
    return host::readSettings([&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

TEST(Settings, DefaultsWhenNothingIsSet) {
    const host::Settings settings = settingsFrom({});
    EXPECT_EQ(settings.video, VideoChoice::automatic);
    EXPECT_EQ(settings.adapter->name, "vga");
    EXPECT_FALSE(settings.snapshotPrefix.has_value());
}

// Here the lookup finds each name and returns an empty string, not null, so this is a different
// case from the one above with the same outcome.
TEST(Settings, EmptyValuesCountAsNotSet) {
    const host::Settings settings =
        settingsFrom({{"FERU_VIDEO", ""}, {"FERU_ADAPTER", ""}, {"FERU_SNAPSHOT", ""}});
    EXPECT_EQ(settings.video, VideoChoice::automatic);
    EXPECT_EQ(settings.adapter->name, "vga");
    EXPECT_FALSE(settings.snapshotPrefix.has_value());
}

TEST(Settings, AcceptsEveryVideoChoice) {
    // VideoChoice::automatic has no entry because it is what an unset variable gives, not a value
    // on the accepted list.
    const std::map<std::string, VideoChoice> choices{
        {"window", VideoChoice::window},
        {"terminal", VideoChoice::terminal},
        {"none", VideoChoice::none},
    };
    for (const auto& [value, choice] : choices) {
        EXPECT_EQ(settingsFrom({{"FERU_VIDEO", value}}).video, choice) << value;
    }
}

// The addresses are compared, not the contents: the setting must point at the entry in the
// pc::adapterModels() table. A model added to that table is covered here without a change.
TEST(Settings, AcceptsEveryAdapterModel) {
    for (const pc::AdapterModel& model : pc::adapterModels()) {
        const std::string name(model.name);
        EXPECT_EQ(settingsFrom({{"FERU_ADAPTER", name}}).adapter, &model) << name;
    }
}

// Three states must stay apart: no variable leaves the optional empty, "max" gives a Speed without
// a machine, and a machine's name gives a Speed that points at its table entry.
TEST(Settings, SpeedIsMaxOrAPeriodMachineAndUnsetWithout) {
    EXPECT_FALSE(settingsFrom({}).speed);
    EXPECT_EQ(settingsFrom({{"FERU_SPEED", "max"}}).speed, pc::Speed{});
    for (const pc::MachineSpeed& machine : pc::periodMachines()) {
        EXPECT_EQ(settingsFrom({{"FERU_SPEED", std::string(machine.name)}}).speed,
                  pc::Speed{&machine});
    }
}

// The slash and the blank in the value must survive unchanged.
TEST(Settings, SnapshotPrefixIsTakenAsGiven) {
    const host::Settings settings = settingsFrom({{"FERU_SNAPSHOT", "out/run 1"}});
    EXPECT_EQ(settings.snapshotPrefix, "out/run 1");
}

// The flag is the reverse of the variable: 1 says the user has been warned, so flashingWarning
// turns false.
TEST(Settings, WarnedLeavesTheFlashingWarningOut) {
    EXPECT_TRUE(settingsFrom({}).flashingWarning);
    EXPECT_FALSE(settingsFrom({{"FERU_WARNED", "1"}}).flashingWarning);
    EXPECT_TRUE(settingsFrom({{"FERU_WARNED", "0"}}).flashingWarning);
}

// An unknown value is refused with one line naming the setting, the value and what is accepted.
TEST(Settings, UnknownValuesAreRefusedWithTheAcceptedValues) {
    struct Case {
        std::string setting;
        std::string value;
        std::string message;
    };
    // Matching is exact to the letter case, so "None" is refused although "none" is accepted.
    const Case cases[] = {
        {"FERU_VIDEO", "sdl",
         "FERU_VIDEO: unknown value \"sdl\"; accepted values: window, terminal, none"},
        {"FERU_VIDEO", "None",
         "FERU_VIDEO: unknown value \"None\"; accepted values: window, terminal, none"},
        {"FERU_ADAPTER", "svga",
         "FERU_ADAPTER: unknown value \"svga\"; accepted values: vga, vga-mono, mcga, ega, "
         "ega-old, cga, hercules, mda"},
        {"FERU_SPEED", "fast",
         "FERU_SPEED: unknown value \"fast\"; accepted values: max, 8088, 286, 386, 486"},
        {"FERU_WARNED", "yes", "FERU_WARNED: unknown value \"yes\"; accepted values: 1, 0"},
        // What the terminal would obey is shown escaped, never as it is.
        {"FERU_VIDEO", "win\x1b[2Jdow",
         "FERU_VIDEO: unknown value \"win\\x1b[2Jdow\"; accepted values: window, terminal, none"},
        {"FERU_ADAPTER", "say \"vga\"\xff",
         "FERU_ADAPTER: unknown value \"say \\\"vga\\\"\\xff\"; accepted values: vga, "
         "vga-mono, mcga, ega, ega-old, cga, hercules, mda"},
    };
    for (const Case& c : cases) {
        try {
            settingsFrom({{c.setting, c.value}});
            // This line is reached when no exception came, which would otherwise let the case pass
            // without a check.
            ADD_FAILURE() << c.setting << "=" << c.value << " was accepted";
        } catch (const host::SettingError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// FERU_ names that are no setting are named in one line, each once, beside the known ones;
// other names, and the settings themselves, pass unremarked.
TEST(Settings, UnknownNamesAreWarnedAbout) {
    struct Case {
        std::vector<const char*> environment;
        std::optional<std::string> warning;
    };
    const std::string known =
        " ignored; known settings: FERU_VIDEO, FERU_ADAPTER, FERU_SNAPSHOT, FERU_RECORD, "
        "FERU_RECORD_SECONDS, FERU_SPEED, "
        "FERU_WARNED, FERU_HOST_STATS";
    // The prefix counts at the start of a name and in capitals, so feru_vidoe and MY_FERU_X are
    // passed over. Whole names are compared: FERU_VIDEO_X is unknown despite its known beginning.
    // An entry without an equals sign is a name too, repeats are dropped, and the order is that of
    // first appearance: B, A, B, and the bare prefix give "FERU_B, FERU_A, FERU_".
    const Case cases[] = {
        {{}, std::nullopt},
        {{"FERU_VIDEO=none", "FERU_ADAPTER=ega", "FERU_SNAPSHOT=out/shot", "FERU_HOST_STATS=1",
          "PATH=/usr/bin", "E2E_BIN=/tmp/bin", "feru_vidoe=none", "MY_FERU_X=1"},
         std::nullopt},
        {{"FERU_VIDOE=none"}, "unknown setting FERU_VIDOE" + known},
        {{"FERU_VIDEO_X=1", "FERU_VIDEO=none"}, "unknown setting FERU_VIDEO_X" + known},
        {{"FERU_B=1", "FERU_A", "FERU_B=2", "FERU_=x"},
         "unknown settings FERU_B, FERU_A, FERU_" + known},
        {{"FERU_\x1b[2J=1"}, "unknown setting FERU_\\x1b[2J" + known},
    };
    for (const Case& c : cases) {
        // The first case has no entries, so the label must not read element 0 there.
        EXPECT_EQ(host::unknownSettingsWarning(c.environment), c.warning)
            << (c.environment.empty() ? "" : c.environment[0]);
    }
}

}  // namespace
