// The memo view's scroll gauge: a painted strip with a thumb that both shows
// and sets the editor's first visible row. The window has no scroll bars, so
// these formulas are the only link between thumb pixels and editor rows.
//
// All geometry is in pixels of Panel3, the area that holds the editors and
// the gauge; the gauge is as high as Panel3 and starts at its top.
#pragma once

#include <cstdint>

namespace bq::memoview {

// The thumb's rest position (first row shown) and the space the formulas
// keep free below it.
inline constexpr int kThumbRest = 9;
inline constexpr int kGaugeSpan = 28;  // Panel3 height minus this is the scale
inline constexpr int kGaugeWidth = 21;
inline constexpr int kThumbWidth = 20;
inline constexpr int kThumbHeight = 14;
inline constexpr int kGripHeight = 15;
inline constexpr int kGripLeftFree = 5;  // columns of the grip area that still hit the track

// num / den rounded to the nearest integer, halves to the even neighbour.
// Exact (no floating point), so a half is always recognised as a half.
std::int64_t roundHalfEven(std::int64_t num, std::int64_t den);

// ArrowMove: the thumb top for an editor whose first visible row is topRow
// and which has rowCount display rows (negative counts count as 0).
int thumbTopForRow(int topRow, int rowCount, int panel3Height);

// MoveArrow: the first visible row for a thumb at thumbTop. The rest
// position always shows row 0. A gauge too small to have a scale shows row 0.
int rowForThumbTop(int thumbTop, int rowCount, int panel3Height);

// A thumb drag may put the thumb only strictly between 8 and
// panel3Height - 27, i.e. 9 .. panel3Height - 28.
bool thumbTopAllowed(int newTop, int panel3Height);

// The new thumb top of a drag step, or the old one when the step would
// leave the allowed range: the thumb does not stick to the limit, it stays.
int dragThumb(int thumbTop, int pressY, int moveY, int panel3Height);

enum class GaugePress { SizeGrip, Track, Nothing };

// What a press at gauge coordinates (x, y) does.
GaugePress classifyGaugePress(int x, int y, int gaugeHeight, bool leftButton);

// A press on the track puts the thumb's middle under the pointer.
inline int thumbTopForTrackPress(int y) { return y - 7; }

// The wrap column in single-byte character widths for an editor `width`
// pixels wide; -1 while no font metrics exist (fontWidth 0), in which case
// the column is left as it is.
int wrapColumn(int editorWidth, int leftMargin, int fontWidth);

// Spaces a soft tab inserts at `column` (in single-byte widths, from 0).
int softTabSpaces(int column, int tabWidth);

}  // namespace bq::memoview
