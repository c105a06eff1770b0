// A memo's lines and the memory of its tree.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/notefile.h"
#include "model/cp932.h"
#include "model/document.h"
#include "model/memoarena.h"
#include "model/memolines.h"
#include "model/tree.h"

using namespace std::string_literals;

namespace bq {
namespace {

std::vector<std::string> linesOf(const MemoLines& m) { return {m.begin(), m.end()}; }

// ------------------------------------------------------------- the lines

// A line holding line breaks becomes the lines a note file would read back
// from it, so saving never changes a memo behind the user's back.
struct PushCase {
    const char* name;
    std::string given;
    std::vector<std::string> lines;
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class MemoLinesPush : public testing::TestWithParam<PushCase> {};

TEST_P(MemoLinesPush, SplitsAtEveryBreakAndKeepsOtherBytes) {
    const PushCase& c = GetParam();
    MemoLines m{"before"};
    m.push_back(c.given);
    std::vector<std::string> want{"before"};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(linesOf(m), want);
    EXPECT_EQ(m.bytes(), cp932::joinLinesCrLf(want));
    EXPECT_EQ(m.byteSize(), m.bytes().size());

    // Saved and read back, the memo is what it was.
    Document doc;
    TreeNode* n = newMemo(doc.note(0).tree.Add(nullptr, "memo"));
    n->data()->FText = m;
    Document back;
    int tabcount = 0;
    ASSERT_TRUE(LoadTreeviewFromBytes(back, tabcount, nullptr, BuildNoteFile(doc), false).ok());
    EXPECT_EQ(back.note(0).tree.item(0)->data()->FText, m);
}

INSTANTIATE_TEST_SUITE_P(MemoLines, MemoLinesPush,
                         testing::Values(PushCase{"plain", "a", {"a"}}, PushCase{"empty", "", {""}},
                                         PushCase{"crlf_inside", "a\r\nb", {"a", "b"}},
                                         PushCase{"mixed_breaks", "a\nb\rc", {"a", "b", "c"}},
                                         PushCase{"final_lf", "a\n", {"a", ""}},
                                         PushCase{"only_crlf", "\r\n", {"", ""}},
                                         PushCase{"cr_then_crlf", "a\r\r\nb", {"a", "", "b"}},
                                         PushCase{"lf_then_cr", "a\n\rb", {"a", "", "b"}},
                                         PushCase{"cp932_before_break", "\x82\xa0\n\x83\x5c", {"\x82\xa0", "\x83\x5c"}},
                                         PushCase{"tab_and_high_bytes", "\t\x0e\x0f\xff x", {"\t\x0e\x0f\xff x"}}),
                         [](const testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// A file's content splits exactly as the codec's line rules say.
TEST(MemoLines, TextSplitsLikeTheCodec) {
    const std::string contents[] = {
        "",
        "a",
        "a\n",
        "a\r\n",
        "a\r",
        "a\r\n\r\n",
        "\n",
        "\r\n",
        "\r",
        "\n\n",
        "\n\r",
        "\r\r\n",
        "a\rb\nc\r\nd",
        "a\n\nb",
        "a\0b\nc"s,
        "\0abc\n"s,
        "a\n\0b"s,
        "a\r\0\nb"s,
        "0123456789abcdef\r\n0123456\r89abcdef\n",
        std::string(1000, 'x') + "\r\n" + std::string(3, 'y'),
    };
    for (const std::string& content : contents) {
        MemoLines m{"old", "lines"};
        m.assignText(content);
        EXPECT_EQ(m, cp932::splitLines(content)) << testing::PrintToString(content);
        EXPECT_EQ(m.bytes(), cp932::joinLinesCrLf(cp932::splitLines(content)));
    }
}

// The block-at-a-time search for a break, at every position within and
// across blocks of 16 and 8 bytes and in the tail, among bytes that look like
// breaks to a careless test.
TEST(MemoLines, LineBreakFoundWherePlaced) {
    const std::string filler = "\x0e\x0f\t\x0b\x0c\x8d\x8a\xff\x80 a\x1f\x7f";
    for (char brk : {'\r', '\n'})
        for (std::size_t at = 0; at < 45; ++at) {
            std::string s;
            for (std::size_t i = 0; i < 45; ++i) s += filler[i % filler.size()];
            s[at] = brk;
            for (std::size_t from = 0; from <= at; ++from)
                ASSERT_EQ(cp932::findLineBreak(s, from), at) << "break at " << at << " from " << from;
            EXPECT_EQ(cp932::findLineBreak(s, at + 1), s.size());
        }
    EXPECT_EQ(cp932::findLineBreak("", 0), 0u);
}

TEST(MemoLines, ReadsLikeAListOfLines) {
    MemoLines m;
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.bytes(), "");
    m = {"one", "", "\x82\xa0"};
    EXPECT_EQ(m.size(), 3u);
    EXPECT_EQ(m.front(), "one");
    EXPECT_EQ(m[1], "");
    EXPECT_EQ(m.back(), "\x82\xa0");
    EXPECT_EQ(m, (std::vector<std::string>{"one", "", "\x82\xa0"}));
    EXPECT_NE(m, (std::vector<std::string>{"one", ""}));
    EXPECT_EQ(m, (MemoLines{"one", "", "\x82\xa0"}));
    MemoLines repeated;
    repeated.assign(3, "ab");
    EXPECT_EQ(repeated, (MemoLines{"ab", "ab", "ab"}));
    EXPECT_NE(m, (MemoLines{"one", "\x82\xa0", ""}));
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.byteSize(), 0u);
}

// Growing one line at a time, and appending a line of the memo itself
// while it has to grow, keeps every line.
TEST(MemoLines, GrowsWithoutLosingLines) {
    MemoLines m;
    std::vector<std::string> want;
    for (int i = 0; i < 5000; ++i) {
        const std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), '-');
        m.push_back(line);
        want.push_back(line);
    }
    EXPECT_EQ(linesOf(m), want);
    EXPECT_EQ(m.bytes(), cp932::joinLinesCrLf(want));

    MemoLines full{"alpha", "beta"};  // made to measure: the next line must grow it
    full.push_back(full[0]);
    full.push_back(full[3 - 1]);
    EXPECT_EQ(full, (MemoLines{"alpha", "beta", "alpha", "alpha"}));
}

// The lines of a memo copied or moved out of it are the copy's own, and
// outlive the tree; lines given to a memo move into its tree.
TEST(MemoLines, CopiesOutliveTheirTree) {
    MemoLines copied, moved;
    {
        TreeView tv;
        TreeNode* n = newMemo(tv.Add(nullptr, "m"));
        n->data()->FText = {"kept", "after", "the tree"};
        EXPECT_NE(n->data()->FText.resource(), std::pmr::get_default_resource());
        copied = n->data()->FText;
        moved = std::move(n->data()->FText);
        MemoLines standalone{"given"};
        n->data()->FText = std::move(standalone);
        EXPECT_EQ(n->data()->FText, (MemoLines{"given"}));
        tv.Clear();
    }
    EXPECT_EQ(copied, (MemoLines{"kept", "after", "the tree"}));
    EXPECT_EQ(moved, copied);
    EXPECT_EQ(moved.resource(), std::pmr::get_default_resource());
}

// Replacing a range of lines leaves the lines and bytes a list splice
// would, whether the buffer has room (the later lines move within it), must
// grow, or belongs to a tree.
struct ReplaceCase {
    const char* name;
    std::vector<std::string> before;
    std::size_t first, count;
    std::vector<std::string> given;
    std::vector<std::string> want;
};
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class MemoLinesReplace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(MemoLinesReplace, GivesWhatASpliceOfTheLinesGives) {
    const ReplaceCase& c = GetParam();
    TreeView tv;
    TreeNode* memo = newMemo(tv.Add(nullptr, "m"));
    MemoLines measured, roomy;
    MemoLines& inTree = memo->data()->FText;
    for (MemoLines* m : {&measured, &roomy, &inTree}) *m = c.before;
    roomy.reserve(64, 4096);
    for (auto [m, how] : {std::pair{&measured, "made to measure"}, {&roomy, "with room"}, {&inTree, "in a tree"}}) {
        m->replace(c.first, c.count, c.given);
        EXPECT_EQ(linesOf(*m), c.want) << how;
        EXPECT_EQ(m->bytes(), cp932::joinLinesCrLf(c.want)) << how;
        EXPECT_EQ(m->byteSize(), m->bytes().size()) << how;
        // Later edits build on the moved offsets.
        m->push_back("end");
        EXPECT_EQ(m->back(), "end") << how;
        EXPECT_EQ(m->size(), c.want.size() + 1) << how;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MemoLines, MemoLinesReplace,
    testing::Values(
        ReplaceCase{"first_line", {"one", "two", "three"}, 0, 1, {"ONE!"}, {"ONE!", "two", "three"}},
        ReplaceCase{"last_line", {"one", "two", "three"}, 2, 1, {"3"}, {"one", "two", "3"}},
        ReplaceCase{"middle_grows",
                    {"one", "two", "three"},
                    1,
                    1,
                    {std::string(300, 'm')},
                    {"one", std::string(300, 'm'), "three"}},
        ReplaceCase{"middle_shrinks", {"one", "a longer second line", "three"}, 1, 1, {""}, {"one", "", "three"}},
        ReplaceCase{"removing_lines", {"one", "two", "three", "four"}, 1, 2, {}, {"one", "four"}},
        ReplaceCase{"removing_all", {"one", "two"}, 0, 2, {}, {}},
        ReplaceCase{"adding_lines", {"one", "two"}, 1, 0, {"new a", "new b", ""}, {"one", "new a", "new b", "", "two"}},
        ReplaceCase{"appending", {"one"}, 1, 0, {"two"}, {"one", "two"}},
        ReplaceCase{"empty_memo", {}, 0, 0, {"first", "second"}, {"first", "second"}},
        ReplaceCase{"nothing_for_nothing", {}, 0, 0, {}, {}},
        ReplaceCase{"breaks_split", {"one", "two"}, 0, 1, {"a\r\nb\nc"}, {"a", "b", "c", "two"}},
        ReplaceCase{"invalid_cp932_kept",
                    {"\x81", "x", "\xff\x80\xa0"},
                    1,
                    1,
                    {"\x82", "\xfd\xfe"},
                    {"\x81", "\x82", "\xfd\xfe", "\xff\x80\xa0"}},
        ReplaceCase{"nul_kept", {"a", "b"}, 1, 1, {"x\0y"s}, {"a", "x\0y"s}}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

// Lines given from the memo itself survive the move of the lines behind
// them; a range outside the lines changes nothing.
TEST(MemoLines, ReplaceTakesItsOwnLinesAndRefusesBadRanges) {
    MemoLines m{"alpha", "beta", "gamma"};
    m.reserve(16, 1024);
    m.replace(0, 1, {m[2], m[1], m[0]});
    EXPECT_EQ(m, (MemoLines{"gamma", "beta", "alpha", "beta", "gamma"}));
    MemoLines full{"alpha", "beta"};  // made to measure: must grow
    full.replace(0, 0, {full[1], full[0], full[1]});
    EXPECT_EQ(full, (MemoLines{"beta", "alpha", "beta", "alpha", "beta"}));

    MemoLines kept{"a", "b"};
    EXPECT_THROW(kept.replace(3, 0, {"x"}), std::out_of_range);
    EXPECT_THROW(kept.replace(1, 2, {"x"}), std::out_of_range);
    EXPECT_EQ(kept, (MemoLines{"a", "b"}));
}

// Many edits in a row, growing and shrinking, in a tree's memory, against
// the same edits on a list of lines.
TEST(MemoLines, ReplaceAgreesWithAListOverManyEdits) {
    std::mt19937 rng(29);
    TreeView tv;
    TreeNode* memo = newMemo(tv.Add(nullptr, "m"));
    MemoLines& m = memo->data()->FText;
    std::vector<std::string> want;
    for (int step = 0; step < 3000; ++step) {
        const std::size_t first = rng() % (want.size() + 1);
        const std::size_t count = std::min<std::size_t>(want.size() - first, rng() % 4);
        std::vector<std::string> given(rng() % (step % 500 < 250 ? 5 : 3));
        for (auto& g : given) g = std::string(rng() % 90, static_cast<char>('a' + rng() % 26)) + "\x82\xa0";
        m.replace(first, count, given);
        want.erase(want.begin() + static_cast<std::ptrdiff_t>(first),
                   want.begin() + static_cast<std::ptrdiff_t>(first + count));
        want.insert(want.begin() + static_cast<std::ptrdiff_t>(first), given.begin(), given.end());
        ASSERT_EQ(m.size(), want.size()) << step;
        if (step % 50 == 0) {
            ASSERT_EQ(m.bytes(), cp932::joinLinesCrLf(want)) << step;
        }
    }
    EXPECT_EQ(linesOf(m), want);
}

// ------------------------------------------------------------- the memory

// Pieces of every size class, and of the large ones, never overlap: each
// is filled with its own byte, some are freed and taken again, and every
// live piece still holds what was written into it.
TEST(MemoArena, PiecesNeverOverlap) {
    MemoArena arena;
    std::mt19937 rng(5);
    struct Piece {
        char* p;
        std::size_t size;
        char fill;
    };
    std::vector<Piece> live;
    auto take = [&](std::size_t size) {
        auto* p = static_cast<char*>(arena.allocate(size, 8));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
        const char fill = static_cast<char>(rng());
        std::memset(p, fill, size);
        live.push_back({p, size, fill});
    };
    auto size = [&] {
        const int kind = static_cast<int>(rng() % 40);
        if (kind == 0) return 60000 + rng() % 20000;  // around the largest pooled size
        if (kind < 5) return 1 + rng() % 5000;
        return 1 + rng() % 600;
    };
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 3000; ++i) take(size());
        std::shuffle(live.begin(), live.end(), rng);
        for (std::size_t i = 0; i < live.size() / 2; ++i) arena.deallocate(live[i].p, live[i].size, 8);
        live.erase(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(live.size() / 2));
    }
    for (const Piece& piece : live)
        ASSERT_EQ(std::string_view(piece.p, piece.size), std::string(piece.size, piece.fill))
            << "a piece of " << piece.size << " bytes was overwritten";
}

// Editing a memo over and over reuses what each edit gives up, and a text
// too large for the shared blocks goes back to the system as soon as the
// memo no longer holds it.
TEST(MemoArena, EditsDoNotGrowTheTree) {
    TreeView tv;
    TreeNode* n = newMemo(tv.Add(nullptr, "m"));
    n->data()->FText = {"first"};
    const std::size_t start = tv.memoryHeld();
    for (int i = 0; i < 20000; ++i) n->data()->FText = {std::string(static_cast<std::size_t>(i % 300), 'x'), "tail"};
    EXPECT_EQ(tv.memoryHeld(), start);

    n->data()->FText = {std::string(200000, 'y')};
    EXPECT_GT(tv.memoryHeld(), start + 200000);
    n->data()->FText = {"small again"};
    EXPECT_EQ(tv.memoryHeld(), start);
}

// Emptying a large document (New) gives its trees' memory back to the
// system, not to a pool the process keeps.
TEST(MemoArena, NewGivesTheDocumentsMemoryBack) {
    Document doc;
    int tabcount = 0;
    Note& second = doc.addNote("second", tabcount);
    auto fill = [](TreeView& tv) {
        TreeNode* parent = nullptr;
        for (int i = 0; i < 20000; ++i) {
            TreeNode* n =
                newMemo(i % 10 == 0 ? tv.Add(nullptr, "memo " + std::to_string(i)) : tv.AddChild(parent, "child"));
            if (i % 10 == 0) parent = n;
            n->data()->FText = {"a line of some length in the memo", "and a second one"};
        }
    };
    fill(doc.note(0).tree);
    fill(second.tree);
    auto held = [&] {
        std::size_t sum = 0;
        for (int i = 0; i < doc.noteCount(); ++i) sum += doc.note(i).tree.memoryHeld();
        return sum;
    };
    EXPECT_GT(held(), std::size_t(4) << 20);
    doc.resetToOneNote();
    EXPECT_EQ(doc.noteCount(), 1);
    EXPECT_LE(held(), std::size_t(64) << 10);  // the first block of an empty tree at most

    // Deleting memos keeps their memory for the next ones instead.
    fill(doc.note(0).tree);
    const std::size_t full = held();
    TreeView& tv = doc.note(0).tree;
    while (!tv.empty()) tv.Delete(tv.root(tv.rootCount() - 1));
    fill(doc.note(0).tree);
    EXPECT_EQ(held(), full);
}

}  // namespace
}  // namespace bq
