/*
 * Turns the text of environment variables into a typed Settings, and builds the warning about
 * names that are no setting. readSettings fetches one variable at a time through the caller's
 * lookup and hands its value to a parser; an unset or empty one leaves the default in place. A
 * parser either gives a usable value or throws a SettingError listing what it accepts, so the
 * first bad value ends the reading and no half-filled Settings gets out. unknownSettingsWarning is
 * independent of this: it goes through the whole environment and only produces text.
 */
#include "host/settings.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "host/printable_text.h"

namespace host {

namespace {

struct VideoName {
    std::string_view name;
    VideoChoice choice;
};

// Read in both directions, by parseVideo and videoName, and the source of the accepted list in the
// error message. VideoChoice::automatic has no row, so no value asks for it by name.
constexpr std::array<VideoName, 3> videoNames{{
    {"window", VideoChoice::window},
    {"terminal", VideoChoice::terminal},
    {"none", VideoChoice::none},
}};

// The view points into the string that the lookup returned, so a value to be kept must be copied,
// as readSettings does for the paths.
std::optional<std::string_view> valueOf(const EnvironmentLookup& lookup, const char* name) {
    const char* value = lookup(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string_view(value);
}

// Names from outside are made printable: an environment variable's name may hold any byte.
std::string joined(std::span<const std::string_view> names) {
    std::string list;
    for (const std::string_view name : names) {
        if (!list.empty()) list += ", ";
        list += printable(name);
    }
    return list;
}

// Takes any range whose entries have a name. The loop binds by reference because the views
// collected must point into the entries themselves, not into copies that end with each turn.
template <typename Entries>
std::string acceptedList(const Entries& entries) {
    std::vector<std::string_view> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    return joined(names);
}

// Gives the error back instead of throwing it, so that the throw stands in the parser and visibly
// ends it without a return value.
SettingError unknownValue(std::string_view name, std::string_view value,
                          const std::string& accepted) {
    return SettingError(std::string(name) + ": unknown value " + quoted(value) +
                        "; accepted values: " + accepted);
}

VideoChoice parseVideo(std::string_view value) {
    for (const VideoName& entry : videoNames) {
        if (entry.name == value) return entry.choice;
    }
    throw unknownValue(setting::video, value, acceptedList(videoNames));
}

// Never gives null: an unknown name throws, so Settings::adapter can be used without a check.
const pc::AdapterModel* parseAdapter(std::string_view value) {
    if (const pc::AdapterModel* model = pc::findAdapterModel(value)) return model;
    throw unknownValue(setting::adapter, value, acceptedList(pc::adapterModels()));
}

pc::Speed parseSpeed(std::string_view value) {
    if (const auto speed = pc::speedNamed(value)) return *speed;
    std::vector<std::string_view> names{pc::unlimitedSpeedName};
    for (const pc::MachineSpeed& machine : pc::periodMachines()) names.push_back(machine.name);
    throw unknownValue(setting::speed, value, joined(names));
}

// Whole seconds from 1 to an hour, in decimal digits alone.
int parseRecordSeconds(std::string_view value) {
    constexpr int longest = 3600;
    int seconds = 0;
    for (const char digit : value) {
        // Testing the range before the multiplication keeps the int from overflowing: seconds is
        // at most 3600 here, so the next line gives at most 36009. "99999" reaches 9999 after four
        // digits and is refused at the fifth.
        if (digit < '0' || digit > '9' || seconds > longest) {
            seconds = -1;
            break;
        }
        seconds = seconds * 10 + (digit - '0');
    }
    // Catches what the loop lets through: "0", a last digit that passes the limit, as in "3601",
    // and the -1 of a refused character. Leading zeros are accepted, so "0020" is 20.
    if (seconds < 1 || seconds > longest) {
        throw unknownValue(setting::recordSeconds, value, "whole seconds from 1 to 3600");
    }
    return seconds;
}

// FERU_WARNED=1 says that the warning has been read; 0 asks for it as the default does.
bool parseWarned(std::string_view value) {
    if (value == "1") return false;
    if (value == "0") return true;
    throw unknownValue(setting::warned, value, "1, 0");
}

// The FERU_ names of the environment that are no setting, each once, in the environment's order.
std::vector<std::string_view> unknownSettingNames(Environment environment) {
    constexpr std::string_view prefix = "FERU_";
    std::vector<std::string_view> unknown;
    for (const char* entry : environment) {
        const std::string_view text(entry);
        // For an entry without '=', find gives npos and substr takes the whole entry as the name.
        const std::string_view name = text.substr(0, text.find('='));
        if (!name.starts_with(prefix)) continue;
        if (std::find(knownSettings.begin(), knownSettings.end(), name) != knownSettings.end())
            continue;
        if (std::find(unknown.begin(), unknown.end(), name) == unknown.end())
            unknown.push_back(name);
    }
    return unknown;
}

}  // namespace

std::string_view videoName(VideoChoice choice) {
    for (const VideoName& entry : videoNames) {
        if (entry.choice == choice) return entry.name;
    }
    // Reached for VideoChoice::automatic, which the table leaves out.
    return {};
}

Settings readSettings(const EnvironmentLookup& lookup) {
    Settings settings;
    if (const auto video = valueOf(lookup, setting::video)) settings.video = parseVideo(*video);
    if (const auto adapter = valueOf(lookup, setting::adapter)) {
        settings.adapter = parseAdapter(*adapter);
    }
    if (const auto speed = valueOf(lookup, setting::speed)) settings.speed = parseSpeed(*speed);
    if (const auto prefix = valueOf(lookup, setting::snapshot)) {
        settings.snapshotPrefix = std::string(*prefix);
    }
    if (const auto path = valueOf(lookup, setting::record))
        settings.recordPath = std::string(*path);
    if (const auto seconds = valueOf(lookup, setting::recordSeconds)) {
        settings.recordSeconds = parseRecordSeconds(*seconds);
    }
    if (const auto warned = valueOf(lookup, setting::warned)) {
        settings.flashingWarning = parseWarned(*warned);
    }
    return settings;
}

std::optional<std::string> unknownSettingsWarning(Environment environment) {
    const std::vector<std::string_view> unknown = unknownSettingNames(environment);
    if (unknown.empty()) return std::nullopt;
    return std::string(unknown.size() == 1 ? "unknown setting " : "unknown settings ") +
           joined(unknown) + " ignored; known settings: " + joined(knownSettings);
}

}  // namespace host
