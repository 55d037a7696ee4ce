/*
 * Remembers a GDAL option's value, overrides it if the precedence allows, and puts it back on
 * destruction, so that holders of one name must nest.
 */
#include "tools/relief_tiles/gdal_settings.h"

#include <cpl_conv.h>

#include <utility>

namespace relief {

GdalSetting::GdalSetting(std::string name, const std::string& value, SettingPrecedence precedence)
    : name_(std::move(name)) {
    if (const char* previous = CPLGetConfigOption(name_.c_str(), nullptr)) previous_ = previous;
    if (precedence == SettingPrecedence::tools || !previous_) {
        CPLSetConfigOption(name_.c_str(), value.c_str());
    }
}

GdalSetting::~GdalSetting() {
    // A null value unsets the option again; an empty string would leave it set.
    CPLSetConfigOption(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

}  // namespace relief
