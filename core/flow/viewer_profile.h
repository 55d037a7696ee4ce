#pragma once

#include <cstdint>
#include <string_view>

namespace core {

enum class AdapterCheck { none, requireVga };
enum class AfterLeaveGraphics { end, clearTextThenEnd };
// Whether a gradient may be loaded while the text screen shows. The 320×200 display refuses
// palette loads there, so FERU-3 ignores S until its picture exists.
enum class GradientOnTextScreen { ignored, loaded };

// Everything that tells the two programs apart. One constant instance each.
struct ViewerProfile {
    std::string_view moduleName;
    std::string_view defaultTileName;
    std::int16_t tileRows = 0;
    std::int16_t tileColumns = 3;
    std::int16_t screenWidth = 0;
    std::int16_t screenHeight = 0;
    // Start levels of a gradient's components: paletteBase + ⌊paletteRange·r⌋.
    std::int16_t paletteBase = 0;
    std::int16_t paletteRange = 0;
    AdapterCheck adapterCheck = AdapterCheck::none;
    std::int32_t pauseSeconds = 0;  // 0: no pause between the passes
    AfterLeaveGraphics afterLeaveGraphics = AfterLeaveGraphics::end;
    GradientOnTextScreen gradientOnTextScreen = GradientOnTextScreen::loaded;
};

constexpr ViewerProfile feru3Profile{
    .moduleName = "FERU-3",
    .defaultTileName = "30091.30S",
    .tileRows = 2,
    .tileColumns = 3,
    .screenWidth = 320,
    .screenHeight = 200,
    .paletteBase = 20,
    .paletteRange = 40,
    .adapterCheck = AdapterCheck::none,
    .pauseSeconds = 2,
    .afterLeaveGraphics = AfterLeaveGraphics::clearTextThenEnd,
    .gradientOnTextScreen = GradientOnTextScreen::ignored,
};

constexpr ViewerProfile feru2Profile{
    .moduleName = "FERU-2",
    .defaultTileName = "30090.30S",
    .tileRows = 4,
    .tileColumns = 3,
    .screenWidth = 360,
    .screenHeight = 480,
    .paletteBase = 10,
    .paletteRange = 50,
    .adapterCheck = AdapterCheck::requireVga,
    .pauseSeconds = 0,
    .afterLeaveGraphics = AfterLeaveGraphics::end,
    .gradientOnTextScreen = GradientOnTextScreen::loaded,
};

}  // namespace core
