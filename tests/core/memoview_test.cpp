// The memo view's arithmetic and rules that need no window: the gauge
// formulas, the auto-hide countdown, how editor text becomes memo lines and
// where rows break.
#include <gtest/gtest.h>

#include <random>

#include "memoview/autohide.h"
#include "memoview/gauge.h"
#include "memoview/linebreak.h"
#include "memoview/memotext.h"
#include "model/document.h"

namespace bq::memoview {
namespace {

TEST(MemoViewGauge, RoundHalfEvenIsExact) {
    struct Case {
        std::int64_t num, den, want;
    };
    const Case cases[] = {
        {5, 2, 2},
        {7, 2, 4},
        {1, 2, 0},
        {3, 2, 2},
        {-5, 2, -2},
        {-7, 2, -4},
        {10, 4, 2},
        {14, 4, 4},
        {11, 4, 3},
        {9, 4, 2},
        {0, 7, 0},
        {6, 3, 2},
        {5, -2, -2},
        // A third times a multiple of three: floating point would see 2.4999...
        {15, 6, 2},
        {45, 6, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.num, c.den), c.want) << c.num << "/" << c.den;
}

TEST(MemoViewGauge, ThumbFollowsTheEditorsFirstRow) {
    struct Case {
        int topRow, rows, panel3Height, want;
    };
    const Case cases[] = {
        {0, 0, 300, 9},      // nothing to scroll: rest position
        {0, 500, 300, 9},    // first row shown: rest position
        {1, 1, 300, 145},    // 1/2 * 272 + 9
        {50, 99, 300, 145},  // 50/100 * 272 = 136
        {99, 99, 300, 278},  // 99/100 * 272 = 269.28
        {1, 1, 33, 11},      // 2.5 rounds to 2
        {3, 1, 33, 17},      // 7.5 rounds to 8
        {0, -4, 300, 9},     // a negative count counts as 0
        {2, -4, 300, 553},   // 2/1 * 272 + 9
    };
    for (const Case& c : cases)
        EXPECT_EQ(thumbTopForRow(c.topRow, c.rows, c.panel3Height), c.want)
            << c.topRow << " of " << c.rows << " in " << c.panel3Height;
}

TEST(MemoViewGauge, EditorFollowsTheThumb) {
    struct Case {
        int thumbTop, rows, panel3Height, want;
    };
    const Case cases[] = {
        {9, 0, 300, 0},       {9, 100, 300, 0},   // rest shows row 0 although 100*9/272 is 3.3
        {9, 100000, 300, 0},  {10, 100, 300, 4},  // 3.68
        {272, 100, 300, 100},                     // the thumb's lowest place: the whole count
        {136, 1, 300, 0},                         // 0.5 rounds to 0
        {15, 1, 38, 2},                           // 1.5 rounds to 2
        {25, 1, 38, 2},                           // 2.5 rounds to 2
        {100, 10, 28, 0},                         // a gauge without a scale shows the first row
        {100, 10, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowForThumbTop(c.thumbTop, c.rows, c.panel3Height), c.want)
            << "thumb " << c.thumbTop << ", " << c.rows << " rows, height " << c.panel3Height;
}

TEST(MemoViewGauge, DragKeepsTheThumbBetweenItsLimits) {
    // Panel3 300 high: the thumb may stand at 9 .. 272.
    EXPECT_FALSE(thumbTopAllowed(8, 300));
    EXPECT_TRUE(thumbTopAllowed(9, 300));
    EXPECT_TRUE(thumbTopAllowed(272, 300));
    EXPECT_FALSE(thumbTopAllowed(273, 300));
    struct Case {
        int top, pressY, moveY, want;
    };
    const Case cases[] = {
        {100, 5, 15, 110},                                     // follows the pointer
        {100, 5, -86, 9},                                      // exactly to the upper limit
        {100, 5, -87, 100},                                    // one beyond: stays where it was, not at the limit
        {100, 5, 177, 272}, {100, 5, 178, 100}, {9, 7, 0, 9},  // at the limit, a move up is refused
    };
    for (const Case& c : cases) EXPECT_EQ(dragThumb(c.top, c.pressY, c.moveY, 300), c.want) << c.moveY;
}

TEST(MemoViewGauge, PressesOnTheGauge) {
    // Gauge 300 high: its bottom 15 rows right of column 5 are the size grip.
    struct Case {
        int x, y;
        bool left;
        GaugePress want;
    };
    const Case cases[] = {
        {6, 286, true, GaugePress::SizeGrip},  {20, 299, true, GaugePress::SizeGrip},
        {6, 286, false, GaugePress::SizeGrip},  // any button resizes
        {5, 286, true, GaugePress::Track},      // leftmost five columns jump the thumb
        {0, 299, true, GaugePress::Track},     {6, 285, true, GaugePress::Track},
        {10, 100, true, GaugePress::Track},    {10, 100, false, GaugePress::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyGaugePress(c.x, c.y, 300, c.left), c.want) << c.x << "," << c.y << " left " << c.left;
    EXPECT_EQ(thumbTopForTrackPress(107), 100);
}

TEST(MemoViewGauge, WrapColumnAndSoftTabs) {
    struct Wrap {
        int width, leftMargin, fontWidth, want;
    };
    const Wrap wraps[] = {
        {225, 36, 6, 30},                                      // (225 - 36 - 3) div 6 - 1
        {200, 36, 6, 25}, {521, 36, 6, 79}, {300, 36, 7, 36},  // 7 div 2 = 3
        {300, 36, 0, -1},                                      // no font metrics yet: column unchanged
    };
    for (const Wrap& w : wraps) EXPECT_EQ(wrapColumn(w.width, w.leftMargin, w.fontWidth), w.want) << w.width;
    const int tabs[][2] = {{0, 2}, {1, 1}, {2, 2}, {3, 1}, {7, 1}};
    for (const auto& t : tabs) EXPECT_EQ(softTabSpaces(t[0], 2), t[1]) << "column " << t[0];
}

TEST(MemoViewAutoHide, CountdownRestartsWhenThePointerComesBack) {
    AutoHide a;
    a.poll(true, false, 0);  // leaves the program's windows
    EXPECT_TRUE(a.running());
    a.poll(true, false, 4900);  // still away: enabling a running timer does not restart it
    EXPECT_EQ(a.startedAt(), 0);
    EXPECT_FALSE(a.due(4900, 5));
    a.poll(true, true, 4950);  // back
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(a.due(5000, 5));
    a.poll(true, false, 5000);  // away again: a full five seconds from here
    EXPECT_FALSE(a.due(9999, 5));
    EXPECT_TRUE(a.due(10000, 5));
    EXPECT_TRUE(a.fire(false, 10000));
    EXPECT_FALSE(a.running());
}

TEST(MemoViewAutoHide, SettingsDecide) {
    AutoHide off;
    off.poll(false, false, 0);  // memohide off: no countdown at all
    EXPECT_FALSE(off.running());
    EXPECT_FALSE(off.due(100000, 5));

    AutoHide shown;  // memoshow: the countdown may run out, nothing hides
    shown.poll(true, false, 0);
    ASSERT_TRUE(shown.due(5000, 5));
    EXPECT_FALSE(shown.fire(true, 5000));
    EXPECT_TRUE(shown.running());
    EXPECT_FALSE(shown.due(9999, 5));

    AutoHide stopped;
    stopped.poll(true, false, 0);
    stopped.stop();
    EXPECT_FALSE(stopped.due(5000, 5));
    EXPECT_FALSE(stopped.fire(false, 5000));
}

TEST(MemoViewText, EditorTextBecomesMemoLines) {
    struct Case {
        std::u16string text;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {u"", {}},
        {u"a", {"a"}},
        {u"a\n", {"a", ""}},
        {u"\n", {"", ""}},
        {u"a\r\nb\rc\nd\u2029e\u2028f", {"a", "b", "c", "d", "e", "f"}},
        {u"日本語\n  インデント", {sj("日本語"), sj("  インデント")}},
    };
    for (const Case& c : cases) {
        EditorLines l = linesFromEditorText(c.text);
        EXPECT_EQ(l.lines, c.want);
        EXPECT_TRUE(l.unmappable.empty());
    }
}

// Edits carried into the lines line by line always leave what reading the
// whole editor text would give.
TEST(MemoViewText, LineEditsGiveWhatTheWholeTextGives) {
    const std::u16string pieces[] = {u"", u"a", u"メモ", u"  indented", u"x😀", u"最後の行"};
    std::mt19937 random(13);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<std::u16string> shown{u""};  // an empty editor
    MemoLines lines;
    for (int step = 0; step < 2000; ++step) {
        const std::size_t first = pick(shown.size() + 1) % shown.size();
        const std::size_t removed = std::min<std::size_t>(shown.size() - first, 1 + pick(3));
        std::vector<std::u16string> added(removed == shown.size() ? 1 + pick(3) : pick(4));
        for (auto& b : added) b = pieces[pick(std::size(pieces))] + pieces[pick(std::size(pieces))];
        const std::size_t before = shown.size();
        shown.erase(shown.begin() + first, shown.begin() + first + removed);
        shown.insert(shown.begin() + first, added.begin(), added.end());
        std::vector<char32_t> lost;
        ASSERT_TRUE(spliceEditorLines(lines, before, first, removed, added, &lost)) << step;
        std::u16string whole;
        for (std::size_t i = 0; i < shown.size(); ++i) whole += (i ? u"\n" : u"") + shown[i];
        const EditorLines expected = linesFromEditorText(whole);
        ASSERT_EQ(lines, expected.lines) << step;
        std::vector<char32_t> want;
        for (const auto& b : added) {
            const EditorLines one = linesFromEditorText(b);
            want.insert(want.end(), one.unmappable.begin(), one.unmappable.end());
        }
        EXPECT_EQ(lost, want) << step;
    }
}

TEST(MemoViewText, LineEditsThatCannotBeCarriedOverChangeNothing) {
    const std::vector<std::string> original{"a", "b", "c"};
    struct Case {
        const char* what;
        std::size_t linesBefore, first, removed;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"the lines do not match the editor", 4, 0, 1, {u"x"}},
        {"the range runs past the end", 3, 2, 2, {u"x"}},
        {"a line separator inside a line", 3, 1, 1, {u"x\u2028y"}},
        {"a line feed inside a line", 3, 1, 1, {u"x\ny"}},
    };
    for (const Case& c : cases) {
        MemoLines lines = original;
        EXPECT_FALSE(spliceEditorLines(lines, c.linesBefore, c.first, c.removed, c.lines, nullptr)) << c.what;
        EXPECT_EQ(lines, original) << c.what;
    }
}

TEST(MemoViewText, UnmappableCharactersAreListedAndStoredAsQuestionMarks) {
    EditorLines l = linesFromEditorText(u"a😀b\n漢\u00E9");
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0], "a?b");
    EXPECT_EQ(l.lines[1], sj("漢") + "?");
    EXPECT_EQ(l.unmappable, (std::vector<char32_t>{U'😀', U'\u00E9'}));
}

// Typed or pasted private-use characters of the raw-byte block, and NUL,
// must not put control bytes into a memo line: each would end or split the
// line at the next load.
TEST(MemoViewText, NoControlByteReachesAMemoLine) {
    for (char32_t c = 0; c < 0x80; ++c) {
        for (const char16_t ch : {static_cast<char16_t>(0xF700 + c), static_cast<char16_t>(c == 0 ? 0 : 0xF700)}) {
            std::u16string typed = u"ab";
            typed.insert(typed.begin() + 1, ch);
            const EditorLines l = linesFromEditorText(typed);
            ASSERT_EQ(l.lines, std::vector<std::string>{"a?b"}) << std::hex << unsigned(ch);
            ASSERT_EQ(l.unmappable.size(), 1u) << std::hex << unsigned(ch);
        }
    }
}

TEST(MemoViewText, BytesThatAreNotCp932SurviveTheEditor) {
    const std::vector<std::string> memo = {
        "\x81\x20 broken lead byte", sj("普通の行"), "\xFD\xFE\xFF", std::string("a\x80z"), "",
    };
    const std::u16string shown = editorTextFromLines(memo);
    EXPECT_EQ(linesFromEditorText(shown).lines, memo);
    // Another line edited in the editor: the broken ones are kept.
    std::u16string edited = shown;
    const std::u16string normal = editorTextFromLines({sj("普通の行")});
    edited.replace(edited.find(normal), normal.size(), u"書き換えた行");
    EditorLines back = linesFromEditorText(edited);
    EXPECT_TRUE(back.unmappable.empty());
    std::vector<std::string> want = memo;
    want[1] = sj("書き換えた行");
    EXPECT_EQ(back.lines, want);
}

// Rows break at the column; only the Japanese rules move a break, back to
// before the characters that may not begin the next row or end this one.
TEST(MemoViewLineBreaking, RulesMoveTheBreakBack) {
    struct Case {
        std::u16string text;
        std::size_t rowStart, at, expected;
    } cases[] = {
        {u"abcdefgh", 0, 4, 4},                                       // single-byte text breaks inside a word
        {u"漢字漢字。漢字", 0, 4, 3},                                 // 。 goes down with the character before it
        {u"漢字漢」。漢字", 0, 4, 2},                                 // so do 」。 together
        {u"漢字漢（漢字", 0, 4, 3},                                   // （ may not end a row
        {u"漢字（「漢字", 0, 4, 2},                                   // nor （「
        {u"abc,def", 0, 3, 2},                                        // ASCII punctuation follows the same rules
        {u"abc (def", 0, 5, 4},                                       // an opening bracket goes down
        {u"。。。。。。", 0, 3, 3},                                   // nothing but such characters: the break stays
        {u"漢字。漢字。", 3, 5, 4},                                   // never back to the row's own start
        {u"漢字。漢字。", 4, 5, 5},   {u"ab\U0001F600。x", 0, 4, 2},  // never into a surrogate pair
        {u"abcd", 0, 4, 4},                                           // the end of the text is no break
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowBreak(c.text, c.rowStart, c.at), c.expected) << "case breaking at " << c.at;
}

}  // namespace
}  // namespace bq::memoview
