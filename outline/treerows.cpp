/*
 * Keeps the flat list of visible rows a tree view draws from: observer callbacks only mark it
 * stale, and each query rebuilds first when needed. CaptionMeter sums per-character widths, cached
 * by character code in 1/64 pixel, to size captions and to find the bytes of a caption within a
 * pixel range.
 */
#include "outline/treerows.h"

#include <algorithm>

namespace bq {

TreeRows::TreeRows(TreeView& tree, CaptionRight captionRight, void* context)
    : tree_(tree), captionRight_(captionRight), context_(context) {
    // Each observed change then marks the list stale; the destructor unregisters.
    tree_.addObserver(this);
}

TreeRows::~TreeRows() { tree_.removeObserver(this); }

void TreeRows::rebuild() const {
    nodes_.clear();
    levels_.clear();
    int maxRight = 0;
    walkTree<TreeNode>(tree_, [&](TreeNode* n, int level) {
        // Each shown node records its row so that rowOf answers without a search.
        n->setViewRow(static_cast<int>(nodes_.size()));
        nodes_.push_back(n);
        levels_.push_back(level);
        if (captionRight_) maxRight = std::max(maxRight, captionRight_(context_, *n, level));
        // Returning the expanded state lets the walk enter only expanded branches, so collapsed
        // subtrees cost nothing.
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
    astral_.clear();
}

void CaptionMeter::setEncoding(TextEncoding e) {
    if (e == encoding_) return;
    encoding_ = e;
    reset();
}

// The width of the character at byte i, in 1/64 pixel, and its length.
int CaptionMeter::charWidth(std::string_view caption, std::size_t i, std::size_t* len) {
    const auto c = static_cast<unsigned char>(caption[i]);
    unsigned code = c;
    if (encoding_ == TextEncoding::Utf8) {
        *len = c < 0x80 ? 1 : utf8Codec().charLength(caption, i);
        if (*len > 1) {
            const std::u32string cp = utf8Codec().toUtf32(caption.substr(i, *len));
            code = cp.empty() ? c : static_cast<unsigned>(cp[0]);
        } else if (c >= 0x80) {
            code = 0xF700 + c;  // a raw byte, shown as its own code point
        }
        // Code points past 0xFFFF would index beyond the 256 rows, so the map holds them.
        if (code > 0xFFFF) {
            auto [it, fresh] = astral_.try_emplace(code, 0);
            if (fresh) it->second = measure_(context_, caption.substr(i, *len));
            return it->second;
        }
    } else {
        // A lead byte without its trail is measured alone, as the codec shows it.
        *len = isLeadByte(c) && i + 1 < caption.size() ? 2 : 1;
        if (*len == 2) code = c << 8 | static_cast<unsigned char>(caption[i + 1]);
    }
    // A CP932 pair 0x82 0xA0 is code 0x82A0: row 0x82, slot 0xA0. Rows start at -1, meaning
    // unmeasured, so a zero width is cached too.
    auto& row = widths_[code >> 8];
    if (!row) {
        row = std::make_unique<std::int32_t[]>(256);
        std::fill_n(row.get(), 256, -1);
    }
    std::int32_t& w = row[code & 0xFF];
    if (w < 0) w = measure_(context_, caption.substr(i, *len));
    return w;
}

int CaptionMeter::width(std::string_view caption) {
    std::int64_t sum = 0;
    std::size_t len = 1;
    for (std::size_t i = 0; i < caption.size(); i += len) sum += charWidth(caption, i, &len);
    // A total of 650 (10.16 pixels) gives (650 + 63) / 64 = 11.
    return static_cast<int>((sum + 63) / 64);
}

CaptionSpan CaptionMeter::span(std::string_view caption, int from, int to, CaptionIndex* index) {
    std::size_t i = 0, len = 1;
    std::int64_t x = 0;
    // Short captions are scanned from the start; longer ones with an index start from its last
    // mark at or before `from`.
    if (index && caption.size() > kIndexStep) {
        if (index->caption != caption.data() || index->size != caption.size()) {
            index->caption = caption.data();
            index->size = caption.size();
            index->at.clear();
            index->left.clear();
            std::size_t next = 0;
            for (std::size_t j = 0; j < caption.size(); j += len) {
                // A mark is set at the first character start at or past each kIndexStep bytes, so
                // marks never fall inside a character.
                if (j >= next) {
                    index->at.push_back(static_cast<std::uint32_t>(j));
                    index->left.push_back(x);
                    next = j + kIndexStep;
                }
                x += charWidth(caption, j, &len);
            }
        }
        // The last mark at or left of `from`.
        const auto it = std::upper_bound(index->left.begin(), index->left.end(), std::int64_t(from) * 64);
        // upper_bound gives the first mark past `from`; the one before it is the start, or byte 0
        // when there is none.
        if (it != index->left.begin()) {
            const std::size_t k = static_cast<std::size_t>(it - index->left.begin()) - 1;
            i = index->at[k];
            x = index->left[k];
        } else {
            x = 0;
        }
    }
    CaptionSpan s;
    const std::int64_t from64 = std::int64_t(from) * 64, to64 = std::int64_t(to) * 64;
    // Example with single-byte characters 10 pixels wide, from 25 and to 45: bytes 0 and 1 end at
    // 20, byte 2 reaches past 25, so first is 2 and left 20 pixels (1280); the next loop adds
    // bytes 2 to 4 until x reaches 50, so last is 5.
    for (; i < caption.size(); i += len) {
        const int w = charWidth(caption, i, &len);
        if (x + w > from64) break;
        x += w;
    }
    s.first = i;
    s.left = x;
    for (; i < caption.size() && x < to64; i += len) x += charWidth(caption, i, &len);
    s.last = std::min(i, caption.size());
    return s;
}

}  // namespace bq
