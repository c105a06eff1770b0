#include "window/labelg.h"

#include <gtest/gtest.h>

namespace bq {
namespace {

int red(std::uint32_t c) { return c & 0xFF; }
int green(std::uint32_t c) { return (c >> 8) & 0xFF; }
int blue(std::uint32_t c) { return (c >> 16) & 0xFF; }

TEST(LabelGGradient, BlackToWhiteOverHundredColumns) {
    const std::uint32_t black = 0, white = 0xFFFFFF;
    EXPECT_EQ(gradientLineColor(black, white, 0, 100), black);
    EXPECT_EQ(gradientLineColor(black, white, 99, 100), white);
    // trunc(50 * 255 / 99) = 128 in every channel.
    EXPECT_EQ(gradientLineColor(black, white, 50, 100), 0x808080u);
    EXPECT_EQ(gradientLineColor(black, white, 1, 100), 0x020202u);  // 255/99 = 2.57
}

TEST(LabelGGradient, DescendingChannelsTruncateTowardZero) {
    // White to black: 255 + trunc(-255 * i / 99); rounding down instead of
    // toward zero would give one less.
    const std::uint32_t c = gradientLineColor(0xFFFFFF, 0, 1, 100);
    EXPECT_EQ(red(c), 253);
    EXPECT_EQ(gradientLineColor(0xFFFFFF, 0, 50, 100), 0x7F7F7Fu);
}

TEST(LabelGGradient, ChannelsRunIndependently) {
    // The dialog title: #839DB4 to #93B3BD over 3 columns.
    const std::uint32_t s = labelg::kDialogTitleInactive, e = labelg::kDialogTitleGradation;
    const std::uint32_t mid = gradientLineColor(s, e, 1, 3);
    EXPECT_EQ(red(mid), 0x83 + (0x93 - 0x83) / 2);
    EXPECT_EQ(green(mid), 0x9D + (0xB3 - 0x9D) / 2);
    EXPECT_EQ(blue(mid), 0xB4 + (0xBD - 0xB4) / 2);
    EXPECT_EQ(gradientLineColor(s, e, 2, 3), e);
}

TEST(LabelGGradient, SingleLineIsStartColour) {
    EXPECT_EQ(gradientLineColor(0x123456, 0xFFFFFF, 0, 1), 0x123456u);
    // The byte above the colour does not leak into the picture.
    EXPECT_EQ(gradientLineColor(0xFF123456, 0xFFFFFF, 0, 1), 0x123456u);
}

TEST(LabelGText, HalvesToEven) {
    struct Case {
        int twice, want;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 2}, {7, 4}, {-1, 0}, {-3, -2}, {-5, -2}, {-7, -4}, {8, 4}};
    for (const Case& c : cases) EXPECT_EQ(halfToEven(c.twice), c.want) << c.twice;
}

TEST(LabelGText, Positions) {
    struct Case {
        int w, h, tw, th;
        LabelAlign align;
        LabelLayout layout;
        int x, y;
    } cases[] = {
        // A centred 12-px caption on a 20-px label sits at y 2.
        {100, 20, 40, 12, LabelAlign::Left, LabelLayout::Center, 0, 2},
        {100, 20, 40, 12, LabelAlign::Left, LabelLayout::Top, 0, 0},
        {100, 20, 40, 12, LabelAlign::Right, LabelLayout::Top, 60, 0},
        // (21 - 12) / 2 - 2 = 2.5 -> 2; (23 - 12) / 2 - 2 = 3.5 -> 4.
        {100, 21, 40, 12, LabelAlign::Left, LabelLayout::Center, 0, 2},
        {100, 23, 40, 12, LabelAlign::Left, LabelLayout::Center, 0, 4},
        // (101 - 40) / 2 = 30.5 -> 30; (103 - 40) / 2 = 31.5 -> 32.
        {101, 20, 40, 12, LabelAlign::Center, LabelLayout::Top, 30, 0},
        {103, 20, 40, 12, LabelAlign::Center, LabelLayout::Top, 32, 0},
        // Text larger than the label goes off to the left or top.
        {30, 10, 41, 15, LabelAlign::Center, LabelLayout::Center, -6, -4},
        {30, 10, 40, 12, LabelAlign::Right, LabelLayout::Top, -10, 0},
    };
    for (const Case& c : cases) {
        const LabelTextPos p = labelTextPos(c.w, c.h, c.tw, c.th, c.align, c.layout);
        EXPECT_EQ(p.x, c.x) << c.w << "x" << c.h << " text " << c.tw << "x" << c.th;
        EXPECT_EQ(p.y, c.y) << c.w << "x" << c.h << " text " << c.tw << "x" << c.th;
    }
}

}  // namespace
}  // namespace bq
