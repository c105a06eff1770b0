#include "outline/treerows.h"

#include <algorithm>

namespace bq {

TreeRows::TreeRows(TreeView& tree, CaptionRight captionRight, void* context)
    : tree_(tree), captionRight_(captionRight), context_(context) {
    tree_.addObserver(this);
}

TreeRows::~TreeRows() { tree_.removeObserver(this); }

void TreeRows::rebuild() const {
    nodes_.clear();
    levels_.clear();
    int maxRight = 0;
    walkTree<TreeNode>(tree_, [&](TreeNode* n, int level) {
        n->setViewRow(static_cast<int>(nodes_.size()));
        nodes_.push_back(n);
        levels_.push_back(level);
        if (captionRight_) maxRight = std::max(maxRight, captionRight_(context_, *n, level));
        return n->expanded();
    });
    maxRight_ = maxRight;
    stale_ = false;
}

int TreeRows::count() const {
    if (stale_) rebuild();
    return static_cast<int>(nodes_.size());
}

TreeNode* TreeRows::node(int row) const {
    if (stale_) rebuild();
    return row >= 0 && row < static_cast<int>(nodes_.size()) ? nodes_[static_cast<std::size_t>(row)] : nullptr;
}

int TreeRows::level(int row) const {
    if (stale_) rebuild();
    return row >= 0 && row < static_cast<int>(levels_.size()) ? levels_[static_cast<std::size_t>(row)] : 0;
}

VisibleExtent TreeRows::extent() const {
    if (stale_) rebuild();
    return {static_cast<int>(nodes_.size()), maxRight_};
}

int TreeRows::rowOf(const TreeNode* node) const {
    if (!node || node->owner() != &tree_) return -1;
    if (stale_) rebuild();
    // The row a memo remembers is only believed when the list agrees: a
    // memo that has since been hidden keeps an old number.
    const int r = node->viewRow();
    return r >= 0 && r < static_cast<int>(nodes_.size()) && nodes_[static_cast<std::size_t>(r)] == node ? r : -1;
}

namespace {

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

CaptionMeter::CaptionMeter(MeasureChar measure, void* context) : measure_(measure), context_(context) { reset(); }

void CaptionMeter::reset() {
    for (auto& row : widths_) row.reset();
}

int CaptionMeter::width(std::string_view caption) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < caption.size();) {
        const auto c = static_cast<unsigned char>(caption[i]);
        // A lead byte without its trail is measured alone, as the codec
        // shows it.
        const std::size_t len = isLeadByte(c) && i + 1 < caption.size() ? 2 : 1;
        const unsigned code = len == 2 ? (c << 8 | static_cast<unsigned char>(caption[i + 1])) : c;
        auto& row = widths_[code >> 8];
        if (!row) {
            row = std::make_unique<std::int32_t[]>(256);
            std::fill_n(row.get(), 256, -1);
        }
        std::int32_t& w = row[code & 0xFF];
        if (w < 0) w = measure_(context_, caption.substr(i, len));
        sum += w;
        i += len;
    }
    return static_cast<int>((sum + 63) / 64);
}

}  // namespace bq
