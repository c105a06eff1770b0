// The rows a tree view shows: its memos in display order, every collapsed
// branch left out, with each memo's level. Views paint, hit-test and fit
// from this list instead of walking the tree, and it follows the tree by
// itself: any change of structure or expansion makes it stale, and it is
// built again, in one walk over what is visible, the next time it is asked.
// A view of 100,000 memos thus pays one walk per change, however many rows
// it asks about afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/textcodec.h"
#include "model/tree.h"

namespace bq {

// The memos a user can see, and the rightmost caption edge among them.
struct VisibleExtent {
    int count = 0;
    int maxRight = 0;
};

class TreeRows : private TreeObserver {
public:
    // `captionRight(context, memo, level)` gives the right edge of a memo's
    // caption in the view's coordinates; it is asked once per shown memo
    // and rebuild, during the same walk that lists the rows.
    using CaptionRight = int (*)(void* context, const TreeNode& node, int level);
    explicit TreeRows(TreeView& tree, CaptionRight captionRight = nullptr, void* context = nullptr);
    ~TreeRows() override;
    TreeRows(const TreeRows&) = delete;
    TreeRows& operator=(const TreeRows&) = delete;

    int count() const;
    TreeNode* node(int row) const;  // nullptr when out of range
    int level(int row) const;
    // The row showing `node`, or -1 when one of its ancestors is collapsed.
    int rowOf(const TreeNode* node) const;
    VisibleExtent extent() const;
    // The view's measures changed (font, indentation): edges are taken anew.
    void invalidate() { stale_ = true; }

private:
    void rebuild() const;
    void nodesAboutToBeInserted(TreeNode*, int) override { invalidate(); }
    void nodesInserted(TreeNode*, int) override { invalidate(); }
    void nodeAboutToBeRemoved(TreeNode*) override { invalidate(); }
    void nodeRemoved(TreeNode*, int) override { invalidate(); }
    void nodeAboutToBeMoved(TreeNode*, TreeNode*, int) override { invalidate(); }
    void nodeMoved(TreeNode*) override { invalidate(); }
    void aboutToBeCleared(TreeView*) override { invalidate(); }
    void cleared(TreeView*) override { invalidate(); }
    void expandedChanged(TreeNode*) override { invalidate(); }
    void nodeChanged(TreeNode*) override { invalidate(); }  // a caption's width

    TreeView& tree_;
    CaptionRight captionRight_;
    void* context_;
    mutable int maxRight_ = 0;
    mutable std::vector<TreeNode*> nodes_;
    mutable std::vector<std::int32_t> levels_;
    mutable bool stale_ = true;
};

// Where a caption's characters lie, for captions long enough to show in
// part: every so many bytes, a character start and its left edge.
struct CaptionIndex {
    const char* caption = nullptr;  // the caption it was made for (its bytes and size)
    std::size_t size = 0;
    std::vector<std::uint32_t> at;   // byte offsets of character starts
    std::vector<std::int64_t> left;  // their left edges, in 1/64 pixel
};

// The characters of a caption a view shows: bytes [first, last), the first
// beginning `left` (1/64 pixel) from the caption's start.
struct CaptionSpan {
    std::size_t first = 0;
    std::size_t last = 0;
    std::int64_t left = 0;
};

// Widths of captions (CP932 or UTF-8, as the tree's encoding is), summed
// from the widths of their characters. A
// character is measured once, the first time it is met, and kept; a caption
// then costs a table lookup per character instead of a text layout, which is
// what makes measuring 100,000 captions cheap. Widths are in 1/64 pixel so
// that the sum rounds as a laid-out line does.
class CaptionMeter {
public:
    // Measures one character, given as its bytes, in 1/64 pixel.
    using MeasureChar = int (*)(void* context, std::string_view bytes);
    CaptionMeter(MeasureChar measure, void* context);

    int width(std::string_view caption);  // whole pixels, rounded up
    void reset();                         // the font changed
    // The captions' encoding; a change forgets the widths measured.
    void setEncoding(TextEncoding e);

    // The characters that reach into [from, to) (pixels from the caption's
    // start). With an index, a caption of megabytes costs the part shown:
    // the index is made on first use (or when it was made for another
    // caption) and then found in by halving.
    CaptionSpan span(std::string_view caption, int from, int to, CaptionIndex* index = nullptr);
    static constexpr std::size_t kIndexStep = 4096;

private:
    int charWidth(std::string_view caption, std::size_t i, std::size_t* len);

    MeasureChar measure_;
    void* context_;
    // By code (single bytes 0..255, pairs lead << 8 | trail), in rows of 256
    // made when a code of theirs is first measured: every note has a meter,
    // and the whole table would cost each a quarter of a megabyte.
    // In UTF-8 the code is the code point; those past the BMP are kept apart.
    std::array<std::unique_ptr<std::int32_t[]>, 256> widths_;
    std::unordered_map<char32_t, std::int32_t> astral_;
    TextEncoding encoding_ = TextEncoding::Cp932;
};

}  // namespace bq
