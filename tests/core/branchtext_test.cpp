/*
 * Tests the text form of a memo branch: copying a memo or its whole branch as period-headed lines
 * with CRLF breaks, sorting clipboard text into kinds before a paste, pasting it in three places,
 * and cutting the selected branch. Trees are built with addMemo and checked through outline's
 * notation, in which a memo is written as name{body lines joined by |}(children) and siblings are
 * separated by commas. Each paste case builds a fresh TreeView, selects a memo, and calls paste
 * with readPasteText's result and a fixed Answer for the question the layered kind asks.
 */
#include "outline/branchtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/document.h"
#include "tests/core/memotree.h"

namespace bq::branch {
namespace {

using test::addMemo;
using test::outline;

// copyText writes only the memo itself. treeCopyText adds the memo's descendants with one more
// period per level and ends at the branch, so it leaves out D and E even though they come after A.
TEST(BranchTextTest, CopyWritesTheMemoAndCopyWithTheTreeStopsAtItsBranch) {
    TreeView tv;
    TreeNode* r = addMemo(tv, nullptr, "R");
    TreeNode* a = addMemo(tv, r, "A", {"x", "y"});
    TreeNode* b = addMemo(tv, a, "B", {"b"});
    addMemo(tv, b, "C");
    addMemo(tv, nullptr, "D", {"d"});   // after A's branch, shallower, while A is the last child
    TreeNode* e = addMemo(tv, r, "E");  // added after D: A is no longer the last child
    EXPECT_EQ(copyText(*a), ".A\r\nx\r\ny\r\n");
    EXPECT_EQ(copyText(*e), ".E\r\n");
    EXPECT_EQ(treeCopyText(*a), ".A\r\nx\r\ny\r\n..B\r\nb\r\n...C\r\n");
    // With E gone, A is again R's last child and D is the next node after A's branch; the copy
    // must still stop before D.
    tv.Delete(e);
    EXPECT_EQ(treeCopyText(*a), ".A\r\nx\r\ny\r\n..B\r\nb\r\n...C\r\n");
    // Depth is counted from the copied memo, so B gets one period and C gets two.
    EXPECT_EQ(treeCopyText(*b), ".B\r\nb\r\n..C\r\n");
}

TEST(BranchTextTest, ClassificationCountsHeadingsFromTheTop) {
    const struct {
        const char* text;
        Kind kind;
    } cases[] = {
        {"", Kind::Plain},
        {"a\r\nb", Kind::Plain},
        {"a\r\n.b\r\n.c", Kind::Plain},  // the second line, not the first, is a heading
        {"\r\n.b\r\n.c", Kind::Plain},   // an empty first line is not a heading
        {".A", Kind::SingleHeading},
        {".A\r\nx\r\n\r\ny", Kind::SingleHeading},
        {"...A\rx", Kind::SingleHeading},
        {".A\n..B", Kind::Layered},
        {".A\r\nx\r\n\r\n.B", Kind::Layered},
        {" .A\r\n.B", Kind::Plain},
    };
    // A text is Plain unless its first line starts with a period. It is SingleHeading when no
    // later line starts with one, and Layered otherwise; blank lines between headings make no
    // difference.
    for (const auto& c : cases) EXPECT_EQ(readPasteText(c.text).kind, c.kind) << c.text;
    // CR, LF and CRLF each end a line, an empty line in the middle is kept, and a final break adds
    // no empty line, which gives five lines here.
    const PasteText text = readPasteText("a\rb\nc\r\n\r\nd\r\n");
    EXPECT_EQ(text.lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
    // Only the layered kind asks how to paste.
    EXPECT_FALSE(text.needsQuestion());
    EXPECT_TRUE(readPasteText(".A\r\n.B").needsQuestion());
}

// S{s}(K),T with S selected; each case pastes once.
TEST(BranchTextTest, PasteCommandsPlaceTheText) {
    // AtEnd appends to S's text, NewMemo adds a top-level memo after T, and Child adds a last
    // child of S. A single heading loses one period, so '..A' becomes '.A'. Answering No pastes a
    // layered text as lines with every leading period removed from its headings. Yes builds memos
    // whose body runs to the next heading, and a jump of several levels goes one level down.
    // Cancel and an empty text leave the tree as it was.
    const struct {
        const char* name;
        PasteCommand command;
        const char* text;
        Answer answer;
        const char* tree;
    } cases[] = {
        {"at end, plain", PasteCommand::AtEnd, "x\r\n.y\r\n", Answer::Yes, "S{s|x|.y}(K),T"},
        {"at end, single heading", PasteCommand::AtEnd, ".A\r\nb\r\n", Answer::Yes, "S{s|A|b}(K),T"},
        {"at end, layered, No", PasteCommand::AtEnd, ".A\r\nb\r\n..C\r\n\r\n...D", Answer::No, "S{s|A|b|C||D}(K),T"},
        {"at end, layered, Yes", PasteCommand::AtEnd, ".A\r\nb\r\n...C\r\nc", Answer::Yes, "S{s}(K),T,A{b}(C{c})"},
        {"at end, layered, Cancel", PasteCommand::AtEnd, ".A\r\n..B", Answer::Cancel, "S{s}(K),T"},
        {"new memo, plain", PasteCommand::NewMemo, "first\r\nsecond", Answer::Yes, "S{s}(K),T,first{first|second}"},
        {"new memo, empty first line", PasteCommand::NewMemo, "\r\nabc", Answer::Yes, "S{s}(K),T,{|abc}"},
        {"new memo, single heading", PasteCommand::NewMemo, ".A\r\nb", Answer::Yes, "S{s}(K),T,A{A|b}"},
        {"new memo, layered, No", PasteCommand::NewMemo, ".A\r\nb\r\n..C\r\nc", Answer::No, "S{s}(K),T,A{A|b|C|c}"},
        {"new memo, layered, Yes", PasteCommand::NewMemo, ".A\r\n..B\r\n.C\r\n", Answer::Yes, "S{s}(K),T,A(B),C"},
        {"child, plain", PasteCommand::Child, "x", Answer::Yes, "S{s}(K,x{x}),T"},
        {"child, single heading", PasteCommand::Child, "..A\r\nb", Answer::Yes, "S{s}(K,.A{.A|b}),T"},
        {"child, layered, No", PasteCommand::Child, ".A\r\nb\r\n..C\r\nc", Answer::No, "S{s}(K,A{A|b|C|c}),T"},
        {"child, layered, Yes", PasteCommand::Child, ".A\r\nb\r\n...C\r\nc", Answer::Yes, "S{s}(K,A{b}(C{c})),T"},
        {"child, layered, Cancel", PasteCommand::Child, ".A\r\n..B", Answer::Cancel, "S{s}(K),T"},
        {"nothing on the clipboard", PasteCommand::NewMemo, "", Answer::Yes, "S{s}(K),T"},
    };
    for (const auto& c : cases) {
        TreeView tv;
        TreeNode* s = addMemo(tv, nullptr, "S", {"s"});
        addMemo(tv, s, "K");
        addMemo(tv, nullptr, "T");
        tv.Select(s);
        // Every case starts from 'S{s}(K),T', so each paste is judged on its own.
        const Outcome out = paste(tv, c.command, readPasteText(c.text), c.answer);
        EXPECT_EQ(outline(tv), c.tree) << c.name;
        // Any change to the tree must be reported as modified, and a Cancel or an empty text must
        // be reported as unmodified.
        const bool changed = outline(tv) != "S{s}(K),T";
        EXPECT_EQ(out.modified, changed) << c.name;
        // An editor reload is asked for only when S's own text grew, which means an AtEnd paste
        // that created no memo. A created memo asks for the tree to be refitted instead.
        EXPECT_EQ(out.reloadEditor1, changed && c.command == PasteCommand::AtEnd && !out.created) << c.name;
        EXPECT_EQ(out.refitTree, out.created != nullptr) << c.name;
        // Pasting never expands the selected memo, even when the memo gains a child.
        EXPECT_FALSE(s->expanded()) << c.name;
    }
}

TEST(BranchTextTest, CopiedBranchPastesBackWithItsShape) {
    TreeView tv;
    TreeNode* a = addMemo(tv, nullptr, "A", {"a1", "", " .not a heading"});
    TreeNode* b = addMemo(tv, a, "B");
    addMemo(tv, b, "C", {"c"});
    addMemo(tv, a, "D", {"d"});
    TreeNode* target = addMemo(tv, nullptr, "Z");
    // The copy keeps the empty body line, and it keeps the line whose period follows a space as
    // body text rather than as a heading.
    const std::string copied = treeCopyText(*a);
    tv.Select(target);
    // Pasting with Yes as a child of Z puts a copy of the whole branch under Z, and the original A
    // stays where it was.
    paste(tv, PasteCommand::Child, readPasteText(copied), Answer::Yes);
    const std::string branch = "A{a1|| .not a heading}(B(C{c}),D{d})";
    EXPECT_EQ(outline(tv), branch + ",Z(" + branch + ")");
}

TEST(BranchTextTest, CutRemovesExactlyTheBranch) {
    TreeView tv;
    TreeNode* a = addMemo(tv, nullptr, "A");
    TreeNode* b = addMemo(tv, a, "B", {"b"});
    addMemo(tv, b, "C");
    addMemo(tv, a, "D");
    tv.Select(b);
    Outcome out;
    // treeCut returns the same text treeCopyText would, and it removes B with its child C while
    // A's other child stays.
    EXPECT_EQ(treeCut(tv, out), ".B\r\nb\r\n..C\r\n");
    EXPECT_EQ(outline(tv), "A(D)");
    EXPECT_TRUE(out.modified);
    Outcome none;
    // With nothing selected, the cut gives an empty string and leaves the Outcome unmodified.
    tv.Select(nullptr);
    EXPECT_EQ(treeCut(tv, none), "");
    EXPECT_FALSE(none.modified);
}

TEST(BranchTextTest, HeadingsDeeperThanTheTableStayAtTheDeepestDepth) {
    // S at depth 499 and, past the table, at depth 600: the first heading
    // becomes S's child, every deeper one its sibling.
    for (const int depthOfS : {499, 600}) {
        TreeView tv;
        TreeNode* s = addMemo(tv, nullptr, "0");
        // Builds the chain 0, 1, …, depthOfS, so s sits depthOfS levels below the top memo.
        for (int d = 1; d <= depthOfS; ++d) s = addMemo(tv, s, std::to_string(d));
        tv.Select(s);
        // The third heading has 100000 periods, far more than any depth the chain reaches.
        paste(tv, PasteCommand::Child, readPasteText(".A\r\n..B\r\n" + std::string(100000, '.') + "C"), Answer::Yes);
        EXPECT_EQ(outline(s->getFirstChild()), "A,B,C") << depthOfS;
    }
}

}  // namespace
}  // namespace bq::branch
