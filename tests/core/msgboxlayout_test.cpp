/*
 * Checks the message box's layout arithmetic: the frame glyph offsets, the box, panel, button and
 * label geometry for each button set, centring on the owner window, and the splitting of a message
 * into lines. Every expectation is a fixed pixel value or line list, so a change to any margin,
 * minimum or break rule shows up as a concrete number here.
 */
#include "dialogs/msgboxlayout.h"

#include <gtest/gtest.h>

#include "model/document.h"

namespace bq {
namespace {

TEST(FrameLayoutRule, GlyphsAtTheRightEndOfTheirLabels) {
    // The expected values trace as label1Width = 300 - 2, glyphs 14 and 29 px left of that right
    // end, label2Width = 270 - 2, and image3Left 10 px left of 268.
    const FrameLayout f = frameLayout(300, 270);
    EXPECT_EQ(f.label1Width, 298);
    EXPECT_EQ(f.image2Left, 298 - 14);
    EXPECT_EQ(f.image1Left, 298 - 29);
    EXPECT_EQ(f.label2Width, 268);
    EXPECT_EQ(f.image3Left, 258);
}

// One table row: the measured text size and the button-set code typ go in, and the remaining
// fields are the expected results.
struct BoxCase {
    const char* what;
    int measuredW, measuredH, typ;
    int clientW, clientH, outerW;
    int buttonTop, yes, no, cancel;
    bool showNo, showCancel;
    int labelLeft;
};

TEST(MsgBoxGeometry, ButtonSetsAndMinimumWidth) {
    // The rows follow clientW = max(261, measuredW + 40), clientH = measuredH + 74 and outer =
    // client + 4. The label is centred with truncation: (261 - 24) / 2 = 118 and (340 - 300) / 2 =
    // 20. Button left edges sit 70 px apart in every set.
    const BoxCase cases[] = {
        // One short word: the 265-px minimum decides the width.
        {"word yes/no", 24, 12, 1, 261, 86, 265, 42, 62, 132, 202, true, false, 118},
        {"word yes", 24, 12, 2, 261, 86, 265, 42, 98, 168, 238, false, false, 118},
        {"word yes/no/cancel", 24, 12, 3, 261, 86, 265, 42, 30, 100, 170, true, true, 118},
        // Three wide lines: the text decides, the label sits 20 px in.
        {"wide yes/no", 300, 36, 1, 340, 110, 344, 66, 102, 172, 242, true, false, 20},
        {"wide yes", 300, 36, 2, 340, 110, 344, 66, 137, 207, 277, false, false, 20},
        {"wide yes/no/cancel", 300, 36, 3, 340, 110, 344, 66, 69, 139, 209, true, true, 20},
        // Right at the minimum and one past it.
        {"at minimum", 221, 12, 2, 261, 86, 265, 42, 98, 168, 238, false, false, 20},
        {"past minimum", 222, 12, 2, 262, 86, 266, 42, 98, 168, 238, false, false, 20},
        // A set that does not exist still leaves a button to answer with.
        {"unknown set", 24, 12, 0, 261, 86, 265, 42, 98, 168, 238, false, false, 118},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MsgBoxGeometry g = msgBoxGeometry(c.measuredW, c.measuredH, c.typ);
        EXPECT_EQ(g.clientWidth, c.clientW);
        EXPECT_EQ(g.clientHeight, c.clientH);
        EXPECT_EQ(g.outerWidth, c.outerW);
        // Panel and button row are checked as relations: clientH 86 gives a 72-px panel and
        // buttons at 42.
        EXPECT_EQ(g.outerHeight, c.clientH + 4);
        EXPECT_EQ(g.panelWidth, c.clientW);
        EXPECT_EQ(g.panelHeight, c.clientH - 14);
        EXPECT_EQ(g.buttonTop, g.panelHeight - 30);
        EXPECT_EQ(g.buttonTop, c.buttonTop);
        EXPECT_EQ(g.yesLeft, c.yes);
        EXPECT_EQ(g.showNo, c.showNo);
        EXPECT_EQ(g.showCancel, c.showCancel);
        // The positions of noLeft and cancelLeft are compared only when that button is shown; a
        // hidden button's position is not part of what is tested.
        if (c.showNo) {
            EXPECT_EQ(g.noLeft, c.no);
        }
        if (c.showCancel) {
            EXPECT_EQ(g.cancelLeft, c.cancel);
        }
        EXPECT_EQ(g.labelLeft, c.labelLeft);
        EXPECT_EQ(g.labelTop, 16);
        EXPECT_EQ(g.labelWidth, c.measuredW);
        EXPECT_EQ(g.labelHeight, c.measuredH);
    }
}

TEST(MsgBoxGeometry, MoreLinesOnlyMakeItTaller) {
    const MsgBoxGeometry one = msgBoxGeometry(100, 12, 3);
    const MsgBoxGeometry three = msgBoxGeometry(100, 36, 3);
    // Two extra 12-px lines add exactly 24 px, while the button row keeps its 30-px distance from
    // the panel bottom.
    EXPECT_EQ(three.clientHeight - one.clientHeight, 24);
    EXPECT_EQ(three.panelHeight - three.buttonTop, 30);
    EXPECT_EQ(three.clientWidth, one.clientWidth);
    EXPECT_EQ(three.yesLeft, one.yesLeft);
}

TEST(MsgBoxPosition, CentredOnOwnerByClientSizeTruncatingTowardZero) {
    struct Case {
        // Expected x = ox + (ow - cw) / 2 with C++ division truncating toward zero, e.g. 100 +
        // (800 - 261) / 2 = 369 and y = 50 + (600 - 86) / 2 = 307; the last row gives -300 + (-161
        // / 2) = -380.
        int ox, oy, ow, oh, cw, ch, x, y;
    } cases[] = {
        {100, 50, 800, 600, 261, 86, 369, 307},
        {0, 0, 262, 87, 261, 86, 0, 0},
        // An owner smaller than the box: -61 / 2 = -30, not -31.
        {10, 10, 200, 100, 261, 86, -20, 17},
        {-300, -200, 100, 51, 261, 86, -380, -217},
    };
    for (const Case& c : cases) {
        const Point p = msgBoxPosition(c.ox, c.oy, c.ow, c.oh, c.cw, c.ch);
        EXPECT_EQ(p.x, c.x) << c.ox << "," << c.oy;
        EXPECT_EQ(p.y, c.y) << c.ox << "," << c.oy;
    }
}

TEST(MessageLines, EveryKindOfBreak) {
    using V = std::vector<std::string>;
    // Each of CR LF, lone LF and lone CR ends a line. One trailing break adds no empty line, and
    // empty input still yields one empty line.
    struct Case {
        std::string in;
        V out;
    } cases[] = {
        {"", V{""}},
        {"one", V{"one"}},
        {"a\r\nb\r\nc", V{"a", "b", "c"}},
        {"a\nb\rc", V{"a", "b", "c"}},
        {"a\r\n", V{"a"}},  // the memo details end in a break
        {"a\r\n\r\nb", V{"a", "", "b"}},
        {"a\n\r", V{"a", ""}},  // LF then a lone CR: two breaks
        {"\r\n", V{""}},
    };
    for (const Case& c : cases) EXPECT_EQ(messageLines(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(MessageLines, DoubleByteTextKeepsItsBytes) {
    const std::string mes = sj("メモが変更されています\r\n保存しますか？");
    const auto lines = messageLines(mes);
    // Exactly two lines means the split happened only at the CR LF and nowhere inside the
    // double-byte text.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], sj("メモが変更されています"));
    EXPECT_EQ(lines[1], sj("保存しますか？"));
}

}  // namespace
}  // namespace bq
