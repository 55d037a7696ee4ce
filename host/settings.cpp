#include "host/settings.h"

#include <array>
#include <string_view>

namespace host {

namespace {

struct VideoName {
    std::string_view name;
    VideoChoice choice;
};

constexpr std::array<VideoName, 3> videoNames{{
    {"window", VideoChoice::window},
    {"terminal", VideoChoice::terminal},
    {"none", VideoChoice::none},
}};

std::optional<std::string_view> valueOf(const EnvironmentLookup& lookup, const char* name) {
    const char* value = lookup(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string_view(value);
}

template <typename Names>
std::string acceptedList(const Names& names) {
    std::string list;
    for (const auto& entry : names) {
        if (!list.empty()) list += ", ";
        list += entry.name;
    }
    return list;
}

SettingError unknownValue(std::string_view setting, std::string_view value,
                          const std::string& accepted) {
    return SettingError(std::string(setting) + ": unknown value \"" + std::string(value) +
                        "\"; accepted values: " + accepted);
}

VideoChoice parseVideo(std::string_view value) {
    for (const VideoName& entry : videoNames) {
        if (entry.name == value) return entry.choice;
    }
    throw unknownValue("FERU_VIDEO", value, acceptedList(videoNames));
}

const pc::AdapterModel* parseAdapter(std::string_view value) {
    if (const pc::AdapterModel* model = pc::findAdapterModel(value)) return model;
    throw unknownValue("FERU_ADAPTER", value, acceptedList(pc::adapterModels()));
}

}  // namespace

std::string_view videoName(VideoChoice choice) {
    for (const VideoName& entry : videoNames) {
        if (entry.choice == choice) return entry.name;
    }
    return {};
}

Settings readSettings(const EnvironmentLookup& lookup) {
    Settings settings;
    if (const auto video = valueOf(lookup, "FERU_VIDEO")) settings.video = parseVideo(*video);
    if (const auto adapter = valueOf(lookup, "FERU_ADAPTER")) {
        settings.adapter = parseAdapter(*adapter);
    }
    if (const auto prefix = valueOf(lookup, "FERU_SNAPSHOT")) {
        settings.snapshotPrefix = std::string(*prefix);
    }
    return settings;
}

}  // namespace host
