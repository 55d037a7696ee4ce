#pragma once

#include <optional>
#include <string>

namespace relief {

// Whose value a setting takes while it is held: the tool's always, or the user's where the user
// has set one.
enum class SettingPrecedence { tools, users };

// While it lives, one of GDAL's settings (its config options) holds VALUE, unless the precedence
// is the user's and the user has set it; the previous value comes back after. The setting is
// the process's, as the threads that open the source again need it too.
class GdalSetting {
  public:
    GdalSetting(std::string name, const std::string& value, SettingPrecedence precedence);
    GdalSetting(const GdalSetting&) = delete;
    GdalSetting& operator=(const GdalSetting&) = delete;
    ~GdalSetting();

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace relief
