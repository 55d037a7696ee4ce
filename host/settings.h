#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pc/adapter_model.h"

namespace host {

// FERU_VIDEO: the front end that shows the machine. Automatic when the setting is absent.
enum class VideoChoice { automatic, window, terminal, none };

struct Settings {
    VideoChoice video = VideoChoice::automatic;
    const pc::AdapterModel* adapter = &pc::defaultAdapterModel();
    // FERU_SNAPSHOT: the path prefix of the PNG and JSON files written at the end, if any.
    std::optional<std::string> snapshotPrefix;
};

// A setting whose value is none of those it accepts. The message is one line that names the
// setting, the value and the values accepted.
class SettingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The value of an environment variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The value of FERU_VIDEO that asks for the choice; empty for the automatic one.
std::string_view videoName(VideoChoice choice);

// Reads FERU_VIDEO, FERU_ADAPTER and FERU_SNAPSHOT. A variable set to the empty string counts
// as not set, as a shell's `FERU_VIDEO= program` means. Throws SettingError.
Settings readSettings(const EnvironmentLookup& lookup);

}  // namespace host
