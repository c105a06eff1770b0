/*
 * Pure geometry and placement rules for the main window. They turn a client size into layout
 * boxes, turn a mouse position into a resize cursor and border, and bound a pad's height during a
 * drag. They also write toolbar dock places to flat string lists and read them back, and fit a
 * saved window place onto the screen it overlaps most. No function keeps state: each takes sizes
 * or strings and returns values.
 */
#include "window/frame.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace bq::frame {

// ------------------------------------------------------------------ layout

MainLayout mainLayout(int cw, int ch, bool ownFrame) {
    MainLayout l{};
    // With ownFrame the margin is 2, so for an 800 x 600 client area the body is {2, 20, 796,
    // 578}; without it the margin is 0, the body fills the client area and titleBar keeps its
    // value-initialized box.
    const int m = ownFrame ? 2 : 0;
    l.margin = m;
    if (ownFrame) l.titleBar = {2, 2, cw - 4, kTitleBarHeight};
    l.label1 = {0, 1, l.titleBar.width - 2, kTitleBarHeight};
    // The two glyphs sit at the right end of label1, with one pixel between them.
    l.image2Left = l.label1.width - kGlyphSize;
    l.image1Left = l.label1.width - 2 * kGlyphSize - 1;
    l.body = {m, 10 * m, cw - 2 * m, ch - 11 * m};
    // The body's top border lies under the title bar; what it holds starts
    // right below the bar.
    l.content = {l.body.x + kBodyBorder, l.body.y + kBodyBorder, l.body.width - 2 * kBodyBorder,
                 l.body.height - 2 * kBodyBorder};
    return l;
}

// ------------------------------------------------------------------ edges

EdgeCursor edgeCursor(int x, int y, int cw, int ch) {
    // Left and right edges are tested first, so a point within 2 pixels of a side and also of the
    // top or bottom takes the side's branch. It becomes diagonal only within kGripSize of the top
    // or bottom.
    const int grip = kGripSize;
    if (x <= 2 || x >= cw - 2) {
        if (y > ch - grip && x >= cw - 2) return EdgeCursor::SizeNWSE;
        if (y < grip && x >= cw - 2) return EdgeCursor::SizeNESW;
        if (y > ch - grip && x <= 2) return EdgeCursor::SizeNESW;
        if (y < grip && x <= 2) return EdgeCursor::SizeNWSE;
        return EdgeCursor::SizeWE;
    }
    if (y >= ch - 2 || y <= 2) {
        if (x > cw - grip && y >= ch - 2) return EdgeCursor::SizeNWSE;
        if (x < grip && y >= ch - 2) return EdgeCursor::SizeNESW;
        if (x > cw - grip && y <= 2) return EdgeCursor::SizeNESW;
        if (x < grip && y <= 2) return EdgeCursor::SizeNWSE;
        return EdgeCursor::SizeNS;
    }
    return EdgeCursor::Arrow;
}

Border pressBorder(EdgeCursor cursor, int x, int y) {
    // The thresholds are fixed pixel counts, not window sizes, so the cursor must come from
    // edgeCursor for the same point. A SizeNESW press at x below 20 is the bottom-left corner,
    // anything further right the top-right.
    switch (cursor) {
        case EdgeCursor::SizeWE:
            return x < 5 ? Border::Left : Border::Right;
        case EdgeCursor::SizeNS:
            return y < 5 ? Border::Top : Border::Bottom;
        case EdgeCursor::SizeNWSE:
            return x < 20 ? Border::TopLeft : Border::BottomRight;
        case EdgeCursor::SizeNESW:
            return x < 20 ? Border::BottomLeft : Border::TopRight;
        case EdgeCursor::Arrow:
            break;
    }
    return Border::None;
}

bool onStatusGrip(int x, int y, int barWidth, int barHeight) {
    // The grip is the kGripSize square in the bar's bottom-right corner; the comparisons are
    // strict.
    return x > barWidth - kGripSize && y > barHeight - kGripSize;
}

// ------------------------------------------------------------------ pads

int padMaximumHeight(int panelsHeight) { return panelsHeight / 3 * 2; }

int draggedPadHeight(int pressY, int heightAtPress, int currentY, int minimum, int maximum) {
    // Dragging upward grows the pad: pressing at y 400 with height 150 and moving to 350 gives 200
    // before clamping. The sum is computed in long long so it cannot overflow. If minimum exceeds
    // maximum, minimum wins.
    const long long h = static_cast<long long>(pressY) + heightAtPress - currentY;
    return static_cast<int>(std::max<long long>(minimum, std::min<long long>(h, maximum)));
}

// ------------------------------------------------------------------ toolbars

std::string dockName(int dock) { return "TBDock" + std::to_string(dock); }

std::optional<int> dockFromName(std::string_view name) {
    // Only "TBDock1" up to "TBDock" plus kDockCount match; any other text, such as "TBDock0",
    // yields nullopt.
    for (int d = 1; d <= kDockCount; ++d)
        if (name == dockName(d)) return d;
    return std::nullopt;
}

namespace {

std::optional<int> parseInt(std::string_view s) {
    int v = 0;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, v);
    // The whole text must be a number: an empty string, trailing characters, a leading '+' or a
    // value beyond int range all give nullopt.
    if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
    return v;
}

void sortPlaces(std::vector<ToolbarPlace>& places) {
    // Stable, so places with equal dock, row and position keep their input order.
    std::stable_sort(places.begin(), places.end(), [](const ToolbarPlace& a, const ToolbarPlace& b) {
        if (a.dock != b.dock) return a.dock < b.dock;
        if (a.row != b.row) return a.row < b.row;
        return a.position < b.position;
    });
}

}  // namespace

// Takes the places by value so the caller's order is untouched. Each place becomes four strings,
// name, position, row, dock name, e.g. "vtfilet", "0", "0", "TBDock1".
std::vector<std::string> tooldockEntries(std::vector<ToolbarPlace> places) {
    sortPlaces(places);
    std::vector<std::string> out;
    out.reserve(places.size() * 4);
    for (const ToolbarPlace& p : places) {
        out.push_back(p.name);
        out.push_back(std::to_string(p.position));
        out.push_back(std::to_string(p.row));
        out.push_back(dockName(p.dock));
    }
    return out;
}

std::vector<ToolbarPlace> toolbarPlaces(const std::vector<std::string>& tooldock,
                                        const std::vector<std::string_view>& known) {
    std::vector<ToolbarPlace> places;
    // A trailing group of fewer than four strings is ignored.
    for (std::size_t i = 0; i + 3 < tooldock.size(); i += 4) {
        const std::string& name = tooldock[i];
        const auto position = parseInt(tooldock[i + 1]);
        const auto row = parseInt(tooldock[i + 2]);
        const auto dock = dockFromName(tooldock[i + 3]);
        // Groups with an unknown name or an unreadable number or dock are skipped whole.
        if (std::find(known.begin(), known.end(), name) == known.end() || !position || !row || !dock) continue;
        // A later group for the same toolbar replaces the earlier one.
        std::erase_if(places, [&](const ToolbarPlace& p) { return p.name == name; });
        places.push_back({name, *dock, *row, *position});
    }
    sortPlaces(places);
    return places;
}

// ------------------------------------------------------------------ screens

namespace {

long long overlap(const Box& a, const Box& b) {
    const long long w =
        std::min<long long>(static_cast<long long>(a.x) + a.width, static_cast<long long>(b.x) + b.width) -
        std::max(a.x, b.x);
    const long long h =
        std::min<long long>(static_cast<long long>(a.y) + a.height, static_cast<long long>(b.y) + b.height) -
        std::max(a.y, b.y);
    // Boxes that only touch or lie apart overlap by 0.
    return w > 0 && h > 0 ? w * h : 0;
}

int clampInt(long long v, long long lo, long long hi) {
    // When hi is below lo, lo wins; a window larger than its screen thus gets the minimum size or
    // the screen's left or top edge.
    return static_cast<int>(std::max(lo, std::min(v, std::max(lo, hi))));
}

}  // namespace

Fitted fitToScreens(WindowPlace place, FrameExtent frame, const std::vector<Box>& screens, int minWidth,
                    int minHeight) {
    Fitted f{place, false, false};
    if (screens.empty()) return f;
    const int extraW = frame.left + frame.right, extraH = frame.top + frame.bottom;
    const Box outer{place.left, place.top,
                    clampInt(static_cast<long long>(place.width) + extraW, 0, std::numeric_limits<int>::max()),
                    clampInt(static_cast<long long>(place.height) + extraH, 0, std::numeric_limits<int>::max())};
    // The first screen is used when no screen overlaps the window.
    const Box* screen = &screens.front();
    long long best = 0;
    for (const Box& s : screens)
        if (const long long o = overlap(outer, s); o > best) {
            best = o;
            screen = &s;
        }
    WindowPlace p = place;
    // Size is clamped before position, because the allowed left depends on the final width. With
    // screen {0, 0, 1920, 1080}, extraW 16, left 1800 and width 400, the width stays and left
    // becomes 1504.
    p.width = clampInt(place.width, minWidth, static_cast<long long>(screen->width) - extraW);
    p.height = clampInt(place.height, minHeight, static_cast<long long>(screen->height) - extraH);
    p.left = clampInt(place.left, screen->x, static_cast<long long>(screen->x) + screen->width - p.width - extraW);
    p.top = clampInt(place.top, screen->y, static_cast<long long>(screen->y) + screen->height - p.height - extraH);
    f.place = p;
    f.moved = p.left != place.left || p.top != place.top;
    f.resized = p.width != place.width || p.height != place.height;
    return f;
}

std::string placeText(const WindowPlace& place) {
    // Gives e.g. "(10, 20) 800×600", with a UTF-8 multiplication sign.
    return "(" + std::to_string(place.left) + ", " + std::to_string(place.top) + ") " + std::to_string(place.width) +
           "×" + std::to_string(place.height);
}

}  // namespace bq::frame
