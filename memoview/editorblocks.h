// How the memo view's editor holds a memo in its blocks.
//
// Qt's editor stores and lays out text by block, and both costs grow badly
// with the wrong shape of text: a block of a megabyte with no break point
// takes minutes to lay out, and a million blocks take seconds to build
// before anything shows. So a memo is not kept one line per block. A block
// holds either whole lines, joined by kLineSeparator, or one piece of a line
// too long to lay out at once; the pieces after the first continue the line
// of the block before them. Short lines share blocks only when a memo has
// more lines than kMaxBlocks, so that the editor holds some thousands of
// blocks whatever the memo's size, and lines are cut where a row ends at the
// wrap column, so that the cut shows nowhere. Nothing of this reaches the
// memo: BlockLines gives its exact lines back after every edit.
//
// Rows are counted here too, without laying anything out, so that the
// editor can tell its row count and scroll to any row while it lays out only
// the blocks it shows. A character takes the columns it takes in CP932 (one
// for single-byte text, two for double-byte), a tab reaches the next even
// column, spaces at the end of a row hang over it, and the Japanese rules of
// linebreak.h move breaks back, as the editor's own layout does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/memolines.h"
#include "model/textcodec.h"

namespace bq::memoview {

// Ends a line inside a block (the editor's own line separator).
inline constexpr char16_t kLineSeparator = u'\u2028';

// Columns of one UTF-16 unit: a high surrogate carries its pair's two.
int columnsOf(char16_t c);

// Where the row that starts at `start` of `line` (one memo line, without
// separators) ends when a row holds `wrapColumn` columns: as many characters
// as fit, at least one, the spaces after them, then the Japanese rules.
std::size_t rowEnd(std::u16string_view line, std::size_t start, int wrapColumn);
// Rows of one memo line; an empty line shows one.
int rowsOfLine(std::u16string_view line, int wrapColumn);
// Rows of a block's text, its lines joined by kLineSeparator.
int rowsOfBlock(std::u16string_view block, int wrapColumn);

struct BlockPlan {
    int wrapColumn = 80;
    // A line longer than this is cut into pieces of about this many units,
    // and a block of shared lines grows no longer.
    std::size_t pieceChars = 2048;
    // A memo of more lines than this puts several in a block.
    std::size_t maxBlocks = 4096;
};

// Receives the blocks a memo is laid into, one at a time, in order.
class BlockSink {
public:
    virtual ~BlockSink() = default;
    // `text` holds the block's lines joined by kLineSeparator (or one piece
    // of a line); `rows` are the rows it shows at the plan's wrap column.
    virtual void block(std::u16string_view text, bool continues, int rows, std::uint32_t separators) = 0;
};

// Lays `lines` into blocks; no lines give one empty block.
void layBlocks(const MemoLines& lines, const BlockPlan& plan, BlockSink& sink, const TextCodec& codec = cp932Codec());
// The same for text about to be inserted at a line start, already in the
// editor's Unicode: it is split at LF, CR LF, a lone CR and the two Unicode
// separators.
void layBlocksFromText(std::u16string_view text, const BlockPlan& plan, BlockSink& sink);

// All blocks at once.
struct EditorBlocks {
    std::u16string text;                    // the blocks, each followed by LF but the last
    std::vector<std::uint8_t> continues;    // per block: continues the line of the block before
    std::vector<std::int32_t> rows;         // per block: rows at the plan's wrap column
    std::vector<std::uint32_t> separators;  // per block: kLineSeparator units in it
};
EditorBlocks editorBlocks(const MemoLines& lines, const BlockPlan& plan);
EditorBlocks editorBlocksFromText(std::u16string_view text, const BlockPlan& plan);

// One block as the memo's lines see it.
struct BlockShape {
    bool continues = false;        // the block goes on with the line of the block before
    std::uint32_t separators = 0;  // kLineSeparator units in it
};
BlockShape shapeOf(std::u16string_view blockText, bool continues);

// What an edit did to the memo's lines: of the `linesBefore` lines the
// editor held, [first, first + removed) were replaced by `lines`.
struct LineEdit {
    std::size_t first = 0;
    std::size_t removed = 0;
    std::size_t linesBefore = 0;
    std::vector<std::u16string> lines;
};

// The memo lines the editor's blocks hold, block by block, kept in step with
// every change of the blocks. An editor always has a block; an empty editor
// has one empty block, which counts as one (empty) line here.
class BlockLines {
public:
    BlockLines();
    void assign(std::vector<BlockShape> shapes);

    std::size_t blocks() const { return shapes_.size(); }
    std::size_t lines() const;
    // The line in which a block begins.
    std::size_t lineOfBlock(std::size_t block) const;
    bool continues(std::size_t block) const { return block < shapes_.size() && shapes_[block].continues; }

    // Blocks [first, first + removed) were replaced by blocks with the given
    // texts and continuation marks. The range must hold whole lines: its
    // first block begins a line (or is the first block), and the block after
    // it, if any, does too. The answer is the same edit in lines; false when
    // the range lies outside the blocks.
    bool replace(std::size_t first, std::size_t removed, std::span<const std::u16string_view> texts,
                 std::span<const std::uint8_t> continues, LineEdit& edit);

private:
    void settle(std::size_t upTo) const;

    std::vector<BlockShape> shapes_;
    // firstLine_[b] for b < valid_ is the line block b begins in.
    mutable std::vector<std::size_t> firstLine_;
    mutable std::size_t valid_ = 0;
};

// The memo lines of blocks given whole: pieces joined to their lines,
// separators ending lines.
std::vector<std::u16string> linesOfBlocks(std::span<const std::u16string_view> texts,
                                          std::span<const std::uint8_t> continues);

}  // namespace bq::memoview
