// The arithmetic behind the note trees: fitting a tree to its visible memos
// inside the scroll box that scrolls it, keeping the selected memo in view,
// the drag threshold and the caption editor's tag. The UI measures (item
// height, caption rectangles, client size) and applies; the rules are here.
#pragma once

#include "model/geometry.h"
#include "model/tree.h"
#include "outline/treerows.h"

namespace bq {

struct ScrollPosition {
    int horizontal = 0;
    int vertical = 0;
    bool operator==(const ScrollPosition&) const = default;
};

// Sizes for a tree and its scroll box. The Memo Pad keeps one extra row of
// room below its last memo.
struct TreeFit {
    bool empty = false;  // no memos: height 0, vertical range 1, width untouched
    int treeHeight = 0;
    int treeWidth = 0;
    int verticalRange = 0;
    int horizontalRange = 0;
    bool operator==(const TreeFit&) const = default;
};
TreeFit fitTree(const VisibleExtent& extent, int itemHeight, bool memoPad);

// Whether the scroll box shows a vertical scroll bar in a client area
// `clientHeight` high: when the range exceeds it. The Memo Pad's extra row
// alone brings up none: it scrolls only once its memos themselves do not
// fit, and then over its whole range.
bool needsVerticalBar(const TreeFit& fit, int itemHeight, bool memoPad, int clientHeight);

// Scroll positions that bring a caption into the visible part of the box.
// The horizontal rule leaves room for the icon left of the caption.
ScrollPosition scrollIntoView(const PixelRect& caption, ScrollPosition position, int clientWidth, int clientHeight);

// A press on a memo becomes a drag once the pointer has moved more than this
// many pixels in either direction.
inline constexpr int kMemoDragThreshold = 6;
inline bool memoDragStarts(int dx, int dy) {
    return dx > kMemoDragThreshold || dx < -kMemoDragThreshold || dy > kMemoDragThreshold || dy < -kMemoDragThreshold;
}

// The caption editor remembers the memo it edits by absolute index, kept
// negative so that it never mistakes itself for an editor of something else.
inline int captionEditorTag(int absoluteIndex) { return -absoluteIndex - 100000; }
inline int captionEditorIndex(int tag) { return (tag < 0 ? -tag : tag) - 100000; }

}  // namespace bq
