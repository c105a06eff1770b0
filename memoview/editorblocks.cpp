/*
 * Turns memo lines into editor blocks and maps the editor's blocks back to lines. layBlocks and
 * layBlocksFromText feed lines to Builder, which packs short lines into shared blocks and cuts
 * long ones at row ends. It hands each block, with its rows and separators, to a BlockSink, and
 * Gather collects them into EditorBlocks. Rows come from columnsOf and rowEnd, without any layout.
 * BlockLines keeps only block shapes and derives first lines lazily, a cache that assign and
 * replace cut back.
 */
#include "memoview/editorblocks.h"

#include <algorithm>

#include "memoview/linebreak.h"
#include "model/cp932.h"

namespace bq::memoview {

namespace {

bool highSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool lowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// What the layout lets hang over the end of a row.
bool hangs(char16_t c) { return c == u' ' || c == u'\u3000'; }
bool endsLine(char16_t c) { return c == u'\n' || c == u'\r' || c == kLineSeparator || c == u'\u2029'; }

constexpr int kTabColumns = 2;

// Lays lines into blocks (see layBlocks). A block of shared lines is
// gathered here; pieces of a long line go to the sink as views of it.
class Builder {
public:
    // Lines are shared out by count: 10000 lines with maxBlocks 4096 give ceil(10000 / 4096) = 3
    // per block, about 3334 blocks; a plan of zero blocks counts as one.
    Builder(const BlockPlan& plan, std::size_t lineCount, BlockSink& sink) : plan_(plan), sink_(sink) {
        const std::size_t maxBlocks = std::max<std::size_t>(1, plan.maxBlocks);
        perBlock_ = lineCount <= maxBlocks ? 1 : (lineCount + maxBlocks - 1) / maxBlocks;
    }

    void line(std::u16string_view l) {
        if (l.size() > plan_.pieceChars) {
            longLine(l);
            return;
        }
        // A block closes when it holds its share, or when the separator and this line would pass
        // pieceChars, so no shared block grows longer than that.
        if (open_ && (lines_ >= perBlock_ || block_.size() + 1 + l.size() > plan_.pieceChars)) close();
        if (open_) {
            block_ += kLineSeparator;
            ++separators_;
        } else {
            open_ = true;
        }
        block_ += l;
        ++lines_;
        rows_ += rowsOfLine(l, plan_.wrapColumn);
    }

    void finish() {
        if (open_) close();
        // No lines at all still give one empty block of one row, as an editor always has one.
        if (blocks_ == 0) sink_.block({}, false, 1, 0);
    }

private:
    // Pieces end where rows end, so the rows of a piece are those the whole
    // line shows there. A row of nothing but hanging spaces can be longer
    // than any piece; it is cut anyway.
    void longLine(std::u16string_view l) {
        // An open block is sent first, so the first piece starts a block of its own and is
        // unmarked.
        if (open_) close();
        std::size_t pieceStart = 0, s = 0;
        int rows = 0;
        while (s < l.size()) {
            std::size_t e = rowEnd(l, s, plan_.wrapColumn);
            // A row longer than twice pieceChars, as a long run of hanging spaces can be, is cut
            // at pieceChars, one unit later if the cut would split a surrogate pair.
            if (e - pieceStart > 2 * plan_.pieceChars) {
                e = pieceStart + plan_.pieceChars;
                if (lowSurrogate(l[e])) ++e;
            }
            s = e;
            ++rows;
            // A piece ends at the first row end at or past pieceChars: with 2048 and rows of 80
            // units, the 26th row ends at 2080 and closes a piece of 26 rows.
            if (s - pieceStart >= plan_.pieceChars || s == l.size()) {
                sink_.block(l.substr(pieceStart, s - pieceStart), pieceStart > 0, rows, 0);
                ++blocks_;
                pieceStart = s;
                rows = 0;
            }
        }
    }

    void close() {
        sink_.block(block_, false, rows_, separators_);
        ++blocks_;
        block_.clear();
        open_ = false;
        lines_ = 0;
        rows_ = 0;
        separators_ = 0;
    }

    const BlockPlan& plan_;
    BlockSink& sink_;
    std::size_t perBlock_ = 1;
    std::size_t blocks_ = 0;
    bool open_ = false;
    std::u16string block_;
    std::size_t lines_ = 0;
    int rows_ = 0;
    std::uint32_t separators_ = 0;
};

class Gather : public BlockSink {
public:
    explicit Gather(EditorBlocks& out) : out_(out) {}
    void block(std::u16string_view text, bool continues, int rows, std::uint32_t separators) override {
        if (!out_.continues.empty()) out_.text += u'\n';
        out_.text += text;
        out_.continues.push_back(continues ? 1 : 0);
        out_.rows.push_back(rows);
        out_.separators.push_back(separators);
    }

private:
    EditorBlocks& out_;
};

}  // namespace

// Width follows CP932's byte count: ASCII, half-width katakana and raw bytes in the private-use
// range take one column, a low surrogate none because its high surrogate counts the pair, and
// anything else two.
int columnsOf(char16_t c) {
    if (c < 0x80) return 1;
    if (c >= 0xFF61 && c <= 0xFF9F) return 1;  // half-width katakana
    if (c >= cp932::kRawBytePuaBase && c <= cp932::kRawBytePuaBase + 0xFF) return 1;
    if (lowSurrogate(c)) return 0;
    return 2;
}

std::size_t rowEnd(std::u16string_view line, std::size_t start, int wrapColumn) {
    const std::size_t n = line.size();
    if (start >= n) return n;
    const int wrap = std::max(1, wrapColumn);
    int cols = 0;
    std::size_t i = start;
    while (i < n) {
        const char16_t c = line[i];
        // A tab fills to the next even column, taking one column from column 3 and two from column
        // 2.
        const int w = c == u'\t' ? kTabColumns - cols % kTabColumns : columnsOf(c);
        // The first character of a row always stays, so even wrapColumn 1 places a two-column
        // character.
        if (cols + w > wrap && i > start) break;
        cols += w;
        i += highSurrogate(c) && i + 1 < n && lowSurrogate(line[i + 1]) ? 2 : 1;
    }
    while (i < n && hangs(line[i])) ++i;
    return i < n ? rowBreak(line, start, i) : n;
}

int rowsOfLine(std::u16string_view line, int wrapColumn) {
    // No character takes more than two columns: a short line is one row.
    if (line.size() * 2 <= static_cast<std::size_t>(std::max(1, wrapColumn))) return 1;
    int rows = 0;
    for (std::size_t s = 0; s < line.size(); s = rowEnd(line, s, wrapColumn)) ++rows;
    return std::max(rows, 1);
}

int rowsOfBlock(std::u16string_view block, int wrapColumn) {
    int rows = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = block.find(kLineSeparator, start);
        // Each stretch between separators is a line, so an empty block counts one row and a
        // trailing separator adds one more.
        rows +=
            rowsOfLine(block.substr(start, sep == std::u16string_view::npos ? std::u16string_view::npos : sep - start),
                       wrapColumn);
        if (sep == std::u16string_view::npos) return rows;
        start = sep + 1;
    }
}

void layBlocks(const MemoLines& lines, const BlockPlan& plan, BlockSink& sink, const TextCodec& codec) {
    Builder b(plan, lines.size(), sink);
    // Decoded a run of lines at a time: their bytes hold every line followed
    // by CR LF, which decode as themselves and never join a character, and a
    // run small enough to stay in the cache costs no more than a line would.
    constexpr std::size_t kRun = 32 * 1024;
    const std::string_view bytes = lines.bytes();
    std::size_t offset = 0;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t end = offset;
        // A run takes at least one line even past kRun, then adds lines while the run stays within
        // kRun bytes, CR LF included.
        do end += lines[i++].size() + 2;
        while (i < lines.size() && end - offset + lines[i].size() + 2 <= kRun);
        const std::u16string run = codec.toUtf16(bytes.substr(offset, end - offset));
        for (std::size_t start = 0; start < run.size();) {
            const std::size_t cr = run.find(u'\r', start);
            b.line(std::u16string_view(run).substr(start, cr - start));
            start = cr + 2;
        }
        offset = end;
    }
    b.finish();
}

void layBlocksFromText(std::u16string_view text, const BlockPlan& plan, BlockSink& sink) {
    // The count only sets the Builder's lines per block; CR LF counts once, at its LF.
    std::size_t count = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (endsLine(text[i]) && !(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) ++count;
    Builder b(plan, count, sink);
    std::size_t start = 0;
    // Running to i == size lays the last line too, empty after a final break, and empty text gives
    // one empty line.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsLine(text[i])) continue;
        b.line(text.substr(start, i - start));
        if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    b.finish();
}

EditorBlocks editorBlocks(const MemoLines& lines, const BlockPlan& plan) {
    EditorBlocks out;
    Gather g(out);
    // Decodes with the default CP932 codec.
    layBlocks(lines, plan, g);
    return out;
}

EditorBlocks editorBlocksFromText(std::u16string_view text, const BlockPlan& plan) {
    EditorBlocks out;
    Gather g(out);
    layBlocksFromText(text, plan, g);
    return out;
}

BlockShape shapeOf(std::u16string_view blockText, bool continues) {
    BlockShape s;
    s.continues = continues;
    s.separators = static_cast<std::uint32_t>(std::count(blockText.begin(), blockText.end(), kLineSeparator));
    return s;
}

std::vector<std::u16string> linesOfBlocks(std::span<const std::u16string_view> texts,
                                          std::span<const std::uint8_t> continues) {
    std::vector<std::u16string> out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (out.empty() || i >= continues.size() || !continues[i]) out.emplace_back();
        const std::u16string_view t = texts[i];
        std::size_t start = 0;
        for (;;) {
            const std::size_t sep = t.find(kLineSeparator, start);
            out.back().append(
                t.substr(start, sep == std::u16string_view::npos ? std::u16string_view::npos : sep - start));
            if (sep == std::u16string_view::npos) break;
            out.emplace_back();
            start = sep + 1;
        }
    }
    return out;
}

BlockLines::BlockLines() : shapes_(1) {}

void BlockLines::assign(std::vector<BlockShape> shapes) {
    shapes_ = std::move(shapes);
    if (shapes_.empty()) shapes_.emplace_back();
    valid_ = 0;
}

void BlockLines::settle(std::size_t upTo) const {
    if (upTo < valid_) return;
    if (firstLine_.size() < shapes_.size()) firstLine_.resize(shapes_.size());
    for (std::size_t b = valid_; b <= upTo && b < shapes_.size(); ++b)
        firstLine_[b] = b == 0 ? 0 : firstLine_[b - 1] + shapes_[b - 1].separators + (shapes_[b].continues ? 0 : 1);
    valid_ = std::min(upTo + 1, shapes_.size());
}

std::size_t BlockLines::lines() const {
    const std::size_t last = shapes_.size() - 1;
    settle(last);
    return firstLine_[last] + shapes_[last].separators + 1;
}

std::size_t BlockLines::lineOfBlock(std::size_t block) const {
    // A block past the end maps to the line count, which closes a range that reaches the last
    // block.
    if (block >= shapes_.size()) return lines();
    settle(block);
    return firstLine_[block];
}

bool BlockLines::replace(std::size_t first, std::size_t removed, std::span<const std::u16string_view> texts,
                         std::span<const std::uint8_t> continues, LineEdit& edit) {
    // Written as a difference so that first + removed cannot overflow; first == size appends.
    if (first > shapes_.size() || removed > shapes_.size() - first) return false;
    edit.linesBefore = lines();
    edit.first = lineOfBlock(first);
    edit.removed = lineOfBlock(first + removed) - edit.first;
    edit.lines = linesOfBlocks(texts, continues);
    std::vector<BlockShape> added;
    added.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        added.push_back(shapeOf(texts[i], i < continues.size() && continues[i]));
    shapes_.erase(shapes_.begin() + static_cast<std::ptrdiff_t>(first),
                  shapes_.begin() + static_cast<std::ptrdiff_t>(first + removed));
    shapes_.insert(shapes_.begin() + static_cast<std::ptrdiff_t>(first), added.begin(), added.end());
    // Removing every block and adding none leaves one empty block.
    if (shapes_.empty()) shapes_.emplace_back();
    // First lines before first depend only on earlier shapes, so they stay cached.
    valid_ = std::min(valid_, first);
    return true;
}

}  // namespace bq::memoview
