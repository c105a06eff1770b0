// How the memo view's editor lays a memo into its blocks: every memo comes
// back line for line, pieces of long lines end where rows end, rows are
// counted as the editor lays them out, and edits of blocks come back as
// edits of lines.
#include <gtest/gtest.h>

#include <random>

#include "memoview/editorblocks.h"
#include "memoview/memotext.h"
#include "model/cp932.h"
#include "model/document.h"

namespace bq::memoview {
namespace {

// Splits text at each `at` into views of text itself, so text must outlive them; the result always
// has one more piece than there are separators, e.g. "a\nb\n" gives "a", "b" and "", and an empty
// text gives one empty piece.
std::vector<std::u16string_view> split(std::u16string_view text, char16_t at) {
    std::vector<std::u16string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t e = text.find(at, start);
        out.push_back(text.substr(start, e == std::u16string_view::npos ? std::u16string_view::npos : e - start));
        if (e == std::u16string_view::npos) return out;
        start = e + 1;
    }
}

// Turns each UTF-16 line into CP932 bytes, so lines rebuilt from blocks can be compared with memos
// given as bytes.
std::vector<std::string> encode(const std::vector<std::u16string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(cp932::fromUtf16(l));
    return out;
}

TEST(EditorBlocks, RowsFollowTheColumnTheSpacesAndTheJapaneseRules) {
    struct Case {
        const char* what;
        std::u16string line;
        int wrap;
        std::vector<std::u16string> rows;
    } cases[] = {
        {"empty", u"", 10, {u""}},
        {"exactly full", u"0123456789", 10, {u"0123456789"}},
        {"single-byte text wraps anywhere", u"0123456789abc", 10, {u"0123456789", u"abc"}},
        {"double-byte characters take two columns", u"漢字漢字漢字", 10, {u"漢字漢字漢", u"字"}},
        {"half-width katakana take one", u"ｱｲｳｴｵｶｷｸｹｺｻ", 10, {u"ｱｲｳｴｵｶｷｸｹｺ", u"ｻ"}},
        {"spaces at a row's end hang over it", u"0123456789   abc", 10, {u"0123456789   ", u"abc"}},
        {"ideographic spaces too", u"abcdefghij　　x", 10, {u"abcdefghij　　", u"x"}},
        {"tabs reach the next even column", u"\t\tab\tcdefghij", 10, {u"\t\tab\tcd", u"efghij"}},
        {"a character that may not begin a row", u"漢字漢字漢。あ", 10, {u"漢字漢字", u"漢。あ"}},
        {"a character that may not end a row", u"漢字漢字「漢」", 10, {u"漢字漢字", u"「漢」"}},
        {"a character wider than the column", u"漢漢", 1, {u"漢", u"漢"}},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> rows;
        // Walks the line row by row from each row's start; rowEnd must move past s, or the loop
        // would never end.
        for (std::size_t s = 0; s < c.line.size();) {
            const std::size_t e = rowEnd(c.line, s, c.wrap);
            ASSERT_GT(e, s) << c.what;
            rows.emplace_back(c.line.substr(s, e - s));
            s = e;
        }
        // An empty line never enters the loop, yet the editor still shows one empty row for it.
        if (rows.empty()) rows.emplace_back();
        EXPECT_EQ(rows, c.rows) << c.what;
        // The row count must agree with the number of pieces rowEnd cut.
        EXPECT_EQ(rowsOfLine(c.line, c.wrap), static_cast<int>(c.rows.size())) << c.what;
    }
    // A block's lines each begin a row; a separator at its end leaves an
    // empty row after it.
    EXPECT_EQ(rowsOfBlock(u"0123456789abc\u2028x", 10), 3);
    // "ab" fills one row and the separator after it leaves a second, empty one: 2.
    EXPECT_EQ(rowsOfBlock(u"ab\u2028", 10), 2);
    EXPECT_EQ(rowsOfBlock(u"", 10), 1);
}

// One line of n characters cycling through 0 to f, e.g. n = 18 gives "0123456789abcdef01",
// returned as a vector so it can serve as a whole memo.
std::vector<std::string> hexLine(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "0123456789abcdef"[i % 16];
    return {s};
}

// Whatever the memo, its blocks hold its lines exactly, blocks stay short,
// a memo of many lines puts several in a block, and the rows counted for
// each block are those of its text.
TEST(EditorBlocks, MemosComeBackLineForLineFromShortBlocks) {
    std::vector<std::string> many;
    for (int i = 0; i < 1000; ++i) many.push_back("line " + std::to_string(i));
    // Empty lines, a 700-character line, a line of 300 single-byte characters and, below, a long
    // line of kanji with 。, a lead byte before a byte that cannot follow it and 1000 spaces
    // between two letters.
    std::vector<std::string> mixed{sj("短い行"), "", hexLine(700)[0], sj(std::string(300, 'x').c_str()), ""};
    std::string kanji;
    for (int i = 0; i < 400; ++i) kanji += sj("漢字。");
    mixed.push_back(kanji);
    mixed.push_back("\x81\x20 raw\xFD");
    mixed.push_back("a" + std::string(1000, ' ') + "b");
    struct Case {
        const char* what;
        std::vector<std::string> memo;
        BlockPlan plan;
        // With a piece size of 64, 5000 characters need 5000 / 64 = 78 full pieces plus one for
        // the remaining 8, hence 79.
        std::size_t maxBlocks;  // the blocks it may take
    } cases[] = {
        {"no lines", {}, {}, 1},
        {"one empty line", {""}, {}, 1},
        {"two empty lines", {"", ""}, {}, 2},
        {"a few lines keep a block each", {"a", sj("日本語"), ""}, {}, 3},
        {"many lines share blocks", many, {20, 256, 50}, 50},
        {"one long line in pieces", hexLine(5000), {16, 64, 50}, 5000 / 64 + 1},
        {"mixed", mixed, {16, 64, 4}, 80},
    };
    for (const Case& c : cases) {
        const MemoLines memo(c.memo);
        const EditorBlocks b = editorBlocks(memo, c.plan);
        // Blocks are separated by '\n' in the text; continues and rows must hold exactly one entry
        // per block.
        const std::vector<std::u16string_view> blocks = split(b.text, u'\n');
        ASSERT_EQ(blocks.size(), b.continues.size()) << c.what;
        ASSERT_EQ(blocks.size(), b.rows.size()) << c.what;
        EXPECT_LE(blocks.size(), c.maxBlocks) << c.what;
        // The first block can never continue a line before it.
        EXPECT_EQ(b.continues.front(), 0) << c.what;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // A piece may run past pieceChars to reach a row end, but never beyond twice it, e.g.
            // 128 characters for a piece size of 64.
            EXPECT_LE(blocks[i].size(), 2 * c.plan.pieceChars) << c.what << " block " << i;
            // The rows stored for a block must be the rows its own text lays out to.
            EXPECT_EQ(b.rows[i], rowsOfBlock(blocks[i], c.plan.wrapColumn)) << c.what << " block " << i;
        }
        // Blocks marked as continuing are joined to the line before them, giving the memo's lines
        // back.
        const std::vector<std::string> back = encode(linesOfBlocks(blocks, b.continues));
        if (c.memo.empty())
            EXPECT_EQ(back, std::vector<std::string>{""});  // an empty editor's one empty line
        else
            EXPECT_EQ(back, c.memo) << c.what;
    }
}

// Pieces end where the whole line's rows end, so the editor shows the line
// exactly as it would show it in one block.
TEST(EditorBlocks, PiecesOfALongLineEndWhereItsRowsEnd) {
    std::u16string kanji;
    // Punctuation that may not begin or end a row and spaces that hang over a row's end move the
    // row ends off the plain column count.
    for (int i = 0; i < 500; ++i) kanji += u"漢字。「あ」 x";
    for (const std::u16string& line : {std::u16string(5000, u'a'), kanji}) {
        for (int wrap : {7, 16, 80}) {
            // Wrap column first, then a piece size of 100, so both lines must be cut into many
            // pieces.
            BlockPlan plan{wrap, 100, 10};
            const EditorBlocks b = editorBlocksFromText(line, plan);
            const std::vector<std::u16string_view> blocks = split(b.text, u'\n');
            ASSERT_GT(blocks.size(), 2u);
            std::vector<std::size_t> rowEnds, pieceEnds;
            // Row ends of the whole line as offsets from its start, comparable with the piece ends
            // summed below.
            for (std::size_t s = 0; s < line.size();) rowEnds.push_back(s = rowEnd(line, s, wrap));
            std::size_t at = 0;
            int rows = 0;
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                // Each piece after the first continues the one line.
                EXPECT_EQ(b.continues[i], i > 0 ? 1 : 0);
                pieceEnds.push_back(at += blocks[i].size());
                rows += b.rows[i];
            }
            // Each piece must end exactly where a row of the whole line ends.
            for (std::size_t end : pieceEnds)
                EXPECT_NE(std::find(rowEnds.begin(), rowEnds.end(), end), rowEnds.end()) << wrap << " at " << end;
            // Cutting the line adds no rows: the blocks' rows sum to the whole line's.
            EXPECT_EQ(rows, rowsOfLine(line, wrap)) << wrap;
        }
    }
}

TEST(EditorBlocks, InsertedTextSplitsAtEveryKindOfLineEnd) {
    // CR LF, lone CR, LF, U+2029 and U+2028 each end a line, giving six lines.
    const EditorBlocks b = editorBlocksFromText(u"a\r\nb\rc\nd\u2029e\u2028f", {});
    EXPECT_EQ(encode(linesOfBlocks(split(b.text, u'\n'), b.continues)),
              (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    // A line end at the very end leaves an empty last line.
    const EditorBlocks end = editorBlocksFromText(u"x\n", {});
    EXPECT_EQ(encode(linesOfBlocks(split(end.text, u'\n'), end.continues)), (std::vector<std::string>{"x", ""}));
}

// Random edits of whole lines' blocks: the line edit BlockLines reports,
// applied to the lines, always gives the lines of all the blocks.
TEST(BlockLines, EditsOfBlocksComeBackAsEditsOfLines) {
    // A fixed seed makes every run take the same 3000 steps.
    std::mt19937 random(35);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // U+2028 in a piece ends a line inside a block, so one block may hold several lines.
    const std::u16string pieces[] = {u"", u"a", u"漢字", u"x\u2028y", u"\u2028", u"long piece"};
    struct Block {
        std::u16string text;
        std::uint8_t continues;
    };
    // Starts as an empty editor: one block and one empty line.
    std::vector<Block> blocks{{u"", 0}};
    BlockLines known;
    std::vector<std::u16string> lines{u""};
    for (int step = 0; step < 3000; ++step) {
        // A range of whole lines: from a line start up to one.
        std::size_t first = pick(blocks.size());
        while (first > 0 && blocks[first].continues) --first;
        // The range covers one to three blocks, clamped to the last block.
        std::size_t end = first + 1 + pick(3);
        if (end > blocks.size()) end = blocks.size();
        while (end < blocks.size() && blocks[end].continues) ++end;
        // The first added block never continues, so the replacement starts a line; each later one
        // continues with even odds.
        std::vector<Block> added(1 + pick(4));
        for (std::size_t i = 0; i < added.size(); ++i)
            added[i] = {pieces[pick(std::size(pieces))] + pieces[pick(std::size(pieces))],
                        static_cast<std::uint8_t>(i > 0 && pick(2))};
        blocks.erase(blocks.begin() + first, blocks.begin() + end);
        blocks.insert(blocks.begin() + first, added.begin(), added.end());

        std::vector<std::u16string_view> texts;
        std::vector<std::uint8_t> marks;
        for (const Block& b : added) {
            texts.push_back(b.text);
            marks.push_back(b.continues);
        }
        LineEdit edit;
        // The block range replaced and the new blocks go in; the edit of lines comes out.
        ASSERT_TRUE(known.replace(first, end - first, texts, marks, edit)) << step;
        // linesBefore must match the line count the edit applies to, so successive edits chain.
        ASSERT_EQ(edit.linesBefore, lines.size()) << step;
        ASSERT_LE(edit.first + edit.removed, lines.size()) << step;
        // The reported edit is applied to a line list kept apart from BlockLines.
        lines.erase(lines.begin() + edit.first, lines.begin() + edit.first + edit.removed);
        lines.insert(lines.begin() + edit.first, edit.lines.begin(), edit.lines.end());

        std::vector<std::u16string_view> all;
        std::vector<std::uint8_t> allMarks;
        for (const Block& b : blocks) {
            all.push_back(b.text);
            allMarks.push_back(b.continues);
        }
        // The edited lines must equal the lines rebuilt from all blocks from scratch.
        ASSERT_EQ(lines, linesOfBlocks(all, allMarks)) << step;
        ASSERT_EQ(known.lines(), lines.size()) << step;
        ASSERT_EQ(known.blocks(), blocks.size()) << step;
    }
    LineEdit edit;
    // A range that starts past the last block is refused.
    EXPECT_FALSE(known.replace(known.blocks(), 1, {}, {}, edit));
}

}  // namespace
}  // namespace bq::memoview
