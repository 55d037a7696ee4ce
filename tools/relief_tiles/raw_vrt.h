#pragma once

#include <gdal_priv.h>

#include <optional>
#include <string>

namespace relief {

// Whether a VRT may read a file directly, as its raw bands do (any file, at any offset): only
// when the user says so, since a VRT received from someone else could copy local files into
// the tiles.
enum class RawVrt { refuse, allow };

// While it lives, GDAL's own setting for raw bands (GDAL_VRT_ENABLE_RAWRASTERBAND) says ALLOW:
// YES for allow, NO for refuse unless the user has set it. The setting is the process's, as the
// threads that open the source again need it too; the previous one comes back after.
class RawVrtSetting {
  public:
    explicit RawVrtSetting(RawVrt allow);
    RawVrtSetting(const RawVrtSetting&) = delete;
    RawVrtSetting& operator=(const RawVrtSetting&) = delete;
    ~RawVrtSetting();

  private:
    std::optional<std::string> previous_;
};

// Raises ToolError when DATASET, or a VRT among the files it reads, holds a raw band while the
// setting refuses them: older GDALs read raw bands whatever the setting says.
void refuseRawBands(GDALDataset& dataset, const std::string& shownName);

// Whether GDAL's message for a failed open is its refusal of a raw band.
bool isRawBandRefusal(const std::string& gdalMessage);

// The line for a source that reads a file directly through a raw band of VRT (the source
// itself, or one that it reads).
std::string rawBandRefused(const std::string& shownName, const std::string& vrt);

}  // namespace relief
