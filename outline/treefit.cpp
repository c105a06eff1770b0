/*
 * Turns a tree's visible-row count and widest caption into sizes and scroll ranges, and moves
 * scroll positions so that a caption shows.
 */
#include "outline/treefit.h"

#include <algorithm>

namespace bq {

TreeFit fitTree(const VisibleExtent& extent, int itemHeight, bool memoPad) {
    TreeFit f;
    if (extent.count == 0) {
        f.empty = true;
        f.treeHeight = 0;
        f.verticalRange = 1;
        return f;
    }
    // One spare row of height: 5 memos of 18 pixels give 108, and a vertical range of 108 for a
    // note and 126 for the Memo Pad.
    f.treeHeight = (extent.count + 1) * itemHeight;
    f.treeWidth = extent.maxRight + 10;
    f.verticalRange = (extent.count + (memoPad ? 2 : 1)) * itemHeight;
    f.horizontalRange = extent.maxRight + 30;
    return f;
}

bool needsVerticalBar(const TreeFit& fit, int itemHeight, bool memoPad, int clientHeight) {
    if (fit.empty) return fit.verticalRange > clientHeight;
    // treeHeight less one row is exactly the memos' own height, so the Memo Pad's extra row is
    // left out.
    if (memoPad) return fit.treeHeight - itemHeight > clientHeight;
    return fit.verticalRange > clientHeight;
}

ScrollPosition scrollIntoView(const PixelRect& caption, ScrollPosition position, int clientWidth, int clientHeight) {
    const ScrollPosition before = position;
    if (caption.top < before.vertical) position.vertical = caption.top;
    if (caption.bottom > before.vertical + clientHeight) position.vertical = caption.bottom - clientHeight;
    if (caption.left - 34 < before.horizontal) position.horizontal = caption.left - 36;
    if (caption.right > before.horizontal + clientWidth) position.horizontal = caption.right - clientWidth + 5;
    return position;
}

}  // namespace bq
