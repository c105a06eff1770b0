/*
 * Integer geometry for the memo view's gauge: maps top row and thumb position both ways with
 * half-even rounding, limits drags, classifies presses, and derives wrap column and soft-tab
 * widths.
 */
#include "memoview/gauge.h"

namespace bq::memoview {

// Floor-divides with a positive divisor, rounding up past half or at exactly half with an odd
// quotient: 5/2 gives 2, 7/2 gives 4, -5/2 gives -2.
std::int64_t roundHalfEven(std::int64_t num, std::int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Floor division, then look at the remainder against half the divisor.
    std::int64_t q = num / den;
    std::int64_t r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    const std::int64_t twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0))) ++q;
    return q;
}

int thumbTopForRow(int topRow, int rowCount, int panel3Height) {
    const std::int64_t n = rowCount < 0 ? 0 : rowCount;
    return static_cast<int>(roundHalfEven(std::int64_t{topRow} * (panel3Height - kGaugeSpan), n + 1)) + kThumbRest;
}

int rowForThumbTop(int thumbTop, int rowCount, int panel3Height) {
    if (thumbTop == kThumbRest) return 0;
    const std::int64_t scale = panel3Height - kGaugeSpan;
    if (scale <= 0) return 0;
    const std::int64_t n = rowCount < 0 ? 0 : rowCount;
    return static_cast<int>(roundHalfEven(n * thumbTop, scale));
}

bool thumbTopAllowed(int newTop, int panel3Height) { return newTop > 8 && newTop < panel3Height - 27; }

int dragThumb(int thumbTop, int pressY, int moveY, int panel3Height) {
    const int newTop = thumbTop + (moveY - pressY);
    return thumbTopAllowed(newTop, panel3Height) ? newTop : thumbTop;
}

GaugePress classifyGaugePress(int x, int y, int gaugeHeight, bool leftButton) {
    if (x > kGripLeftFree && y > gaugeHeight - kGripHeight) return GaugePress::SizeGrip;
    return leftButton ? GaugePress::Track : GaugePress::Nothing;
}

int wrapColumn(int editorWidth, int leftMargin, int fontWidth) {
    if (fontWidth == 0) return -1;
    // Example: width 500, margin 4, font width 8 gives (500 - 4 - 4) / 8 - 1 = 60.
    return (editorWidth - leftMargin - fontWidth / 2) / fontWidth - 1;
}

int softTabSpaces(int column, int tabWidth) {
    if (tabWidth <= 0) return 1;
    if (column < 0) column = 0;
    return tabWidth - column % tabWidth;
}

}  // namespace bq::memoview
