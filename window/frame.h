// The main window's frame, free of any toolkit: where its parts go for a
// client size, which cursor its own 2-pixel edges show and which border a
// press there sizes from, the pads' height limits, the toolbar layout as the
// settings store it, and a window's place fitted to the screens.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bq::frame {

// ------------------------------------------------------------------ layout

// Client-coordinate rectangle; width and height may come out negative for a
// window smaller than its frame, and the UI then shows nothing of that part.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Box&) const = default;
};

inline constexpr int kTitleBarHeight = 20;  // Panel2
inline constexpr int kGlyphSize = 14;       // Image1, Image2
inline constexpr int kGlyphTop = 3;
inline constexpr int kBodyBorder = 2;  // the body panel's own border
inline constexpr int kMinWidth = 200;
inline constexpr int kMinHeight = 300;
inline constexpr int kDesignClientWidth = 297;
inline constexpr int kDesignClientHeight = 434;

struct MainLayout {
    int margin;      // m: 2 with the window's own frame, 0 with the system's
    Box titleBar;    // Panel2; zero-sized with the system frame
    Box label1;      // in Panel2
    int image2Left;  // close glyph, in Panel2
    int image1Left;  // minimise glyph, in Panel2
    Box body;        // the body panel, border included
    Box content;     // inside the body's border: menus, toolbars, pads, status bar
};

// The layout rule for a client size of cw x ch.
MainLayout mainLayout(int cw, int ch, bool ownFrame);

// ------------------------------------------------------------------ edges

// What the own frame's edge margin shows under the pointer.
enum class EdgeCursor {
    Arrow,     // inside: the normal arrow
    SizeWE,    // left or right edge
    SizeNS,    // top or bottom edge
    SizeNWSE,  // diagonal, top-left to bottom-right
    SizeNESW,  // diagonal, top-right to bottom-left
};

// The cursor at (x, y) in client coordinates of a cw x ch client area.
EdgeCursor edgeCursor(int x, int y, int cw, int ch);

// The border a press takes the window system's sizing from.
enum class Border { None, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// Decided by the cursor showing at the press and the press point.
Border pressBorder(EdgeCursor cursor, int x, int y);

// The status bar's bottom-right 15 x 15 corner sizes the window.
inline constexpr int kGripSize = 15;
bool onStatusGrip(int x, int y, int barWidth, int barHeight);
// The status bar's single panel leaves the grip's room free.
inline constexpr int kStatusPanelShortfall = 30;

// ------------------------------------------------------------------ pads

inline constexpr int kMemoPadMinimum = 20;
inline constexpr int kSearchPadMinimum = 60;
inline constexpr int kPadHeaderHeight = 16;

// Both pads may grow to two thirds of the area that holds them.
int padMaximumHeight(int panelsHeight);

// A pad's height while its header is dragged: dragging up makes it taller,
// within [minimum, maximum] (the minimum wins should they cross).
int draggedPadHeight(int pressY, int heightAtPress, int currentY, int minimum, int maximum);

// ------------------------------------------------------------------ toolbars

// The four docks: 1 top, 2 left, 3 bottom, 4 right, named "TBDock" + number.
inline constexpr int kDockCount = 4;
std::string dockName(int dock);
std::optional<int> dockFromName(std::string_view name);

// One toolbar's place: its dock, its row counted from the window's edge and
// its offset along the row.
struct ToolbarPlace {
    std::string name;
    int dock = 1;
    int row = 0;
    int position = 0;
    bool operator==(const ToolbarPlace&) const = default;
};

// The menu bar is stored first, in row 0 of the top dock; it never moves.
inline constexpr std::string_view kMenuBarName = "menu1";

// The `tooldock` list: groups of four entries (name, position, row, dock
// name), dock by dock and within a dock in row and position order.
std::vector<std::string> tooldockEntries(std::vector<ToolbarPlace> places);

// The places of the toolbars `known` names, read from a `tooldock` list, in
// the order a window adds them back: dock by dock, row by row, along each
// row. A group that names another toolbar or dock, or holds a position or row
// that is not a number, is skipped, and so is an incomplete group at the end;
// a toolbar named twice goes where its last group puts it.
std::vector<ToolbarPlace> toolbarPlaces(const std::vector<std::string>& tooldock,
                                        const std::vector<std::string_view>& known);

// ------------------------------------------------------------------ screens

// A window's place: left and top of the whole window, frame included, and
// the size of its client area.
struct WindowPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlace&) const = default;
};

// What the window system's frame adds on each side.
struct FrameExtent {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Fitted {
    WindowPlace place;
    bool moved = false;
    bool resized = false;
    bool changed() const { return moved || resized; }
};

// Fits a window onto the screens' available areas (`screens`, the primary
// first): the screen holding most of it, or the primary when it lies on
// none, takes it whole, shrunk to that screen when it is larger and never
// below the minimum size.
Fitted fitToScreens(WindowPlace place, FrameExtent frame, const std::vector<Box>& screens, int minWidth, int minHeight);

// "(left, top) width×height" for the messages that tell what was changed.
std::string placeText(const WindowPlace& place);

}  // namespace bq::frame
