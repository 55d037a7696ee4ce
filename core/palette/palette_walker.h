#pragma once

#include <cstdint>

namespace core {

// The three colour components of a gradient, each wandering one level per palette index
// between the turning levels, so that each is a triangle wave over the indexes.
class PaletteWalker {
  public:
    struct Component {
        std::int16_t level = 0;
        std::int16_t direction = 1;
    };

    // A fresh walk: the given start levels, every direction upward.
    PaletteWalker(std::int16_t red, std::int16_t green, std::int16_t blue);

    // One index further: each component moves, and turns once it has passed a bound. The
    // component itself is not clamped, so it reaches 62 and 9 before it comes back.
    void step();

    std::int16_t red() const { return red_.level; }
    std::int16_t green() const { return green_.level; }
    std::int16_t blue() const { return blue_.level; }

  private:
    static void move(Component& component);

    Component red_;
    Component green_;
    Component blue_;
};

}  // namespace core
