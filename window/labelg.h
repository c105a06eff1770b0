// Geometry and colours of the gradient label, free of any toolkit so that
// the exact arithmetic can be tested.
#pragma once

#include <cstdint>

namespace bq {

// Colour value 0x00BBGGRR.
std::uint32_t gradientLineColor(std::uint32_t start, std::uint32_t end, int i, int n);

// Rounds a / 2 to the nearest integer, halves to even.
int halfToEven(int twice);

enum class LabelAlign { Left, Right, Center };
enum class LabelLayout { Top, Center };

struct LabelTextPos {
    int x;
    int y;
};
LabelTextPos labelTextPos(int width, int height, int textWidth, int textHeight, LabelAlign align, LabelLayout layout);

}  // namespace bq
