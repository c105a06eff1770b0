/*
 * Computes every tab-strip shape and hit test from plain numbers, with no widget involved. Each
 * tab is first laid out as if the strip stood on top, then its corners are mirrored or swapped for
 * the bottom, left and right sides. A coordinate along the strip becomes a slot by dividing by the
 * tab size, and a note's slot is its index minus `tabshift`. The scroll functions keep `tabshift`
 * in range so that the current tab shows before the controls. Every tab size goes through
 * safeTabSize before it is used to divide or to step a loop.
 */
#include "window/tabstrip.h"

#include <algorithm>
#include <cstdlib>

#include "model/cp932.h"

namespace bq::tabstrip {

namespace {

// The current tab's outline on a top strip, as (along, across) pairs with
// b = 0 and c = tabsize; the others are 3 px lower and 1 px narrower.
Polygon topCorners(int b, int c, bool current) {
    // The current tab rises to y = 3 and runs from b + 2 to b + c + 1, so it overlaps its
    // neighbours; the others start at y = 6. Both are open at y = 23, one pixel past the strip's
    // 23-pixel thickness.
    if (current)
        return {{{b + 2, 23},
                 {b + 2, 7},
                 {b + 3, 6},
                 {b + 3, 5},
                 {b + 4, 4},
                 {b + 5, 4},
                 {b + 6, 3},
                 {b + c - 3, 3},
                 {b + c - 2, 4},
                 {b + c - 1, 4},
                 {b + c, 5},
                 {b + c, 6},
                 {b + c + 1, 7},
                 {b + c + 1, 23}}};
    return {{{b + 3, 23},
             {b + 3, 10},
             {b + 4, 9},
             {b + 4, 8},
             {b + 5, 7},
             {b + 6, 7},
             {b + 7, 6},
             {b + c - 4, 6},
             {b + c - 3, 7},
             {b + c - 2, 7},
             {b + c - 1, 8},
             {b + c - 1, 9},
             {b + c, 10},
             {b + c, 23}}};
}

}  // namespace

Side sideOf(TAlign al) {
    switch (al) {
        case TAlign::alBottom:
            return Side::bottom;
        case TAlign::alLeft:
            return Side::left;
        case TAlign::alRight:
            return Side::right;
        default:
            return Side::top;
    }
}

// On a top strip of width 300, the back, forward and close boxes run from x 265 to 276, 276 to 287
// and 287 to 298, each 13 high. The backing runs from 265 to 300 across the full thickness. Side
// strips stack the same boxes at the bottom end.
Controls controlsFor(Side s, int W, int H) {
    if (vertical(s))
        return {{5, H - 35, 18, H - 24}, {5, H - 24, 18, H - 13}, {5, H - 13, 18, H - 2}, {0, H - 35, 23, H}};
    return {{W - 35, 5, W - 24, 18}, {W - 24, 5, W - 13, 18}, {W - 13, 5, W - 2, 18}, {W - 35, 0, W, 23}};
}

// For tabsize 100: on a strip 120 long, room is 83, so tabs are 83 long. On a strip 40 long, room
// is 3, which is raised to 15. The result never drops below min(c, 15).
int tabLengthFor(int tabsize, int length) {
    const int c = safeTabSize(tabsize);
    const int room = length - kControlsRoom;
    return room >= c ? c : std::max(std::min(c, kMinimumTabSize), room);
}

// A point lying in more than one rectangle goes to whichever is tested first.
TTabState controlAt(const Controls& c, int x, int y) {
    if (c.rLr.contains(x, y)) return TTabState::tLeft;
    if (c.rRr.contains(x, y)) return TTabState::tRight;
    if (c.rCr.contains(x, y)) return TTabState::tClose;
    return TTabState::tNone;
}

// Side strips use the up and down glyphs for back and forward and offset them (-1, -2) instead of
// (-2, -1).
std::array<GlyphPlace, 3> glyphPlaces(Side s, const Controls& c) {
    if (vertical(s))
        return {{{3, {c.rLr.left - 1, c.rLr.top - 2}},
                 {4, {c.rRr.left - 1, c.rRr.top - 2}},
                 {2, {c.rCr.left - 1, c.rCr.top - 2}}}};
    return {{{0, {c.rLr.left - 2, c.rLr.top - 1}},
             {1, {c.rRr.left - 2, c.rRr.top - 1}},
             {2, {c.rCr.left - 2, c.rCr.top - 1}}}};
}

// The length here is the whole strip, not less the controls. For tabsize 100, length 250 and
// tabshift 0, notes 0, 1 and 2 are drawn, because 2's far edge at 300 passes 250. A negative
// tabshift starts the loop at note 0 but still counts edges from tabshift.
std::vector<int> drawnNotes(int tabshift, int noteCount, int tabsize, int length) {
    const int c = safeTabSize(tabsize);
    std::vector<int> out;
    for (int i = std::max(tabshift, 0); i < noteCount; ++i) {
        out.push_back(i);
        if (c * (i - tabshift + 1) > length) break;
    }
    return out;
}

// The bottom form mirrors across 22 - v, so the open side at 23 lands on -1. Left swaps the axes,
// and right swaps and mirrors.
Polygon tabPolygon(Side s, int slot, int tabsize, bool current) {
    const int c = safeTabSize(tabsize);
    Polygon p = topCorners(c * slot, c, current);
    for (TPoint& pt : p) {
        const int u = pt.x, v = pt.y;
        switch (s) {
            case Side::top:
                break;
            case Side::bottom:
                pt = {u, 22 - v};
                break;
            case Side::left:
                pt = {v, u};
                break;
            case Side::right:
                pt = {22 - v, u};
                break;
        }
    }
    return p;
}

// Horizontal tabs allow the current title 2 px more than the others. Side tabs ignore `current`. A
// left title starts near the tab's far end, since it reads upward.
TitlePlace titlePlace(Side s, int slot, int tabsize, bool current, int mgWidth) {
    const int c = safeTabSize(tabsize);
    const int b = c * slot;
    switch (s) {
        case Side::top:
            return {{b + 7, 8}, current ? c - 11 : c - 13, 0};
        case Side::bottom:
            return {{b + 7, 2}, current ? c - 11 : c - 13, 0};
        case Side::left:
            return {{8, b + c - 3}, c - 10, 90};
        case Side::right:
            return {{mgWidth, b + 8}, c - 10, 270};
    }
    return {};
}

// This form mirrors across 23 - v except the open side. A corner at v = 3 lands on 20 here, but on
// 19 in tabPolygon.
Polygon createTabPolygon(Side s, int slot, int tabsize) {
    const int c = safeTabSize(tabsize);
    Polygon p = topCorners(c * slot, c, true);
    for (TPoint& pt : p) {
        const int u = pt.x, v = pt.y;
        // The bottom form's open side lies one pixel outside the picture.
        const int flipped = v == 23 ? -1 : 23 - v;
        switch (s) {
            case Side::top:
                break;
            case Side::bottom:
                pt = {u, flipped};
                break;
            case Side::left:
                pt = {v, u};
                break;
            case Side::right:
                pt = {flipped, u};
                break;
        }
    }
    return p;
}

TitlePlace createTabTitle(Side s, int slot, int tabsize, int mgWidth) {
    const int c = safeTabSize(tabsize);
    const int b = c * slot;
    switch (s) {
        case Side::top:
            return {{b + 7, 8}, c - 10, 0};
        case Side::bottom:
            return {{b + 7, 2}, c - 10, 0};
        case Side::left:
            return {{8, b + c - 3}, c - 7, 90};
        case Side::right:
            return {{mgWidth, b + 8}, c - 7, 270};
    }
    return {};
}

// For tabsize 80 on a top strip, the picture is 84 x 23.
TPoint dragPictureSize(Side s, int tabsize) {
    const int len = safeTabSize(tabsize) + 4;
    return vertical(s) ? TPoint{kThickness, len} : TPoint{len, kThickness};
}

// Integer division truncates toward zero. With tabsize 100, p from 2 to 101 is slot 0 and 102
// starts slot 1, and a p just below 2 still gives slot 0.
int slotAt(int p, int tabsize) { return (p - 2) / safeTabSize(tabsize); }

TRect pressRect(Side s, int slot, int tabsize) {
    const int c = safeTabSize(tabsize);
    const int from = c * slot + 3, to = c * slot + c;
    switch (s) {
        case Side::top:
            return {from, 4, to, 23};
        case Side::bottom:
            return {from, 0, to, 20};
        case Side::left:
            return {4, from, 23, to};
        case Side::right:
            return {0, from, 20, to};
    }
    return {};
}

int scrollBack(int tabshift) { return std::max(tabshift - 1, 0); }

// With length 300 and tabsize 80: (300 - 37) / 80 = 3.
int wholeTabsThatFit(int length, int tabsize) { return (length - kControlsRoom) / safeTabSize(tabsize); }

// With 5 notes and 3 that fit, the limit is 2, so tabshift goes 0, 1, 2 and then stays at 2. When
// exactly all notes fit, the limit is 0.
int scrollForward(int tabshift, int noteCount, int length, int tabsize) {
    const int n = wholeTabsThatFit(length, tabsize);
    if (n > noteCount) return tabshift;
    // A strip too short for one whole tab still keeps the last one drawn.
    const int limit = std::max(noteCount - std::max(n, 1), 0);
    return std::min(tabshift + 1, limit);
}

// The far edge is the current tab's end measured from the shown start. With tabsize 80, L = 263,
// current 5 and tabshift 0, the edge falls from 480 to 240 as tabshift reaches 3. The loop stops
// at current, so it ends even when L is shorter than one tab. A current note left of tabshift
// makes the edge minus c negative, and the strip jumps to it.
int keepInView(int tabshift, int current, int tabsize, int length) {
    const int c = safeTabSize(tabsize);
    const int L = length - kControlsRoom;
    auto farEdge = [&] { return c * (current - tabshift + 1); };
    if (farEdge() > L) {
        // On a strip too short for the tab, its start is the best there is.
        while (farEdge() > L && tabshift < current) ++tabshift;
    } else if (farEdge() - c < 0) {
        tabshift = current;
    }
    return tabshift;
}

// Any press on another existing note's slot switches to it. A drag is armed only when the press
// lies in the current tab's press rectangle.
TabPress pressOnTabs(Side s, int x, int y, int tabsize, int tabshift, int current, int noteCount) {
    TabPress r;
    const int p = along(s, x, y);
    const TRect R = pressRect(s, current - tabshift, tabsize);
    const int d = slotAt(p, tabsize) + tabshift;
    if (d != current && d >= 0 && d < noteCount) r.switchTo = d;
    if (R.contains(x, y)) {
        r.dragp = p;
        r.dragnow = d;
    }
    return r;
}

// The pointer must move more than 5 px along the strip.
bool startsDrag(int dragp, int dragnow, int p) { return dragnow >= 0 && std::abs(dragp - p) > kDragThreshold; }

int noteAt(int p, int tabsize, int tabshift, int noteCount) {
    const int i = slotAt(p, tabsize) + tabshift;
    return i >= 0 && i < noteCount ? i : -1;
}

// The marker slot is counted from the strip's start, not from tabshift. With no notes, last is 0.
int markerSlot(int p, int tabsize, int noteCount) {
    const int last = std::max(noteCount - 1, 0);
    return std::clamp(slotAt(p, tabsize), 0, last);
}

// The point m is the slot's middle, and the triangle is 6 wide and 2 deep from the outer edge.
std::array<TPoint, 3> markerTriangle(Side s, int slot, int tabsize) {
    const int c = safeTabSize(tabsize);
    const int m = c * slot + c / 2;
    switch (s) {
        case Side::top:
            return {{{m, 0}, {m + 6, 0}, {m + 3, 2}}};
        case Side::bottom:
            return {{{m, 22}, {m + 6, 22}, {m + 3, 20}}};
        case Side::left:
            return {{{0, m}, {0, m + 6}, {2, m + 3}}};
        case Side::right:
            return {{{22, m}, {22, m + 6}, {20, m + 3}}};
    }
    return {};
}

// With tabsize 100 and tabshift 1, a drop at p = 250 gives slot 2 + 1 = 3, clamped to the last
// note's index.
int dropIndex(int p, int tabsize, int tabshift, int noteCount) {
    const int last = std::max(noteCount - 1, 0);
    return std::clamp(slotAt(p, tabsize) + tabshift, 0, last);
}

// With no notes, current < -1 is false, so current comes back unchanged.
int wheelTarget(int current, int noteCount, int delta, bool tabwheel) {
    if (!tabwheel || delta == 0) return current;
    if (delta < 0) return current < noteCount - 1 ? current + 1 : current;
    return current > 0 ? current - 1 : current;
}

std::size_t charBytes(std::string_view s, std::size_t i, const TextCodec& codec) { return codec.charLength(s, i); }

// Two measures are used. The whole text is checked in the drawing font, while the characters are
// summed in the window's font. The cut falls before the character that pushes the sum past limit
// minus the width of "..". If the sum never passes it, the text comes back whole.
std::string TextFlip(std::string_view s, int limit, const Measure& width, const Measure& charWidth,
                     const TextCodec& codec) {
    if (width(s) < limit) return std::string(s);
    const int room = limit - width("..");
    int sum = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = charBytes(s, i, codec);
        sum += charWidth(s.substr(i, n));
        if (sum > room) return std::string(s.substr(0, i)) + "..";
        i += n;
    }
    return std::string(s);
}

}  // namespace bq::tabstrip
