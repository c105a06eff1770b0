#include <gtest/gtest.h>

#include "model/document.h"
#include "outline/treefit.h"

namespace bq {
namespace {

// r1 (expanded: a, b (collapsed: b1, b2)), r2, r3 (collapsed: c)
struct FitFixture : ::testing::Test {
    TreeView tree;
    TreeNode *r1, *a, *b, *r2, *r3;
    void SetUp() override
    {
        r1 = tree.Add(nullptr, "r1");
        a = tree.AddChild(r1, "a");
        b = tree.AddChild(r1, "bb");
        tree.AddChild(b, "b1");
        tree.AddChild(b, "b2-long-caption");
        r2 = tree.Add(nullptr, "r2");
        r3 = tree.Add(nullptr, "r3");
        tree.AddChild(r3, "c");
        r1->setExpanded(true);
    }
    // Right edge grows with depth and caption length, as a painted row would.
    static int right(const TreeNode& n, int level)
    {
        EXPECT_EQ(level, n.level());
        return 18 * (level + 1) + 10 * static_cast<int>(n.text().size());
    }
};

TEST_F(FitFixture, OnlyVisibleMemosCount)
{
    VisibleExtent e = visibleExtent(tree, right);
    EXPECT_EQ(e.count, 5);  // r1 a bb r2 r3
    EXPECT_EQ(e.maxRight, right(*b, 1));
    b->setExpanded(true);
    e = visibleExtent(tree, right);
    EXPECT_EQ(e.count, 7);
    EXPECT_EQ(e.maxRight, right(*b->getLastChild(), 2));
    r1->setExpanded(false);  // hides b's children again, whatever b's state
    EXPECT_EQ(visibleExtent(tree, right).count, 3);
}

TEST_F(FitFixture, FiguresForNoteTreeAndMemoPad)
{
    const VisibleExtent e = visibleExtent(tree, right);
    EXPECT_EQ(fitTree(e, 16, false), (TreeFit{false, 96, e.maxRight + 10, 96, e.maxRight + 30}));
    EXPECT_EQ(fitTree(e, 16, true), (TreeFit{false, 96, e.maxRight + 10, 112, e.maxRight + 30}));
    TreeView empty;
    const TreeFit none = fitTree(visibleExtent(empty, right), 16, false);
    EXPECT_TRUE(none.empty);
    EXPECT_EQ(none.treeHeight, 0);
    EXPECT_EQ(none.verticalRange, 1);
}

TEST(TreeFit, DeepBranchWalkNeedsNoRecursion)
{
    TreeView tree;
    TreeNode* n = tree.Add(nullptr, "0");
    for (int i = 0; i < 200000; ++i) {
        n->setExpanded(false);
        n = tree.AddChild(n, "x");
    }
    for (TreeNode* p = n->parent(); p; p = p->parent()) p->setExpanded(true);
    EXPECT_EQ(visibleExtent(tree, [](const TreeNode&, int) { return 1; }).count, 200001);
}

TEST(TreeFit, ScrollIntoView)
{
    struct Case {
        const char* what;
        PixelRect caption;
        ScrollPosition before;
        ScrollPosition after;
    };
    // Client area 200 x 100.
    const Case cases[] = {
        {"already visible", {50, 20, 120, 36}, {0, 0}, {0, 0}},
        {"below: bottom edge touches the bottom", {50, 150, 120, 166}, {0, 0}, {0, 66}},
        {"above: top edge at the top", {50, 10, 120, 26}, {0, 40}, {0, 10}},
        {"left edge less than 34 px in", {60, 20, 100, 36}, {30, 0}, {24, 0}},
        {"left edge exactly 34 px in stays", {64, 20, 100, 36}, {30, 0}, {30, 0}},
        {"right edge beyond the client", {100, 20, 260, 36}, {0, 0}, {65, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scrollIntoView(c.caption, c.before, 200, 100), c.after);
    }
}

TEST(TreeFit, DragThresholdAndEditorTag)
{
    EXPECT_FALSE(memoDragStarts(6, 0));
    EXPECT_FALSE(memoDragStarts(-6, 6));
    EXPECT_TRUE(memoDragStarts(7, 0));
    EXPECT_TRUE(memoDragStarts(0, -7));
    for (int index : {0, 1, 99999, 250000}) {
        EXPECT_LT(captionEditorTag(index), 0);
        EXPECT_EQ(captionEditorIndex(captionEditorTag(index)), index);
    }
}

}  // namespace
}  // namespace bq
