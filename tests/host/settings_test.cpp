#include "host/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using host::VideoChoice;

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

TEST(Settings, EmptyValuesCountAsNotSet) {
    const host::Settings settings =
        settingsFrom({{"FERU_VIDEO", ""}, {"FERU_ADAPTER", ""}, {"FERU_SNAPSHOT", ""}});
    EXPECT_EQ(settings.video, VideoChoice::automatic);
    EXPECT_EQ(settings.adapter->name, "vga");
    EXPECT_FALSE(settings.snapshotPrefix.has_value());
}

TEST(Settings, AcceptsEveryVideoChoice) {
    const std::map<std::string, VideoChoice> choices{
        {"window", VideoChoice::window},
        {"terminal", VideoChoice::terminal},
        {"none", VideoChoice::none},
    };
    for (const auto& [value, choice] : choices) {
        EXPECT_EQ(settingsFrom({{"FERU_VIDEO", value}}).video, choice) << value;
    }
}

TEST(Settings, AcceptsEveryAdapterModel) {
    for (const pc::AdapterModel& model : pc::adapterModels()) {
        const std::string name(model.name);
        EXPECT_EQ(settingsFrom({{"FERU_ADAPTER", name}}).adapter, &model) << name;
    }
}

TEST(Settings, SnapshotPrefixIsTakenAsGiven) {
    const host::Settings settings = settingsFrom({{"FERU_SNAPSHOT", "out/run 1"}});
    EXPECT_EQ(settings.snapshotPrefix, "out/run 1");
}

// An unknown value is refused with one line naming the setting, the value and what is accepted.
TEST(Settings, UnknownValuesAreRefusedWithTheAcceptedValues) {
    struct Case {
        std::string setting;
        std::string value;
        std::string message;
    };
    const Case cases[] = {
        {"FERU_VIDEO", "sdl",
         "FERU_VIDEO: unknown value \"sdl\"; accepted values: window, terminal, none"},
        {"FERU_VIDEO", "None",
         "FERU_VIDEO: unknown value \"None\"; accepted values: window, terminal, none"},
        {"FERU_ADAPTER", "svga",
         "FERU_ADAPTER: unknown value \"svga\"; accepted values: vga, vga-mono, mcga, ega, "
         "ega-old, cga, hercules, mda"},
    };
    for (const Case& c : cases) {
        try {
            settingsFrom({{c.setting, c.value}});
            ADD_FAILURE() << c.setting << "=" << c.value << " was accepted";
        } catch (const host::SettingError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

}  // namespace
