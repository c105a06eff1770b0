// The note tab strip's geometry and hit rules: where the strip controls sit,
// which notes get a slot, what a press or a drop at a point means, and how
// far the strip may scroll. Pure functions so the painted widget and the
// note commands agree on every pixel.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/geometry.h"
#include "model/setting.h"
#include "model/textcodec.h"

namespace bq {

// Which strip control the mouse is over.
enum class TTabState : std::uint8_t { tLeft, tRight, tClose, tNone };

namespace tabstrip {

inline constexpr int kThickness = 23;     // across the strip, on every side
inline constexpr int kControlsRoom = 37;  // along the strip, kept for the controls
inline constexpr int kDragThreshold = 5;  // a drag starts beyond this many pixels

struct TPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

using TRect = PixelRect;

// The sides the strip can stand on; anything else `al` may hold is drawn as top.
enum class Side : std::uint8_t { top = 1, bottom = 2, left = 3, right = 4 };
Side sideOf(TAlign al);
inline bool vertical(Side s) { return s == Side::left || s == Side::right; }
// The coordinate along the strip of a point.
inline int along(Side s, int x, int y) { return vertical(s) ? y : x; }
// Length of a W x H strip along its axis.
inline int lengthOf(Side s, int W, int H) { return vertical(s) ? H : W; }

// A zero or negative tab size would divide by zero or never end a loop;
// such a value is read as one pixel.
inline int safeTabSize(int tabsize) { return tabsize < 1 ? 1 : tabsize; }

struct Controls {
    TRect rLr;       // scroll back
    TRect rRr;       // scroll forward
    TRect rCr;       // close the current note
    TRect iconback;  // behind the three, painted over any tab
    bool operator==(const Controls&) const = default;
};
Controls controlsFor(Side s, int W, int H);

// The smallest tab length the settings allow.
inline constexpr int kMinimumTabSize = 15;
// The length of one tab on a strip `length` long: the setting's, or, on a
// strip too short to show one whole tab before the controls (a small
// window with a pad, a side strip), as much as fits there, down to
// kMinimumTabSize. The controls never paint over the current note's tab.
int tabLengthFor(int tabsize, int length);
// The control under a point, tested back, forward, close in turn.
TTabState controlAt(const Controls& c, int x, int y);

// Where the five glyphs go: 0 left, 1 right, 2 cross, 3 up, 4 down.
struct GlyphPlace {
    int glyph = 0;
    TPoint at;
};
std::array<GlyphPlace, 3> glyphPlaces(Side s, const Controls& c);

// The notes drawn, from `tabshift` on, ending after the first tab that
// reaches past the strip's length.
std::vector<int> drawnNotes(int tabshift, int noteCount, int tabsize, int length);

// The 14 corners of the tab in `slot` (b = tabsize x slot).
using Polygon = std::array<TPoint, 14>;
Polygon tabPolygon(Side s, int slot, int tabsize, bool current);

// Where a title is drawn and how long it may be. `angle` is the turn of the
// text in degrees counter-clockwise: 0 along a top or bottom strip, 90 on a
// left strip (reads upward), 270 on a right strip (reads downward).
struct TitlePlace {
    TPoint origin;  // top-left corner of the text cell before turning
    int limit = 0;  // the drawn text stays narrower than this
    int angle = 0;
};
// `mgWidth`: the width of "Mg" in the strip font (the right strip's origin).
TitlePlace titlePlace(Side s, int slot, int tabsize, bool current, int mgWidth);

// The drag picture's tab (`CreateTab`): the current tab's shape, with the
// bottom form's base corners at -1 and the picture's own title limits.
Polygon createTabPolygon(Side s, int slot, int tabsize);
TitlePlace createTabTitle(Side s, int slot, int tabsize, int mgWidth);
// Size of the drag picture.
TPoint dragPictureSize(Side s, int tabsize);

// Slot of a coordinate along the strip, not counting `tabshift`.
int slotAt(int p, int tabsize);
// The part of the current tab (in `slot`) that arms a drag when pressed.
TRect pressRect(Side s, int slot, int tabsize);

// Scroll back and forward. Forward moves only while the notes outnumber
// the whole tabs that fit before the controls, and never shows less than
// that many (or, on a strip too short for one tab, less than the last note).
int scrollBack(int tabshift);
int wholeTabsThatFit(int length, int tabsize);
int scrollForward(int tabshift, int noteCount, int length, int tabsize);

// `tabshift` after the current note changes, so its tab is drawn whole
// before the controls.
int keepInView(int tabshift, int current, int tabsize, int length);

// A left-button press on the tabs (no control under the pointer).
struct TabPress {
    int switchTo = -1;  // the note to make current, -1 for none
    int dragp = 0;      // along-strip coordinate that may start a drag, 0 for none
    int dragnow = -1;   // note whose tab may be dragged, -1 for none
};
TabPress pressOnTabs(Side s, int x, int y, int tabsize, int tabshift, int current, int noteCount);

// True when a move with the left button held starts the armed drag.
bool startsDrag(int dragp, int dragnow, int p);

// The note under a point, or -1 (the rename popup's target).
int noteAt(int p, int tabsize, int tabshift, int noteCount);

// Slot of the insertion marker for a drag over coordinate p.
int markerSlot(int p, int tabsize, int noteCount);
// Triangle at the outer edge pointing inward, over `slot`.
std::array<TPoint, 3> markerTriangle(Side s, int slot, int tabsize);

// Where a drop at coordinate p puts the current note (past the last tab:
// the last position).
int dropIndex(int p, int tabsize, int tabshift, int noteCount);

// The note a wheel message makes current: one step per message, toward the
// user (negative delta) the next, away the previous, none past either end.
int wheelTarget(int current, int noteCount, int delta, bool tabwheel);

// `TextFlip`: the text as drawn within `limit` pixels. `width` measures a
// whole string in the drawing font, `charWidth` one character in the
// window's font. A shortened text ends in ".." and is cut only between
// characters: a CP932 lead byte and its trail byte stay together.
using Measure = std::function<int(std::string_view)>;
std::string TextFlip(std::string_view s, int limit, const Measure& width, const Measure& charWidth,
                     const TextCodec& codec = cp932Codec());

// Bytes of the character starting at s[i] (2 for a lead byte with a trail).
std::size_t charBytes(std::string_view s, std::size_t i, const TextCodec& codec = cp932Codec());

}  // namespace tabstrip
}  // namespace bq
