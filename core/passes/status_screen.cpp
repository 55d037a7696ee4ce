/*
 * Rewrites two fixed lines of a text screen in place, each blanked, then printed again from the
 * same starting cell. setUp has to come first, because the show methods set no colours themselves.
 */
#include "core/passes/status_screen.h"

namespace core {
namespace {

constexpr int grey = 7;
constexpr int white = 15;
constexpr int blue = 1;

constexpr int fileRow = 10;
constexpr int fileColumn = 20;
// The label takes 21 cells and the closing blank one, which leaves 10 for the name.
constexpr int fileLineBlanks = 32;
constexpr int rangeRow = 12;
constexpr int rangeColumn = 15;
// The two labels and the closing blank take 36 cells, which leaves 19 for both numbers.
constexpr int rangeLineBlanks = 55;

}  // namespace

StatusScreen::StatusScreen(console::Console& console) : console_(console) {}

void StatusScreen::setUp() {
    // The blue background is set before the clear so that the cleared screen takes it.
    console_.setTextColours(grey, blue);
    console_.clearScreen();
    console_.setTextColours(white, blue);
}

void StatusScreen::showFile(std::string_view fileName) {
    // The line is blanked first so that a shorter name leaves nothing of a longer one.
    console_.moveCursor(fileRow, fileColumn);
    console_.putLine(console_.blanks(fileLineBlanks));
    console_.moveCursor(fileRow, fileColumn);
    console_.putText(" READING DATA-FILE : ");
    console_.putText(fileName);
    console_.putLine(" ");
}

void StatusScreen::showRange(const AltitudeRange& range) {
    console_.moveCursor(rangeRow, rangeColumn);
    console_.putLine(console_.blanks(rangeLineBlanks));
    console_.moveCursor(rangeRow, rangeColumn);
    console_.putText(" MAX ALTITUDE : ");
    console_.putText(console::Console::numberText(range.highest));
    console_.putText("    MIN ALTITUDE : ");
    console_.putText(console::Console::numberText(range.lowest));
    console_.putLine(" ");
}

}  // namespace core
