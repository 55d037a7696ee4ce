#pragma once

#include <cstdint>
#include <optional>

#include "console/console.h"
#include "console/display_notes.h"
#include "display/display.h"

namespace pc {
class Machine;
struct Registers;
}  // namespace pc

namespace display {

// The standard 320×200 256-colour graphics mode of the VGA and MCGA, BIOS video mode 13h. Mode
// changes and palette loads go through the video BIOS; pixels are stored straight into the
// frame buffer at A000h. It checks what it is given: a pixel off the screen is dropped, and a
// mode the adapter lacks, a drawing call on the text screen or a level out of range is the
// run-time error "Illegal function call".
class StandardDisplay : public Display {
  public:
    static constexpr std::int16_t widthPixels = 320;
    static constexpr std::int16_t heightPixels = 200;

    StandardDisplay(pc::Machine& machine, console::Console& console);

    void enterGraphics(const Where& where = Where::current()) override;
    void clear(const Where& where = Where::current()) override;
    void plot(std::int16_t x, std::int16_t y, std::int16_t colour,
              const Where& where = Where::current()) override;
    void setPaletteEntry(std::int16_t index, std::int16_t red, std::int16_t green,
                         std::int16_t blue, const Where& where = Where::current()) override;
    void leaveGraphics(const Where& where = Where::current()) override;

  private:
    enum class Screen { text, graphics };

    std::uint8_t biosVideoMode() const;
    bool mode13hAvailable();
    void selectFirstPage();
    void loadDefaultPalette();
    void fillFrameBuffer(std::uint8_t colour);

    pc::Machine& machine_;
    console::Console& console_;
    console::DisplayNotes& notes_;
    // Whether the 256-colour mode shows, kept here so that a pixel costs no BIOS call.
    Screen screen_ = Screen::text;
    // The adapter's answer on mode 13h, and the equipment word it was found under.
    bool mode13hFound_ = false;
    std::optional<std::uint16_t> identifiedEquipment_;
};

}  // namespace display
