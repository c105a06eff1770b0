#include "window/labelg.h"

namespace bq {

std::uint32_t gradientLineColor(std::uint32_t start, std::uint32_t end, int i, int n) {
    if (n <= 1) return start & 0xFFFFFF;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int s = static_cast<int>((start >> shift) & 0xFF);
        const int e = static_cast<int>((end >> shift) & 0xFF);
        // C++ integer division truncates toward zero, as the gradient wants.
        const int c = s + (i * (e - s)) / (n - 1);
        out |= static_cast<std::uint32_t>(c & 0xFF) << shift;
    }
    return out;
}

int halfToEven(int twice) {
    // twice / 2 with ties to the even neighbour.
    int q = twice / 2;
    const int r = twice % 2;
    if (r == 0) return q;
    // r is +-1: the exact value is q + r/2, a tie.
    const int a = q, b = q + (r > 0 ? 1 : -1);
    return (a % 2 == 0) ? a : b;
}

LabelTextPos labelTextPos(int width, int height, int textWidth, int textHeight, LabelAlign align, LabelLayout layout) {
    LabelTextPos p{0, 0};
    if (layout == LabelLayout::Center) p.y = halfToEven(height - textHeight - 4);
    switch (align) {
        case LabelAlign::Left:
            p.x = 0;
            break;
        case LabelAlign::Right:
            p.x = width - textWidth;
            break;
        case LabelAlign::Center:
            p.x = halfToEven(width - textWidth);
            break;
    }
    return p;
}

}  // namespace bq
