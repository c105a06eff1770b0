// Geometry and hit rules of the note tab strip.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/document.h"
#include "window/tabstrip.h"

namespace bq::tabstrip {
namespace {

// Three 11-pixel buttons, for back, forward and close, end 2 px before the strip's end. On a
// 300-wide top strip they start at 265, 276 and 287 and span rows 5 to 18. iconback covers 265 to
// the end at full thickness. Vertical strips use the same numbers along y.
TEST(TabStripGeometry, ControlRectanglesPerSide) {
    const Controls top = controlsFor(Side::top, 300, 23);
    EXPECT_EQ(top.rLr, (TRect{265, 5, 276, 18}));
    EXPECT_EQ(top.rRr, (TRect{276, 5, 287, 18}));
    EXPECT_EQ(top.rCr, (TRect{287, 5, 298, 18}));
    EXPECT_EQ(top.iconback, (TRect{265, 0, 300, 23}));
    // Bottom matches top and right matches left, so only the long axis places the controls.
    EXPECT_EQ(controlsFor(Side::bottom, 300, 23).iconback, top.iconback);

    const Controls left = controlsFor(Side::left, 23, 200);
    EXPECT_EQ(left.rLr, (TRect{5, 165, 18, 176}));
    EXPECT_EQ(left.rRr, (TRect{5, 176, 18, 187}));
    EXPECT_EQ(left.rCr, (TRect{5, 187, 18, 198}));
    EXPECT_EQ(left.iconback, (TRect{0, 165, 23, 200}));
    EXPECT_EQ(controlsFor(Side::right, 23, 200).rCr, left.rCr);

    // Right and bottom edges are exclusive; tested back, forward, close.
    struct Case {
        int x, y;
        TTabState want;
    } cases[] = {{265, 5, TTabState::tLeft},   {275, 17, TTabState::tLeft},  {276, 5, TTabState::tRight},
                 {287, 10, TTabState::tClose}, {297, 17, TTabState::tClose}, {298, 10, TTabState::tNone},
                 {270, 18, TTabState::tNone},  {264, 10, TTabState::tNone},  {270, 4, TTabState::tNone}};
    // 276 already belongs to forward, column 298 and row 18 lie outside, and 264 and row 4 fall
    // just short.
    for (const Case& c : cases) EXPECT_EQ(controlAt(top, c.x, c.y), c.want) << c.x << "," << c.y;

    const auto g = glyphPlaces(Side::top, top);
    EXPECT_EQ(g[0].glyph, 0);
    // On a horizontal strip a glyph sits 2 px before and 1 px above its button: {263,4} for rLr at
    // {265,5}. Vertical strips swap these offsets, giving {4,174} for rRr at {5,176}, and use
    // glyphs from 3 on.
    EXPECT_EQ(g[0].at, (TPoint{263, 4}));
    EXPECT_EQ(g[2].glyph, 2);
    const auto gv = glyphPlaces(Side::left, left);
    EXPECT_EQ(gv[0].glyph, 3);
    EXPECT_EQ(gv[1].glyph, 4);
    EXPECT_EQ(gv[1].at, (TPoint{4, 174}));
}

// On a strip too short for a whole tab before the controls, the tabs get
// shorter so that the first one, current or not, stays clear of them on
// every side; long enough, they keep the setting's length.
TEST(TabStripGeometry, TabsShortenSoTheControlsNeverCoverTheFirstTab) {
    const struct {
        int tabsize, length, drawn;
    } lengths[] = {{60, 300, 60}, {60, 97, 60}, {60, 96, 59},    {60, 70, 33},
                   {60, 52, 15},  {60, 40, 15}, {200, 150, 113}, {10, 30, 10}};
    // When length minus 37 is below tabsize, that value is the drawn length: 96 gives 59 and 150
    // gives 113. A length of 40 still gives 15, and a tabsize of 10 is kept.
    for (const auto& l : lengths)
        EXPECT_EQ(tabLengthFor(l.tabsize, l.length), l.drawn) << l.tabsize << " on " << l.length;

    for (Side side : {Side::top, Side::bottom, Side::left, Side::right}) {
        for (int tabsize : {15, 60, 200}) {
            for (int length : {52, 70, 96, 97, 150, 300}) {
                SCOPED_TRACE(testing::Message() << "side " << int(side) << " tab " << tabsize << " length " << length);
                const int W = vertical(side) ? kThickness : length, H = vertical(side) ? length : kThickness;
                const TRect back = controlsFor(side, W, H).iconback;
                const int controlsStart = vertical(side) ? back.top : back.left;
                int tabEnd = 0;
                // Both forms are checked, because the current tab is one pixel wider at each side.
                // along gives each corner's position on the long axis.
                for (bool current : {true, false})
                    for (const TPoint& p : tabPolygon(side, 0, tabLengthFor(tabsize, length), current))
                        tabEnd = std::max(tabEnd, along(side, p.x, p.y));
                // For example, at length 52 the tab is 15 long and iconback, 35 wide, starts at
                // 17.
                EXPECT_LT(tabEnd, controlsStart);
            }
        }
    }
}

TEST(TabStripGeometry, PolygonsMapEachSideFromTheTopForm) {
    const Polygon cur = tabPolygon(Side::top, 1, 60, true);
    // Tab 1 starts at 1 × 60; the current form's base row 23 runs from 60 + 2 to 60 + 61.
    EXPECT_EQ(cur.front(), (TPoint{62, 23}));
    EXPECT_EQ(cur[6], (TPoint{66, 3}));
    EXPECT_EQ(cur.back(), (TPoint{121, 23}));
    const Polygon other = tabPolygon(Side::top, 1, 60, false);
    EXPECT_EQ(other[6], (TPoint{67, 6}));        // 3 px lower
    EXPECT_EQ(other.front(), (TPoint{63, 23}));  // 1 px narrower each side
    EXPECT_EQ(other.back(), (TPoint{120, 23}));

    // Every side is the top form remapped point by point: bottom mirrors y as 22 - y, left swaps x
    // and y, and right swaps them and mirrors.
    for (std::size_t k = 0; k < cur.size(); ++k) {
        const TPoint t = cur[k];
        EXPECT_EQ(tabPolygon(Side::bottom, 1, 60, true)[k], (TPoint{t.x, 22 - t.y}));
        EXPECT_EQ(tabPolygon(Side::left, 1, 60, true)[k], (TPoint{t.y, t.x}));
        EXPECT_EQ(tabPolygon(Side::right, 1, 60, true)[k], (TPoint{22 - t.y, t.x}));
    }

    // The drag picture: the bottom form's base corners sit at -1.
    const Polygon pb = createTabPolygon(Side::bottom, 0, 60);
    // Mirroring the top form's base row 23 gives 22 - 23 = -1. The right side's last point {-1,61}
    // comes from {61,23} the same way.
    EXPECT_EQ(pb.front(), (TPoint{2, -1}));
    EXPECT_EQ(pb[6], (TPoint{6, 20}));
    EXPECT_EQ(createTabPolygon(Side::right, 0, 60).back(), (TPoint{-1, 61}));
    // The picture is 4 px longer than the tab and 23 across, with the two swapped on vertical
    // sides.
    EXPECT_EQ(dragPictureSize(Side::top, 60), (TPoint{64, 23}));
    EXPECT_EQ(dragPictureSize(Side::left, 60), (TPoint{23, 64}));
}

TEST(TabStripGeometry, TitlePlacesAndLimits) {
    struct Case {
        Side s;
        bool current;
        TitlePlace want;
    } cases[] = {
        {Side::top, true, {{67, 8}, 49, 0}},      {Side::top, false, {{67, 8}, 47, 0}},
        {Side::bottom, true, {{67, 2}, 49, 0}},   {Side::left, false, {{8, 117}, 50, 90}},
        {Side::right, true, {{17, 68}, 50, 270}},
    };
    for (const Case& c : cases) {
        // The current tab's limit of 49 is two more than the 47 of other tabs, matching their
        // polygons. Left text runs at 90 degrees from y 117, near the tab's far end; right text
        // runs at 270 degrees from y 68, near its start.
        const TitlePlace t = titlePlace(c.s, 1, 60, c.current, 17);
        EXPECT_EQ(t.origin, c.want.origin) << int(c.s);
        EXPECT_EQ(t.limit, c.want.limit) << int(c.s);
        EXPECT_EQ(t.angle, c.want.angle) << int(c.s);
    }
    EXPECT_EQ(createTabTitle(Side::top, 0, 60, 17).limit, 50);
    EXPECT_EQ(createTabTitle(Side::left, 0, 60, 17).limit, 53);
}

TEST(TabStripGeometry, DrawnNotesStopAfterTheFirstTabPastTheEnd) {
    // 300 px, tabsize 60: slots 0..4 fit exactly, slot 5 reaches past.
    EXPECT_EQ(drawnNotes(0, 10, 60, 300), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(drawnNotes(7, 10, 60, 300), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(drawnNotes(0, 3, 60, 300), (std::vector<int>{0, 1, 2}));
    // On 100 px, slot 1 spans 60 to 120. It is the first tab past the end, so it is drawn and it
    // ends the list.
    EXPECT_EQ(drawnNotes(0, 10, 60, 100), (std::vector<int>{0, 1}));
    EXPECT_TRUE(drawnNotes(3, 3, 60, 300).empty());
    // With size 0 no tab passes the end, so only the note count ends the list.
    EXPECT_EQ(drawnNotes(0, 2, 0, 300).size(), 2u);  // a zero size ends too
}

TEST(TabStripScroll, BackForwardAndTheWholeTabRule) {
    struct Case {
        const char* what;
        int tabshift, notes, length, tabsize, want;
    } forward[] = {
        {"10 notes, room for 4: stops at 6", 6, 10, 300, 60, 6},
        {"one step", 2, 10, 300, 60, 3},
        {"exactly as many notes as fit: stays 0", 0, 4, 300, 60, 0},
        {"fewer notes than fit: nothing", 0, 3, 300, 60, 0},
        {"left strip 200 high: room for 2", 7, 10, 200, 60, 8},
        {"left strip limit", 8, 10, 200, 60, 8},
        {"strip shorter than one tab keeps the last", 4, 5, 50, 60, 4},
    };
    // Room counts whole tabs before the controls. At 300 the controls start at 265, so 4 tabs fit
    // (240 px), and scrollForward stops at 10 - 4 = 6. At 200 they start at 165, so room is 2 and
    // the limit is 8. With no room the shift stops at 4, the last note.
    for (const Case& c : forward) EXPECT_EQ(scrollForward(c.tabshift, c.notes, c.length, c.tabsize), c.want) << c.what;
    int t = 0;
    // Twenty forward steps reach the limit of 6 and go no further.
    for (int i = 0; i < 20; ++i) t = scrollForward(t, 10, 300, 60);
    EXPECT_EQ(t, 6);
    EXPECT_EQ(scrollBack(0), 0);
    EXPECT_EQ(scrollBack(3), 2);
    EXPECT_EQ(wholeTabsThatFit(300, 60), 4);
}

TEST(TabStripScroll, KeepInViewAfterASwitch) {
    struct Case {
        const char* what;
        int tabshift, current, length, want;
    } cases[] = {
        {"already in view", 0, 2, 300, 0},
        {"last whole slot before the controls", 0, 3, 300, 0},
        {"under the controls: shift one", 0, 4, 300, 1},
        {"far beyond: shift just enough", 0, 9, 300, 6},
        {"before the first drawn tab: becomes the first", 5, 2, 300, 2},
        {"vertical strip by its height", 0, 5, 200, 4},
        {"strip too short for a tab: the tab first", 0, 3, 40, 3},
        {"hidden strip of no length", 0, 3, 0, 3},
    };
    // keepInView uses the same room. Current 9 with room 4 needs a shift of 9 - 4 + 1 = 6, and
    // room 2 on 200 px gives 5 - 2 + 1 = 4. A current tab before the shift becomes the first tab,
    // and with no room the current tab is first.
    for (const Case& c : cases) EXPECT_EQ(keepInView(c.tabshift, c.current, 60, c.length), c.want) << c.what;
}

TEST(TabStripPress, SwitchesAndArmsOnlyOnTheCurrentTab) {
    struct Case {
        const char* what;
        Side s;
        int x, y, tabshift, current;
        TabPress want;
    } cases[] = {
        {"current tab arms", Side::top, 90, 12, 0, 1, {-1, 90, 1}},
        {"inactive tab switches, no drag", Side::top, 150, 12, 0, 1, {2, 0, -1}},
        {"current tab's top corner rows", Side::top, 90, 3, 0, 1, {-1, 0, -1}},
        {"past the last tab", Side::top, 250, 12, 0, 1, {-1, 0, -1}},
        {"scrolled strip", Side::top, 30, 12, 2, 3, {2, 0, -1}},
        {"scrolled strip, current", Side::top, 70, 12, 2, 3, {-1, 70, 3}},
        {"bottom current", Side::bottom, 30, 19, 0, 0, {-1, 30, 0}},
        {"bottom below the press rows", Side::bottom, 30, 20, 0, 0, {-1, 0, -1}},
        {"left strip by y", Side::left, 10, 100, 0, 1, {-1, 100, 1}},
        {"right strip switch", Side::right, 10, 130, 0, 1, {2, 0, -1}},
    };
    for (const Case& c : cases) {
        // The slot is pos / 60 plus tabshift. x 150 is slot 2, an inactive tab, so switchTo is 2.
        // x 90 is slot 1, the current tab, so dragp records 90 and dragnow 1. Row 3 on top, row 20
        // on bottom and slot 4 at x 250 give nothing.
        const TabPress r = pressOnTabs(c.s, c.x, c.y, 60, c.tabshift, c.current, 4);
        EXPECT_EQ(r.switchTo, c.want.switchTo) << c.what;
        EXPECT_EQ(r.dragp, c.want.dragp) << c.what;
        EXPECT_EQ(r.dragnow, c.want.dragnow) << c.what;
    }
    EXPECT_FALSE(startsDrag(90, 1, 95));
    // A drag starts once the press moves 6 px from dragp either way, so 95 does not and 84 does. A
    // dragnow of -1 never starts one.
    EXPECT_TRUE(startsDrag(90, 1, 96));
    EXPECT_TRUE(startsDrag(90, 1, 84));
    EXPECT_FALSE(startsDrag(0, -1, 200));
}

TEST(TabStripDrop, TargetsMarkersRenameAndWheel) {
    // 4 notes, tabsize 60.
    EXPECT_EQ(dropIndex(150, 60, 0, 4), 2);
    EXPECT_EQ(dropIndex(290, 60, 0, 4), 3);  // beyond the last tab
    EXPECT_EQ(dropIndex(1000, 60, 0, 4), 3);
    EXPECT_EQ(dropIndex(30, 60, 1, 4), 1);  // counted from tabshift
    EXPECT_EQ(markerSlot(250, 60, 4), 3);
    EXPECT_EQ(markerSlot(100, 60, 4), 1);
    // The marker spans 6 px from the slot's middle, 90 for slot 1, with its tip 2 px in at 93. The
    // right side remaps it as x = 22 - y.
    EXPECT_EQ(markerTriangle(Side::top, 1, 60), (std::array<TPoint, 3>{{{90, 0}, {96, 0}, {93, 2}}}));
    EXPECT_EQ(markerTriangle(Side::right, 0, 60), (std::array<TPoint, 3>{{{22, 30}, {22, 36}, {20, 33}}}));
    EXPECT_EQ(markerTriangle(Side::bottom, 0, 60)[2], (TPoint{33, 20}));
    EXPECT_EQ(markerTriangle(Side::left, 0, 60)[2], (TPoint{2, 33}));

    EXPECT_EQ(noteAt(130, 60, 0, 4), 2);
    EXPECT_EQ(noteAt(130, 60, 1, 4), 3);
    // Unlike dropIndex, noteAt does not clamp: slot 4 of 4 notes gives -1.
    EXPECT_EQ(noteAt(250, 60, 0, 4), -1);

    struct Wheel {
        int current, delta;
        bool on;
        int want;
    } wheel[] = {{1, -120, true, 2}, {1, -960, true, 2},  {3, -120, true, 3}, {1, 120, true, 0},
                 {0, 120, true, 0},  {1, -120, false, 1}, {1, 0, true, 1}};
    // Each call moves at most one note, so -960 still reaches only the next one. Negative deltas
    // move forward and positive ones back, clamped to 0 and 3. Off, or a zero delta, keeps the
    // current note.
    for (const Wheel& w : wheel)
        EXPECT_EQ(wheelTarget(w.current, 4, w.delta, w.on), w.want) << w.current << " " << w.delta << " " << w.on;
}

TEST(TabStripText, TextFlipCutsBetweenDoubleByteCharacters) {
    // Every byte 5 px wide, so a double-byte character measures 10.
    const Measure bytes = [](std::string_view s) { return static_cast<int>(s.size()) * 5; };
    EXPECT_EQ(TextFlip("NoTitle", 50, bytes, bytes), "NoTitle");        // 35 < 50
    // Text that fits is kept. Otherwise the longest head that fits within the limit less the 10 px
    // of ".." is kept. Ten letters measure 50, which is not under 50, so 8 letters (40) stay.
    EXPECT_EQ(TextFlip("ABCDEFGHIJ", 50, bytes, bytes), "ABCDEFGH..");  // room 40: the 9th is over
    EXPECT_EQ(TextFlip("", 1, bytes, bytes), "");

    const std::string jp = sj("日本語のノートの長い題名");   // 12 characters, 24 bytes
    const std::string cut = TextFlip(jp, 49, bytes, bytes);  // room 39: three characters
    EXPECT_EQ(cut, jp.substr(0, 6) + "..");
    // Odd room would split a character if bytes were counted alone.
    for (int limit = 20; limit < 120; ++limit) {
        const std::string r = TextFlip(jp, limit, bytes, bytes);
        ASSERT_GE(r.size(), 2u);
        const std::string head = r.substr(0, r.size() - 2);
        EXPECT_EQ(head.size() % 2, 0u) << limit;
        EXPECT_EQ(jp.compare(0, head.size(), head), 0) << limit;
    }
    // Mixed text: a half-width kana (one byte, not a lead byte) and double-byte
    // characters whose trail byte is a backslash.
    const std::string mixed = std::string("a\xB1") + sj("ソ") + sj("表") + "b";
    ASSERT_EQ(mixed.size(), 7u);
    // room 20: "a" and the kana 10, "ソ" 20, "表" over.
    EXPECT_EQ(TextFlip(mixed, 30, bytes, bytes), std::string("a\xB1") + sj("ソ") + "..");
    // Index 2 is the lead byte of ソ, so its trail byte counts with it.
    EXPECT_EQ(charBytes(mixed, 2), 2u);
    EXPECT_EQ(charBytes(std::string("\x81"), 0), 1u);  // a lone lead byte at the end
}

}  // namespace
}  // namespace bq::tabstrip
