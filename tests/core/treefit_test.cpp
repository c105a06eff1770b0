#include <gtest/gtest.h>

#include <vector>

#include "model/document.h"
#include "outline/treefit.h"

namespace bq {
namespace {

// r1 (expanded: a, b (collapsed: b1, b2)), r2, r3 (collapsed: c)
struct FitFixture : ::testing::Test {
    TreeView tree;
    TreeRows rows{tree, &rightOf};
    TreeNode *r1, *a, *b, *r2, *r3;
    void SetUp() override {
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
    static int right(const TreeNode& n, int level) {
        EXPECT_EQ(level, n.level());
        return 18 * (level + 1) + 10 * static_cast<int>(n.text().size());
    }
    static int rightOf(void*, const TreeNode& n, int level) { return right(n, level); }
};

TEST_F(FitFixture, OnlyVisibleMemosCount) {
    VisibleExtent e = rows.extent();
    EXPECT_EQ(e.count, 5);  // r1 a bb r2 r3
    EXPECT_EQ(e.maxRight, right(*b, 1));
    b->setExpanded(true);
    e = rows.extent();
    EXPECT_EQ(e.count, 7);
    EXPECT_EQ(e.maxRight, right(*b->getLastChild(), 2));
    r1->setExpanded(false);  // hides b's children again, whatever b's state
    EXPECT_EQ(rows.extent().count, 3);
    a->setExpanded(false);
    r1->setExpanded(true);
    a->setText("a caption longer than any other");
    EXPECT_EQ(rows.extent().maxRight, right(*a, 1));
}

TEST_F(FitFixture, FiguresForNoteTreeAndMemoPad) {
    const VisibleExtent e = rows.extent();
    EXPECT_EQ(fitTree(e, 16, false), (TreeFit{false, 96, e.maxRight + 10, 96, e.maxRight + 30}));
    EXPECT_EQ(fitTree(e, 16, true), (TreeFit{false, 96, e.maxRight + 10, 112, e.maxRight + 30}));
    TreeView empty;
    const TreeFit none = fitTree(TreeRows(empty, &rightOf).extent(), 16, false);
    EXPECT_TRUE(none.empty);
    EXPECT_EQ(none.treeHeight, 0);
    EXPECT_EQ(none.verticalRange, 1);
}

// A note tree scrolls once its range does not fit. The Memo Pad scrolls
// only once its memos do not fit: its extra row of range alone shows no bar.
TEST(TreeFit, AVerticalBarOnlyForWhatDoesNotFit) {
    const VisibleExtent three{3, 100};
    const TreeFit pad = fitTree(three, 16, true);    // rows 48, tree 64, range 80
    const TreeFit note = fitTree(three, 16, false);  // rows 48, tree 64, range 64
    const struct {
        const TreeFit& fit;
        bool memoPad;
        int client;
        bool bar;
    } cases[] = {
        {pad, true, 80, false}, {pad, true, 64, false},   {pad, true, 48, false},
        {pad, true, 47, true},  {note, false, 64, false}, {note, false, 63, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(needsVerticalBar(c.fit, 16, c.memoPad, c.client), c.bar) << c.memoPad << " client " << c.client;
}

TEST(TreeFit, DeepBranchWalkNeedsNoRecursion) {
    TreeView tree;
    TreeNode* n = tree.Add(nullptr, "0");
    for (int i = 0; i < 200000; ++i) {
        n->setExpanded(false);
        n = tree.AddChild(n, "x");
    }
    for (TreeNode* p = n->parent(); p; p = p->parent()) p->setExpanded(true);
    const TreeRows rows(tree);
    EXPECT_EQ(rows.extent().count, 200001);
    EXPECT_EQ(rows.level(200000), 200000);
    EXPECT_EQ(rows.rowOf(n), 200000);
}

// The rows follow every kind of change without being told.
TEST_F(FitFixture, RowsFollowTheTree) {
    auto shown = [&] {
        std::string s;
        for (int r = 0; r < rows.count(); ++r) s += std::string(rows.level(r), '.') + rows.node(r)->text() + ' ';
        return s;
    };
    EXPECT_EQ(shown(), "r1 .a .bb r2 r3 ");
    EXPECT_EQ(rows.rowOf(b), 2);
    EXPECT_EQ(rows.rowOf(b->getFirstChild()), -1);  // inside a collapsed branch

    b->setExpanded(true);
    EXPECT_EQ(shown(), "r1 .a .bb ..b1 ..b2-long-caption r2 r3 ");
    TreeNode* added = tree.Insert(r2, "new");
    EXPECT_EQ(rows.rowOf(added), 5);
    EXPECT_EQ(rows.rowOf(r3), 7);
    ASSERT_TRUE(tree.MoveTo(r3, r1, TNodeAttachMode::naAddChildFirst));
    EXPECT_EQ(shown(), "r1 .r3 .a .bb ..b1 ..b2-long-caption new r2 ");
    tree.Delete(b);
    EXPECT_EQ(shown(), "r1 .r3 .a new r2 ");
    EXPECT_EQ(rows.node(5), nullptr);
    tree.Clear();
    EXPECT_EQ(rows.count(), 0);
}

TEST(CaptionMeter, SumsCharactersMeasuredOnce) {
    // ASCII 7.5 px, a double-byte character 12 px, any other byte 5 px.
    struct Probe {
        int calls = 0;
    } probe;
    CaptionMeter meter(
        [](void* ctx, std::string_view bytes) {
            ++static_cast<Probe*>(ctx)->calls;
            if (bytes.size() == 2) return 12 * 64;
            return static_cast<unsigned char>(bytes[0]) < 0x80 ? 480 : 5 * 64;
        },
        &probe);
    EXPECT_EQ(meter.width(""), 0);
    EXPECT_EQ(meter.width("ab"), 15);
    EXPECT_EQ(meter.width("abc"), 23);  // 22.5 rounds up
    EXPECT_EQ(probe.calls, 3);
    const std::string kanji = "\x88\x9f\x88\x9f";  // two of the same character
    EXPECT_EQ(meter.width(kanji), 24);
    EXPECT_EQ(probe.calls, 4);
    // A lead byte at the very end stands alone; a half-width kana is one byte.
    EXPECT_EQ(meter.width("a\x88"), 13);
    EXPECT_EQ(meter.width("\xb1"), 5);
    meter.reset();
    EXPECT_EQ(meter.width("a"), 8);
    EXPECT_EQ(probe.calls, 7);
}

// The part of a caption a view shows: the characters reaching into the
// exposed pixels, found the same with or without an index of the caption,
// and an index made for another caption is made anew.
TEST(CaptionMeter, SpanIsTheCharactersReachingIntoThePixels) {
    auto measure = [](void*, std::string_view bytes) { return bytes.size() == 2 ? 12 * 64 : 480; };
    CaptionMeter meter(measure, nullptr);
    std::string caption;
    for (int i = 0; i < 6000; ++i) caption += i % 3 ? "ab" : "\x88\x9f";
    // The characters, their starts and left edges, counted one by one.
    std::vector<std::size_t> starts;
    std::vector<std::int64_t> lefts;
    std::int64_t x = 0;
    for (std::size_t i = 0; i < caption.size();) {
        const std::size_t len = static_cast<unsigned char>(caption[i]) == 0x88 ? 2 : 1;
        starts.push_back(i);
        lefts.push_back(x);
        x += len == 2 ? 12 * 64 : 480;
        i += len;
    }
    CaptionIndex index;
    for (const auto& [from, to] :
         std::vector<std::pair<int, int>>{{0, 100}, {5, 6}, {1000, 1300}, {47000, 48000}, {60000, 99999}}) {
        std::size_t k = 0;
        while (k + 1 < starts.size() && lefts[k + 1] <= std::int64_t(from) * 64) ++k;
        std::size_t end = k;
        while (end < starts.size() && lefts[end] < std::int64_t(to) * 64) ++end;
        const std::size_t wantLast = end < starts.size() ? starts[end] : caption.size();
        for (CaptionIndex* idx : {static_cast<CaptionIndex*>(nullptr), &index}) {
            const CaptionSpan s = meter.span(caption, from, to, idx);
            EXPECT_EQ(s.first, starts[k]) << from << (idx ? " indexed" : "");
            EXPECT_EQ(s.left, lefts[k]) << from;
            EXPECT_EQ(s.last, wantLast) << from;
        }
    }
    EXPECT_FALSE(index.at.empty());
    const std::string other(caption.size(), 'z');
    EXPECT_EQ(meter.span(other, 4800, 4801, &index).first, 640u);  // 7.5 px each
    EXPECT_EQ(index.caption, other.data());
}

TEST(TreeFit, ScrollIntoView) {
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

TEST(TreeFit, DragThresholdAndEditorTag) {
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
