#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// The process's environment without any of the programs' settings (the FERU_ names) while the
// object lives, so that what the caller exported has no say in a test that reads them; they
// are put back as they were at the end.
class WithoutSettings {
  public:
    WithoutSettings() {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            const std::size_t equals = text.find('=');
            if (text.starts_with("FERU_") && equals != std::string_view::npos) {
                saved_.emplace_back(text.substr(0, equals), text.substr(equals + 1));
            }
        }
        for (const auto& [name, value] : saved_) ::unsetenv(name.c_str());
    }
    WithoutSettings(const WithoutSettings&) = delete;
    WithoutSettings& operator=(const WithoutSettings&) = delete;
    ~WithoutSettings() {
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }

  private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace testsupport
