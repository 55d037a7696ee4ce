#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pc/adapter_model.h"
#include "pc/pace/machine_speed.h"

namespace host {

// The environment variables that the programs read, each by its name from here.
namespace setting {
constexpr char video[] = "FERU_VIDEO";
constexpr char adapter[] = "FERU_ADAPTER";
constexpr char snapshot[] = "FERU_SNAPSHOT";
constexpr char record[] = "FERU_RECORD";
constexpr char recordSeconds[] = "FERU_RECORD_SECONDS";
constexpr char speed[] = "FERU_SPEED";
// 1: the warning about the flashing colours is left out, for those who have read it.
constexpr char warned[] = "FERU_WARNED";
// Read by the window front end alone: a diagnostic for the window benchmark.
constexpr char hostStats[] = "FERU_HOST_STATS";
}  // namespace setting

// Every setting, in the order a warning lists them; any other FERU_ name is a mistake.
constexpr std::array<std::string_view, 8> knownSettings{
    setting::video,         setting::adapter, setting::snapshot, setting::record,
    setting::recordSeconds, setting::speed,   setting::warned,   setting::hostStats};

// FERU_VIDEO: the front end that shows the machine. Automatic when the setting is absent.
enum class VideoChoice { automatic, window, terminal, none };

struct Settings {
    VideoChoice video = VideoChoice::automatic;
    const pc::AdapterModel* adapter = &pc::defaultAdapterModel();
    // FERU_SNAPSHOT: the path prefix of the PNG and JSON files written at the end, if any.
    std::optional<std::string> snapshotPrefix;
    // FERU_RECORD: the animated GIF of the run, if any, and FERU_RECORD_SECONDS: how much of
    // the run it holds at most.
    std::optional<std::string> recordPath;
    int recordSeconds = 20;
    // FERU_SPEED: the emulated machine's pace. Without it, the front ends that show the screen
    // take a period machine's and the headless one max.
    std::optional<pc::Speed> speed;
    // FERU_WARNED: whether the front ends that show the screen warn of its flashing colours.
    bool flashingWarning = true;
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

// Reads FERU_VIDEO, FERU_ADAPTER, FERU_SNAPSHOT, FERU_RECORD, FERU_RECORD_SECONDS, FERU_SPEED
// and FERU_WARNED. A variable set to the
// empty string counts as not set, as a shell's `FERU_VIDEO= program` means. Throws SettingError.
Settings readSettings(const EnvironmentLookup& lookup);

// The environment's "NAME=value" entries, as environ holds them.
using Environment = std::span<const char* const>;

// One line for the FERU_ names in the environment that are no setting, or nothing when there
// are none: "unknown setting FERU_VIDOE ignored; known settings: FERU_VIDEO, ...". A mistyped
// name would otherwise go unnoticed, the program running with the default.
std::optional<std::string> unknownSettingsWarning(Environment environment);

}  // namespace host
