/*
 * Tests the pure geometry behind the main window's own frame. It covers which resize cursor a
 * point shows and which border a press there sizes, where the status bar grip lies, and how the
 * layout's boxes sit with the own frame or the system frame. It also covers how pad heights are
 * capped and clamped while dragging, how toolbar places go to the tooldock string list and back,
 * and how a restored window is fitted onto the screens. Every test compares exact numbers, so the
 * tables fix the boundary pixels of each rule.
 */
#include "window/frame.h"

#include <gtest/gtest.h>
#include <climits>

namespace bq::frame {
namespace {

// Names a cursor for failure messages. The switch has no default, so the final return covers a
// value outside the listed enumerators.
const char* cursorName(EdgeCursor c) {
    switch (c) {
        case EdgeCursor::Arrow:
            return "arrow";
        case EdgeCursor::SizeWE:
            return "horizontal";
        case EdgeCursor::SizeNS:
            return "vertical";
        case EdgeCursor::SizeNWSE:
            return "top-left/bottom-right";
        case EdgeCursor::SizeNESW:
            return "top-right/bottom-left";
    }
    return "?";
}

// Every corner and edge of a window at its design size, the points where the
// table's rows meet, and the inside: the cursor shown and the border a press
// there sizes from.
TEST(FrameEdges, CursorAndPressedBorderAtCornersAndEdges) {
    // The design size of the window; the cases below are placed relative to it.
    const int cw = 297, ch = 434;
    struct Case {
        int x, y;
        EdgeCursor cursor;
        Border border;
    };
    // The cases show a 3-pixel edge band, 0 to 2 from a side, with x or y of 3 giving the arrow.
    // Along an edge, points within 14 pixels of a corner show the diagonal cursor, and the 15th
    // pixel shows the straight one: (1,14) is top-left, (1,15) is left.
    const Case cases[] = {
        // The four corners.
        {0, 0, EdgeCursor::SizeNWSE, Border::TopLeft},
        {cw - 1, 0, EdgeCursor::SizeNESW, Border::TopRight},
        {0, ch - 1, EdgeCursor::SizeNESW, Border::BottomLeft},
        {cw - 1, ch - 1, EdgeCursor::SizeNWSE, Border::BottomRight},
        // Left and right edges, away from the corners and near them.
        {1, 200, EdgeCursor::SizeWE, Border::Left},
        {2, 200, EdgeCursor::SizeWE, Border::Left},
        {cw - 2, 200, EdgeCursor::SizeWE, Border::Right},
        {cw - 1, 200, EdgeCursor::SizeWE, Border::Right},
        {1, 14, EdgeCursor::SizeNWSE, Border::TopLeft},
        {1, 15, EdgeCursor::SizeWE, Border::Left},
        {cw - 1, 14, EdgeCursor::SizeNESW, Border::TopRight},
        {1, ch - 14, EdgeCursor::SizeNESW, Border::BottomLeft},
        {1, ch - 15, EdgeCursor::SizeWE, Border::Left},
        {cw - 1, ch - 14, EdgeCursor::SizeNWSE, Border::BottomRight},
        // Top and bottom edges.
        {150, 0, EdgeCursor::SizeNS, Border::Top},
        {150, 2, EdgeCursor::SizeNS, Border::Top},
        {150, ch - 2, EdgeCursor::SizeNS, Border::Bottom},
        {150, ch - 1, EdgeCursor::SizeNS, Border::Bottom},
        {14, 1, EdgeCursor::SizeNWSE, Border::TopLeft},
        {15, 1, EdgeCursor::SizeNS, Border::Top},
        {cw - 14, 1, EdgeCursor::SizeNESW, Border::TopRight},
        {cw - 15, 1, EdgeCursor::SizeNS, Border::Top},
        {14, ch - 1, EdgeCursor::SizeNESW, Border::BottomLeft},
        {cw - 14, ch - 1, EdgeCursor::SizeNWSE, Border::BottomRight},
        // Inside the margin: the arrow, and a press sizes nothing.
        {3, 3, EdgeCursor::Arrow, Border::None},
        {cw - 3, ch - 3, EdgeCursor::Arrow, Border::None},
        {150, 200, EdgeCursor::Arrow, Border::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        const EdgeCursor cursor = edgeCursor(c.x, c.y, cw, ch);
        EXPECT_EQ(cursor, c.cursor) << cursorName(cursor);
        // pressBorder gets the cursor and the point but not the window size; the next test shows
        // it decides by distance from the left or top.
        EXPECT_EQ(pressBorder(cursor, c.x, c.y), c.border);
    }
}

// The press decides by the cursor showing, not by the corner the pointer is
// nearest: a diagonal cursor on a wide window takes the near corner only
// within 20 pixels of the left.
TEST(FrameEdges, PressChoosesByCursorAndDistanceFromTheLeftOrTop) {
    // A horizontal cursor gives Left for x below 5, otherwise Right; a vertical one does the same
    // with y. The diagonals ignore y: x below 20 gives TopLeft for NWSE and BottomLeft for NESW,
    // otherwise the opposite corner. So (1, ch-14) with NESW is BottomLeft, and (cw-1, 0) is
    // TopRight.
    EXPECT_EQ(pressBorder(EdgeCursor::SizeWE, 4, 100), Border::Left);
    EXPECT_EQ(pressBorder(EdgeCursor::SizeWE, 5, 100), Border::Right);
    EXPECT_EQ(pressBorder(EdgeCursor::SizeNS, 100, 4), Border::Top);
    EXPECT_EQ(pressBorder(EdgeCursor::SizeNS, 100, 5), Border::Bottom);
    EXPECT_EQ(pressBorder(EdgeCursor::SizeNWSE, 19, 0), Border::TopLeft);
    EXPECT_EQ(pressBorder(EdgeCursor::SizeNWSE, 20, 0), Border::BottomRight);
    EXPECT_EQ(pressBorder(EdgeCursor::SizeNESW, 19, 0), Border::BottomLeft);
    EXPECT_EQ(pressBorder(EdgeCursor::SizeNESW, 20, 0), Border::TopRight);
}

TEST(FrameEdges, StatusBarGripIsTheBottomRightCorner) {
    // In a 300×21 status bar the grip is the last 14 columns and rows: x of at least 286 (300 -
    // 14) and y of at least 7 (21 - 14).
    EXPECT_TRUE(onStatusGrip(286, 20, 300, 21));
    EXPECT_FALSE(onStatusGrip(285, 20, 300, 21));
    EXPECT_FALSE(onStatusGrip(299, 6, 300, 21));
    EXPECT_TRUE(onStatusGrip(299, 7, 300, 21));
}

TEST(FrameLayout, OwnFrameAndSystemFrame) {
    // With its own frame, the 2-pixel margin surrounds a title bar 293 wide (297 - 4) and 20 high.
    // The body starts at y 20 and is 412 high (434 - 2 - 20), and the content is the body inset by
    // 2 on each side. label1 and the two images are placed within the title bar, 14 and 29 pixels
    // left of its 291-pixel label width.
    const MainLayout own = mainLayout(297, 434, true);
    EXPECT_EQ(own.margin, 2);
    EXPECT_EQ(own.titleBar, (Box{2, 2, 293, 20}));
    EXPECT_EQ(own.label1, (Box{0, 1, 291, 20}));
    EXPECT_EQ(own.image2Left, 291 - 14);
    EXPECT_EQ(own.image1Left, 291 - 29);
    EXPECT_EQ(own.body, (Box{2, 20, 293, 412}));
    EXPECT_EQ(own.content, (Box{4, 22, 289, 408}));
    // The title bar covers the body's top border and nothing of its content.
    EXPECT_EQ(own.titleBar.y + own.titleBar.height, own.content.y);

    // The system frame has no margin and no title bar; the body is the whole client area, and the
    // content is inset by 2.
    const MainLayout sys = mainLayout(297, 434, false);
    EXPECT_EQ(sys.margin, 0);
    EXPECT_EQ(sys.titleBar.width, 0);
    EXPECT_EQ(sys.body, (Box{0, 0, 297, 434}));
    EXPECT_EQ(sys.content, (Box{2, 2, 293, 430}));
}

TEST(FramePads, TwoThirdsAndDragging) {
    // Whole thirds, then doubled: 299 / 3 = 99 gives 198, and 301 / 3 = 100 gives 200.
    EXPECT_EQ(padMaximumHeight(300), 200);
    EXPECT_EQ(padMaximumHeight(301), 200);
    EXPECT_EQ(padMaximumHeight(299), 198);  // whole thirds, then doubled
    // Dragging the header 40 px up makes the pad 40 px taller.
    EXPECT_EQ(draggedPadHeight(100, 60, 60, kSearchPadMinimum, 200), 100);
    EXPECT_EQ(draggedPadHeight(100, 60, 60, kMemoPadMinimum, 200), 100);
    // Never beyond the maximum, never below the minimum.
    EXPECT_EQ(draggedPadHeight(100, 180, 40, kSearchPadMinimum, 200), 200);
    EXPECT_EQ(draggedPadHeight(100, 60, 400, kSearchPadMinimum, 200), 60);
    EXPECT_EQ(draggedPadHeight(100, 60, 400, kMemoPadMinimum, 200), 20);
    // A window too small for its pads: the minimum wins.
    EXPECT_EQ(draggedPadHeight(100, 60, 0, kSearchPadMinimum, 40), 60);
    // Extreme inputs still give the maximum of 200, so the arithmetic does not wrap around.
    EXPECT_EQ(draggedPadHeight(INT_MAX, INT_MAX, INT_MIN, 20, 200), 200);
}

TEST(FrameToolbars, LayoutRoundTripsThroughTooldock) {
    const std::vector<ToolbarPlace> places = {
        {"vtmemot", 1, 3, 0},
        {"vviewt", 1, 1, 120},
        {"vtfilet", 1, 1, 0},
        {std::string(kMenuBarName), 1, 0, 0},
    };
    // Each toolbar becomes four strings: name, position, row and "TBDock" plus the dock number.
    // Within dock 1 they are ordered by row and then by position, with vviewt at 120 after vtfilet
    // at 0 on row 1.
    const std::vector<std::string> entries = tooldockEntries(places);
    EXPECT_EQ(entries, (std::vector<std::string>{"menu1", "0", "0", "TBDock1", "vtfilet", "0", "1", "TBDock1", "vviewt",
                                                 "120", "1", "TBDock1", "vtmemot", "0", "3", "TBDock1"}));
    const std::vector<std::string_view> known = {"vtfilet", "vviewt", "vtmemot"};
    // Reading back keeps only the known names, so the menu bar group is dropped and the three
    // toolbars return unchanged.
    EXPECT_EQ(toolbarPlaces(entries, known),
              (std::vector<ToolbarPlace>{{"vtfilet", 1, 1, 0}, {"vviewt", 1, 1, 120}, {"vtmemot", 1, 3, 0}}));

    // Docks in their order, whatever order the list names them in.
    const std::vector<std::string> spread = {"vtmemot", "4",       "0",       "TBDock4", "vviewt", "0",
                                             "1",       "TBDock3", "vtfilet", "7",       "0",      "TBDock2"};
    // The result is ordered by dock number, 2, 3 and 4, not by the order of the list.
    EXPECT_EQ(toolbarPlaces(spread, known),
              (std::vector<ToolbarPlace>{{"vtfilet", 2, 0, 7}, {"vviewt", 3, 1, 0}, {"vtmemot", 4, 0, 4}}));
}

TEST(FrameToolbars, UnusableGroupsAreSkipped) {
    const std::vector<std::string_view> known = {"vtfilet", "vviewt", "vtmemot"};
    // A group is skipped whole when its position or row is not an integer, when its dock is not
    // one of those accepted (TBDock5 is not), or when its name is unknown. A later group for the
    // same toolbar replaces an earlier one, a negative position is kept, and an incomplete final
    // group is ignored.
    const std::vector<std::string> list = {
        "vtfilet",   "x1", "0", "TBDock1",                      // position not a number
        "vviewt",    "0",  "",  "TBDock1",                      // row empty
        "vtmemot",   "0",  "0", "TBDock5",                      // no such dock
        "nosuchbar", "0",  "0", "TBDock1",                      // no such toolbar
        "vtmemot",   "0",  "2", "TBDock3",                      // named twice: the last counts
        "vtmemot",   "-5", "1", "TBDock2", "vviewt", "3", "0",  // incomplete at the end
    };
    EXPECT_EQ(toolbarPlaces(list, known), (std::vector<ToolbarPlace>{{"vtmemot", 2, 1, -5}}));
    EXPECT_TRUE(toolbarPlaces({}, known).empty());
}

TEST(FrameScreens, RestoredWindowIsKeptOnAScreen) {
    const std::vector<Box> one = {{0, 0, 1280, 1024}};
    const std::vector<Box> two = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    const FrameExtent none{};
    // A frame adding 8 pixels of width and 28 of height to the place's size, as the expected
    // results show.
    const FrameExtent decorated{4, 24, 4, 4};
    struct Case {
        const char* what;
        WindowPlace in;
        FrameExtent frame;
        const std::vector<Box>* screens;
        WindowPlace out;
        bool moved, resized;
    };
    // The place's size is the inner size, and the frame is added when fitting. "far right" gives
    // 1280 - (250 + 8) = 1022, and "crept down" gives 1024 - (400 + 28) = 596. A window mostly on
    // the second screen is moved fully onto it, and one on no screen goes to the first screen in
    // the list, clamped at its left and bottom. A size below the minimum is raised to kMinWidth ×
    // kMinHeight.
    const Case cases[] = {
        {"on screen", {200, 100, 250, 400}, decorated, &one, {200, 100, 250, 400}, false, false},
        {"absurd size", {200, 100, INT_MAX, INT_MAX}, none, &one, {0, 0, 1280, 1024}, true, true},
        {"absurd size with a frame", {0, 0, INT_MAX, INT_MAX}, decorated, &one, {0, 0, 1272, 996}, false, true},
        {"below the minimum", {200, 100, 10, -5}, none, &one, {200, 100, 200, 300}, false, true},
        {"far right", {5000, 100, 250, 400}, decorated, &one, {1280 - 258, 100, 250, 400}, true, false},
        {"above and left", {-900, -40000, 250, 400}, none, &one, {0, 0, 250, 400}, true, false},
        {"crept down", {200, 1000, 250, 400}, decorated, &one, {200, 1024 - 428, 250, 400}, true, false},
        {"on the second screen", {1500, 100, 400, 300}, none, &two, {1500, 100, 400, 300}, false, false},
        {"mostly on the second", {1200, 100, 400, 300}, none, &two, {1280, 100, 400, 300}, true, false},
        {"on no screen: the primary", {-5000, 3000, 400, 300}, none, &two, {0, 1024 - 300, 400, 300}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Fitted f = fitToScreens(c.in, c.frame, *c.screens, kMinWidth, kMinHeight);
        EXPECT_EQ(f.place, c.out) << placeText(f.place);
        EXPECT_EQ(f.moved, c.moved);
        EXPECT_EQ(f.resized, c.resized);
    }
    // With no screens at all, the place comes back unchanged.
    const Fitted nothing = fitToScreens({1, 2, 3, 4}, none, {}, kMinWidth, kMinHeight);
    EXPECT_FALSE(nothing.changed());
    // The text form used in failure messages: the origin in parentheses, then width × height.
    EXPECT_EQ(placeText({-3, 20, 250, 400}), "(-3, 20) 250×400");
}

}  // namespace
}  // namespace bq::frame
