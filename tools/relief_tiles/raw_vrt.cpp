#include "tools/relief_tiles/raw_vrt.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <cpl_vsi.h>

#include <set>
#include <string_view>
#include <vector>

#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr const char* settingName = "GDAL_VRT_ENABLE_RAWRASTERBAND";
constexpr std::string_view rawBandClass = "VRTRawRasterBand";
constexpr std::string_view vrtStart = "<VRTDataset";
// A VRT is read whole to be searched; one beyond this is not a VRT anyone writes.
constexpr vsi_l_offset largestVrtBytes = 256 * 1024 * 1024;

bool rawBandsAllowed() {
    return CPLTestBool(CPLGetConfigOption(settingName, "NO"));
}

bool startsAsVrt(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return start != std::string_view::npos && text.substr(start).starts_with(vrtStart);
}

// The text of FILE when it is a VRT, else nothing; any other file is left after its first
// block.
std::optional<std::string> vrtText(const std::string& file) {
    VSILFILE* handle = VSIFOpenL(file.c_str(), "rb");
    if (handle == nullptr) return std::nullopt;
    std::string text;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const std::size_t got = VSIFReadL(buffer.data(), 1, buffer.size(), handle);
        text.append(buffer.data(), got);
        if (!startsAsVrt(text)) {
            text.clear();
            break;
        }
        if (got < buffer.size() || text.size() >= largestVrtBytes) break;
    }
    VSIFCloseL(handle);
    if (text.empty()) return std::nullopt;
    return text;
}

// The VRTs that DATASET reads, its own XML first, searched through the files each reads in
// turn; the first that holds a raw band, or nothing.
class RawBandSearch {
  public:
    std::optional<std::string> in(GDALDataset& dataset) {
        if (GDALDriver* driver = dataset.GetDriver();
            driver != nullptr && std::string_view(driver->GetDescription()) == "VRT") {
            char** xml = dataset.GetMetadata("xml:VRT");
            if (xml != nullptr && xml[0] != nullptr &&
                std::string_view(xml[0]).find(rawBandClass) != std::string_view::npos) {
                return std::string(dataset.GetDescription());
            }
        }
        char** files = dataset.GetFileList();
        std::vector<std::string> names;
        for (char** file = files; file != nullptr && *file != nullptr; ++file) {
            names.emplace_back(*file);
        }
        CSLDestroy(files);
        for (const std::string& name : names) {
            if (!searched_.insert(name).second) continue;
            if (auto found = inFile(name)) return found;
        }
        return std::nullopt;
    }

  private:
    std::optional<std::string> inFile(const std::string& name) {
        const std::optional<std::string> text = vrtText(name);
        if (!text) return std::nullopt;
        if (text->find(rawBandClass) != std::string::npos) return name;
        GDALDatasetUniquePtr nested(
            GDALDataset::Open(name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
        return nested ? in(*nested) : std::nullopt;
    }

    std::set<std::string> searched_;
};

}  // namespace

RawVrtSetting::RawVrtSetting(RawVrt allow) {
    if (const char* previous = CPLGetConfigOption(settingName, nullptr)) previous_ = previous;
    if (allow == RawVrt::allow) {
        CPLSetConfigOption(settingName, "YES");
    } else if (!previous_) {
        CPLSetConfigOption(settingName, "NO");
    }
}

RawVrtSetting::~RawVrtSetting() {
    CPLSetConfigOption(settingName, previous_ ? previous_->c_str() : nullptr);
}

void refuseRawBands(GDALDataset& dataset, const std::string& shownName) {
    if (rawBandsAllowed()) return;
    if (const auto found = RawBandSearch().in(dataset)) {
        throw ToolError(rawBandRefused(shownName, *found));
    }
}

bool isRawBandRefusal(const std::string& gdalMessage) {
    return gdalMessage.find(rawBandClass) != std::string::npos;
}

std::string rawBandRefused(const std::string& shownName, const std::string& vrt) {
    const std::string where = vrt == shownName ? "a raw band" : "a raw band of " + vrt;
    return shownName + " reads a file directly (" + where +
           "), which a VRT from elsewhere could use to copy any local file: --allow-raw-vrt "
           "imports it";
}

}  // namespace relief
