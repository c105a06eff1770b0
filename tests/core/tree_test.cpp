/*
 * Tests the tree model: the shape after each insert, move and delete, the cached pre-order indexes
 * behind item and absoluteIndex, selection and expand state, observer reports, and handing a whole
 * set of memos from one tree to another. Document tests cover note numbering, the reports of the
 * modified flag, and what observers may see while notes are removed. shape renders a tree as
 * nested captions so a whole structure is one string comparison, and many tests recount pre-order
 * positions with a getNext walk to check them against the cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "model/cp932.h"
#include "model/document.h"
#include "model/mainstate.h"
#include "model/tree.h"

using namespace bq;

namespace {

// Renders a tree as "A(B,C(D)),E" so a whole shape is one comparison.
std::string shape(const TreeNode* first) {
    // Walks siblings from first and recurses into each child list, so the recursion is as deep as
    // the tree; the fixture renders as A(B,C(D)),E.
    std::string s;
    for (const TreeNode* n = first; n; n = n->getNextSibling()) {
        if (!s.empty()) s += ",";
        s += n->text();
        if (n->hasChildren()) s += "(" + shape(n->getFirstChild()) + ")";
    }
    return s;
}
std::string shape(const TreeView& tv) { return shape(tv.GetFirstNode()); }

// Linear pre-order search that returns the first node with the caption, or nullptr; the fixtures
// use unique captions, so the first match is the only one.
TreeNode* find(TreeView& tv, const std::string& caption) {
    for (TreeNode* n = tv.GetFirstNode(); n; n = n->getNext())
        if (n->text() == caption) return n;
    return nullptr;
}

// A(B,C(D)),E
void buildFixture(TreeView& tv) {
    TreeNode* a = tv.Add(nullptr, "A");
    tv.AddChild(a, "B");
    TreeNode* c = tv.AddChild(a, "C");
    tv.AddChild(c, "D");
    tv.Add(nullptr, "E");
}

// One parameter row: a name used as the test's suffix, the edit applied to a fresh fixture, and
// the expected shape.
struct OpCase {
    const char* name;
    std::function<void(TreeView&)> op;
    const char* expected;
};

// gtest uses this to print a parameter, so a failure shows the row name instead of the raw bytes
// of the struct and its std::function.
void PrintTo(const OpCase& c, std::ostream* os) { *os << c.name; }

class TreeOps : public ::testing::TestWithParam<OpCase> {};

TEST_P(TreeOps, ShapeAfterOperation) {
    TreeView tv;
    buildFixture(tv);
    GetParam().op(tv);
    EXPECT_EQ(shape(tv), GetParam().expected);
    // Pre-order indexes agree with a plain walk after every kind of change.
    int i = 0;
    // After each edit, each node's absoluteIndex and item(i) must match its place on a plain
    // getNext walk, and Count must equal the walk's length.
    for (TreeNode* n = tv.GetFirstNode(); n; n = n->getNext(), ++i) {
        EXPECT_EQ(n->absoluteIndex(), i) << n->text();
        EXPECT_EQ(tv.item(i), n);
    }
    EXPECT_EQ(tv.Count(), i);
}

using M = TNodeAttachMode;
// The last lambda makes each row's name the test name. In these rows, Add or AddChild with nullptr
// appends a last root, naInsert onto a later sibling of the same parent leaves the order
// unchanged, naAdd onto the node itself sends it to the end of its level, a move into its own
// branch returns false and changes nothing, and AppendAllChild copies a branch, or only its
// children when the flag is true.
INSTANTIATE_TEST_SUITE_P(
    Tree, TreeOps,
    ::testing::Values(
        OpCase{"AddAfterSiblings", [](TreeView& t) { t.Add(find(t, "B"), "X"); }, "A(B,C(D),X),E"},
        OpCase{"AddWithoutSiblingIsLastRoot", [](TreeView& t) { t.Add(nullptr, "X"); }, "A(B,C(D)),E,X"},
        OpCase{"AddChild", [](TreeView& t) { t.AddChild(find(t, "C"), "X"); }, "A(B,C(D,X)),E"},
        OpCase{"AddChildNullIsLastRoot", [](TreeView& t) { t.AddChild(nullptr, "X"); }, "A(B,C(D)),E,X"},
        OpCase{"AddChildFirst", [](TreeView& t) { t.AddChildFirst(find(t, "A"), "X"); }, "A(X,B,C(D)),E"},
        OpCase{"InsertBefore", [](TreeView& t) { t.Insert(find(t, "C"), "X"); }, "A(B,X,C(D)),E"},
        OpCase{"InsertBeforeFirstRoot", [](TreeView& t) { t.Insert(find(t, "A"), "X"); }, "X,A(B,C(D)),E"},
        OpCase{"MoveAdd", [](TreeView& t) { t.MoveTo(find(t, "D"), find(t, "B"), M::naAdd); }, "A(B,C,D),E"},
        OpCase{"MoveAddFirst", [](TreeView& t) { t.MoveTo(find(t, "E"), find(t, "C"), M::naAddFirst); }, "A(E,B,C(D))"},
        OpCase{"MoveAddChild", [](TreeView& t) { t.MoveTo(find(t, "A"), find(t, "E"), M::naAddChild); },
               "E(A(B,C(D)))"},
        OpCase{"MoveAddChildFirst", [](TreeView& t) { t.MoveTo(find(t, "E"), find(t, "C"), M::naAddChildFirst); },
               "A(B,C(E,D))"},
        OpCase{"MoveInsert", [](TreeView& t) { t.MoveTo(find(t, "C"), find(t, "A"), M::naInsert); }, "C(D),A(B),E"},
        OpCase{"MoveInsertLaterSameParent", [](TreeView& t) { t.MoveTo(find(t, "A"), find(t, "E"), M::naInsert); },
               "A(B,C(D)),E"},
        OpCase{"MoveAddOwnLevelGoesLast", [](TreeView& t) { t.MoveTo(find(t, "B"), find(t, "B"), M::naAdd); },
               "A(C(D),B),E"},
        OpCase{"MoveIntoOwnBranchRefused",
               [](TreeView& t) { EXPECT_FALSE(t.MoveTo(find(t, "A"), find(t, "D"), M::naAddChild)); }, "A(B,C(D)),E"},
        OpCase{"DeleteBranch", [](TreeView& t) { t.Delete(find(t, "C")); }, "A(B),E"},
        OpCase{"DeleteFirstRoot", [](TreeView& t) { t.Delete(find(t, "A")); }, "E"},
        OpCase{"Clear", [](TreeView& t) { t.Clear(); }, ""},
        OpCase{"DeleteAllChildKeepsParent", [](TreeView& t) { DeleteAllChild(find(t, "A"), false); }, "A,E"},
        OpCase{"DeleteAllChildWithParent", [](TreeView& t) { DeleteAllChild(find(t, "A"), true); }, "E"},
        OpCase{"DeleteAllChildOnLeafNoop", [](TreeView& t) { DeleteAllChild(find(t, "B"), false); }, "A(B,C(D)),E"},
        OpCase{"AppendAllChildAsLastRoot", [](TreeView& t) { AppendAllChild(find(t, "A"), nullptr, false, t); },
               "A(B,C(D)),E,A(B,C(D))"},
        OpCase{"AppendAllChildChildrenOnly", [](TreeView& t) { AppendAllChild(find(t, "A"), find(t, "E"), true, t); },
               "A(B,C(D)),E(B,C(D))"}),
    [](const auto& info) { return std::string(info.param.name); });

// In the fixture D ends A's branch, so getNext from D climbs to E and getPrev from E descends to
// D. count and child see direct children only, and IsFamily is true here only when the second node
// is a proper ancestor of the first.
TEST(Tree, RelationsAndLevels) {
    TreeView tv;
    buildFixture(tv);
    TreeNode* a = find(tv, "A");
    TreeNode* c = find(tv, "C");
    TreeNode* d = find(tv, "D");
    TreeNode* e = find(tv, "E");
    EXPECT_EQ(d->level(), 2);
    EXPECT_EQ(a->level(), 0);
    EXPECT_EQ(d->parent(), c);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(d->getNext(), e);  // climbs to the nearest ancestor's sibling
    EXPECT_EQ(e->getPrev(), d);  // deepest last descendant of the previous sibling
    EXPECT_EQ(a->getPrev(), nullptr);
    EXPECT_EQ(e->getNext(), nullptr);
    EXPECT_EQ(a->count(), 2);
    EXPECT_EQ(a->child(1), c);
    EXPECT_EQ(a->child(2), nullptr);
    EXPECT_TRUE(IsFamily(d, a));
    EXPECT_FALSE(IsFamily(a, a));
    EXPECT_FALSE(IsFamily(a, c));
}

// A caption given from the memo's own caption (a part of it) is kept
// whole, and one that did not change forgets no measure.
TEST(Tree, CaptionsFromTheirOwnBytes) {
    TreeView tv;
    TreeNode* n = tv.Add(nullptr, "a long caption of a memo");
    n->setCaptionMeasure(42);
    // The same text keeps the cached measure 42; the different text below resets it to -1.
    n->setText(n->text());
    EXPECT_EQ(n->captionMeasure(), 42);
    n->setText(n->text().substr(2, 12));
    EXPECT_EQ(n->text(), "long caption");
    EXPECT_EQ(n->captionMeasure(), -1);
    n->setText("");
    EXPECT_TRUE(n->text().empty());
    // An empty caption is still a usable string that can be concatenated.
    const std::string copied = n->text() + "x";
    EXPECT_EQ(copied, "x");
}

// Indexes outside 0..Count()-1 throw TreeIndexError; the message is CP932 text, so it is converted
// to UTF-8 before the comparison.
TEST(Tree, InvalidIndexRaisesTheProgramsMessage) {
    TreeView tv;
    buildFixture(tv);
    EXPECT_THROW(tv.item(5), TreeIndexError);
    EXPECT_THROW(tv.item(-1), TreeIndexError);
    try {
        tv.item(99);
    } catch (const TreeIndexError& e) {
        EXPECT_EQ(cp932::toUtf8(e.what()), "不正なインデックス");
    }
}

TEST(Tree, OneSelectionAndAutoExpand) {
    TreeView tv;
    buildFixture(tv);
    TreeNode* a = find(tv, "A");
    TreeNode* c = find(tv, "C");
    TreeNode* e = find(tv, "E");
    // Selecting through setSelected clears the previous selection, so only c ends up selected.
    a->setSelected(true);
    c->setSelected(true);
    EXPECT_FALSE(a->selected());
    EXPECT_EQ(tv.Selected(), c);

    // With autoExpand, selecting a node with children expands it and collapses the one opened
    // before, unless keepOldExpanded is passed as true.
    tv.autoExpand = true;
    tv.Select(c);
    tv.Select(a);  // a is c's ancestor: c stays open is not required, a opens
    EXPECT_TRUE(a->expanded());
    tv.Select(e);  // e has no children: cannot open; a collapses
    EXPECT_FALSE(a->expanded());
    tv.Select(a);
    tv.Select(e, /*keepOldExpanded=*/true);
    EXPECT_TRUE(a->expanded());

    // Deleting the branch that holds the selection, then the selected node itself, leaves
    // Selected() null rather than pointing at a removed node.
    tv.Delete(a);  // deleting a branch forgets a selection inside it
    tv.Select(e);
    tv.Delete(e);
    EXPECT_EQ(tv.Selected(), nullptr);
}

TEST(Tree, ExpandStateAndFexpand) {
    TreeView tv;
    // With recordExpand, each expand or collapse of a memo is written to its Fexpand as 1 or 0,
    // and a node without children refuses to expand.
    tv.recordExpand = true;
    TreeNode* a = newMemo(tv.Add(nullptr, "A"));
    TreeNode* b = newMemo(tv.AddChild(a, "B"));
    b->setExpanded(true);  // no children: stays collapsed
    EXPECT_FALSE(b->expanded());
    a->setExpanded(true);
    EXPECT_EQ(a->data()->Fexpand, 1);
    a->setExpanded(false);
    EXPECT_EQ(a->data()->Fexpand, 0);

    // A moved branch is shown collapsed, its recorded states untouched.
    TreeNode* c = newMemo(tv.AddChild(b, "C"));
    (void)c;
    a->setExpanded(true);
    b->setExpanded(true);
    tv.MoveTo(b, nullptr, TNodeAttachMode::naAdd);
    EXPECT_FALSE(b->expanded());
    EXPECT_EQ(b->data()->Fexpand, 1);
    // The parent that lost its only child cannot stay open.
    EXPECT_FALSE(a->expanded());

    Document doc;
    TreeView& t0 = doc.note(0).tree;
    TreeNode* x = newMemo(t0.Add(nullptr, "X"));
    newMemo(t0.AddChild(x, "Y"));
    x->data()->Fexpand = 1;
    // Expands opens nodes from their recorded Fexpand; X has a child, so it can open.
    Expands(doc);
    EXPECT_TRUE(x->expanded());
}

// The copy gets captions and lines only: image index, expanded state, Fexpand and linked file all
// start at defaults in the new memos.
TEST(Tree, AppendAllChildCopiesOnlyCaptionsAndLines) {
    TreeView src, dst;
    TreeNode* a = newMemo(src.Add(nullptr, "A"));
    TreeNode* b = newMemo(src.AddChild(a, "B"));
    TreeNode* c = newMemo(src.AddChild(b, "C"));
    a->data()->FText = {"a1", "a2"};
    c->data()->FText = {"c1"};
    c->data()->FFile = "x.txt";
    c->data()->Fexpand = 1;
    a->setImageIndex(5);
    a->setExpanded(true);
    TreeNode* top = AppendAllChild(a, nullptr, false, dst);
    EXPECT_EQ(shape(dst), "A(B(C))");
    for (TreeNode* n = dst.GetFirstNode(); n; n = n->getNext()) {
        ASSERT_NE(n->data(), nullptr);
        EXPECT_EQ(n->imageIndex(), 0);
        EXPECT_FALSE(n->expanded());
        EXPECT_EQ(n->data()->Fexpand, 0);
        EXPECT_TRUE(n->data()->FFile.empty());
    }
    EXPECT_EQ(top->data()->FText, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(dst.item(2)->data()->FText, (std::vector<std::string>{"c1"}));
    // A null source returns nullptr and adds nothing, so the count stays 3.
    EXPECT_EQ(AppendAllChild(nullptr, nullptr, false, dst), nullptr);
    EXPECT_EQ(dst.Count(), 3);
}

// Random edits against a plain recount: the cached pre-order positions must
// never go stale, whatever mix of inserts, moves and deletes happens.
TEST(Tree, IndexCacheSurvivesRandomEdits) {
    TreeView tv;
    // A fixed seed makes any failure repeatable.
    std::mt19937 rng(12345);
    for (int i = 0; i < 50; ++i) tv.Add(nullptr, std::to_string(i));
    for (int step = 0; step < 3000; ++step) {
        const int n = tv.Count();
        // The guard gives null picks if the tree were empty; otherwise x and y are uniform over
        // the current nodes and may be the same node.
        TreeNode* x = n ? tv.item(rng() % n) : nullptr;
        TreeNode* y = n ? tv.item(rng() % n) : nullptr;
        switch (rng() % 7) {
            case 0:
                tv.AddChild(x, "c");
                break;
            case 1:
                tv.Insert(x, "i");
                break;
            case 2:
                tv.AddChildFirst(x, "f");
                break;
            case 3:
                // Deletes only while more than 20 nodes are present, and a delete removes x's
                // whole branch.
                if (x && n > 20) tv.Delete(x);
                break;
            case 4:
                // rng() % 5 picks any of the five attach modes; a move into the node's own branch
                // is refused by MoveTo, so any pair may be tried.
                if (x) tv.MoveTo(x, y, static_cast<TNodeAttachMode>(rng() % 5));
                break;
            default:
                tv.Add(x, "a");
                break;
        }
        // Every seventh step skips the full recount, so the next edits start from a partly filled
        // cache, where a stale entry would show.
        if (step % 7 == 0 && tv.Count()) {
            // Query one node to populate part of the cache between edits.
            TreeNode* q = tv.item(rng() % tv.Count());
            (void)q->absoluteIndex();
            continue;
        }
        int i = 0;
        for (TreeNode* m = tv.GetFirstNode(); m; m = m->getNext(), ++i) ASSERT_EQ(m->absoluteIndex(), i);
        ASSERT_EQ(i, tv.Count());
    }
}

// A tree built front to back, as a file is read, keeps its order as it
// grows; an edit anywhere afterwards still finds every node in its place.
TEST(Tree, OrderOfATreeBuiltFrontToBack) {
    TreeView tv;
    std::mt19937 rng(7);
    TreeNode* prev = nullptr;
    int level = 0;
    for (int i = 0; i < 500; ++i) {
        // want is the new node's level: at most one deeper than the last, drawn from 0..4, so the
        // tree descends one level at a time but can climb several at once; at level 1 a draw of 3
        // gives 2.
        const int want = prev ? std::min(level + 1, static_cast<int>(rng() % 5)) : 0;
        TreeNode* n;
        if (!prev)
            n = tv.Add(nullptr, std::to_string(i));
        else if (want > level)
            n = tv.AddChild(prev, std::to_string(i));
        else {
            TreeNode* s = prev;
            // Climbs from prev to its ancestor at level want; Add then places the new node last on
            // that level, which is the end of the pre-order built so far.
            for (int l = level; l > want; --l) s = s->parent();
            n = tv.Add(s, std::to_string(i));
        }
        // Each node must have index i as soon as it is added, so building in file order keeps the
        // indexes right as the tree grows.
        ASSERT_EQ(n->absoluteIndex(), i);
        prev = n;
        level = want;
    }
    // An ASSERT inside this lambda returns only from the lambda, so a failure ends that check and
    // the test goes on to the next edit.
    auto check = [&] {
        int i = 0;
        for (TreeNode* m = tv.GetFirstNode(); m; m = m->getNext(), ++i) {
            ASSERT_EQ(tv.item(i), m);
            ASSERT_EQ(m->absoluteIndex(), i);
        }
        ASSERT_EQ(i, tv.Count());
    };
    check();
    // Edits at the front, the middle and the end each shift a different part of the indexes.
    tv.Insert(tv.item(0), "front");
    check();
    tv.AddChild(tv.item(250), "middle");
    check();
    tv.Add(nullptr, "end");
    check();
}

// Logs each call as a token: "+?" and "+" around an insertion, "-?" and "-" around a removal, "m?"
// and "m" around a move, "c" for a changed node, followed by the parent's caption, or "-" for the
// root level, and the row.
struct RecordingObserver : TreeObserver {
    std::vector<std::string> log;
    void nodesAboutToBeInserted(TreeNode* p, int row) override {
        log.push_back("+?" + (p ? p->text() : std::string("-")) + std::to_string(row));
    }
    void nodesInserted(TreeNode* p, int row) override {
        log.push_back("+" + (p ? p->text() : std::string("-")) + std::to_string(row));
    }
    void nodeAboutToBeRemoved(TreeNode* n) override { log.push_back("-?" + n->text()); }
    void nodeRemoved(TreeNode* p, int row) override {
        log.push_back("-" + (p ? p->text() : std::string("-")) + std::to_string(row));
    }
    void nodeAboutToBeMoved(TreeNode* n, TreeNode* p, int row) override {
        log.push_back("m?" + n->text() + ">" + (p ? p->text() : std::string("-")) + std::to_string(row));
    }
    void nodeMoved(TreeNode* n) override { log.push_back("m" + n->text()); }
    void nodeChanged(TreeNode* n) override { log.push_back("c" + n->text()); }
};

// Deleting C's branch gives one pair of removal reports for C, none for its child D.
TEST(Tree, ObserversSeeEveryStructuralChange) {
    TreeView tv;
    buildFixture(tv);
    RecordingObserver rec;
    tv.addObserver(&rec);
    tv.AddChild(find(tv, "E"), "X");
    tv.MoveTo(find(tv, "B"), find(tv, "A"), TNodeAttachMode::naAddChild);  // to the end of A's children
    tv.Delete(find(tv, "C"));
    find(tv, "X")->setText("Y");
    // Move rows are given in the numbering before the move (B leaves row 0
    // of A and goes before row 2, i.e. after C).
    EXPECT_EQ(rec.log, (std::vector<std::string>{"+?E0", "+E0", "m?B>A2", "mB", "-?C", "-A0", "cY"}));
    // Detaches the observer before rec goes out of scope, so the tree keeps no pointer to it.
    tv.removeObserver(&rec);
}

// Memos built in a tree nobody watched change trees whole: every memo,
// its text, expanded state and the selection, owned and edited by the new
// tree from then on, the old one empty and usable; the new tree's watchers
// hear of it as one insertion.
TEST(Tree, MemosTakenWholeBelongToTheTreeThatTookThem) {
    TreeView built;
    buildFixture(built);
    find(built, "A")->data()->FText.push_back("text of A");
    find(built, "A")->setExpanded(true);
    built.Select(find(built, "C"));
    // Counted before the handover, since built is empty afterwards.
    const int count = built.Count();

    TreeView tv;
    RecordingObserver rec;
    tv.addObserver(&rec);
    tv.takeMemosOf(built);
    tv.removeObserver(&rec);
    // The whole set arrives as a single insertion at row 0 of the root level.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"+?-0", "+-0"}));
    EXPECT_EQ(tv.Count(), count);
    EXPECT_TRUE(built.empty());
    EXPECT_EQ(built.Selected(), nullptr);
    int n = 0;
    for (TreeNode* x = tv.GetFirstNode(); x; x = x->getNext(), ++n) {
        EXPECT_EQ(x->owner(), &tv);
        EXPECT_EQ(tv.item(n), x);
    }
    EXPECT_EQ(n, count);
    EXPECT_EQ(tv.Selected(), find(tv, "C"));
    EXPECT_TRUE(find(tv, "A")->expanded());
    EXPECT_EQ(find(tv, "A")->data()->FText[0], "text of A");

    // Both trees go on working, each with its own memory.
    tv.Delete(find(tv, "B"));
    tv.AddChild(find(tv, "A"), "new");
    built.Add(nullptr, "fresh");
    EXPECT_EQ(built.Count(), 1);
    EXPECT_EQ(find(tv, "new")->owner(), &tv);
    // A second takeMemosOf here is refused with std::logic_error instead of merging.
    EXPECT_THROW(tv.takeMemosOf(built), std::logic_error);
}

// Numbers keep counting up after a delete: with notes 0, 1 and 2 and note 1 deleted, the next note
// is 3. The tree, page and scroll box names come from that number, with the page name one higher,
// and findTree matches names exactly.
TEST(Document, NoteNumbersAreNeverReused) {
    Document doc;
    int tabcount = 0;
    EXPECT_EQ(doc.note(0).treeName(), "TreeView0");
    EXPECT_EQ(doc.note(0).pageName(), "TabSheet1");
    doc.addNote("one", tabcount);
    doc.addNote("two", tabcount);
    EXPECT_TRUE(doc.deleteNote(1));
    Note& three = doc.addNote("three", tabcount);
    EXPECT_EQ(three.number, 3);
    EXPECT_EQ(three.treeName(), "TreeView3");
    EXPECT_EQ(three.pageName(), "TabSheet4");
    EXPECT_EQ(three.scrollBoxName(), "ScrollBox3");
    EXPECT_EQ(doc.findTree("TreeView3"), &three.tree);
    EXPECT_EQ(doc.findTree("TreeView1"), nullptr);
    EXPECT_EQ(doc.findTree("TreeView3x"), nullptr);
    EXPECT_EQ(doc.findTree("TreeMemoPad"), &doc.memoPad);

    // After a reset the remaining first note keeps whatever number it has.
    doc.moveNote(2, 0);
    doc.resetToOneNote();
    EXPECT_EQ(doc.noteCount(), 1);
    EXPECT_EQ(doc.note(0).number, 3);
    EXPECT_FALSE(doc.deleteNote(0));
}

// The recovery copy starts and stops on these reports: a repeated "modified"
// must not count as a change, a cleared mark must always be heard.
TEST(Document, ModifiedMarkReportsEachChangeOnce) {
    struct Watcher : DocumentObserver {
        std::vector<bool> heard;
        // Records each modifiedChanged report in order.
        void modifiedChanged(bool m) override { heard.push_back(m); }
    } w;
    Document doc;
    doc.addObserver(&w);
    EXPECT_FALSE(doc.edittree);
    doc.edittree = true;
    // Assigning the value edittree already holds reports nothing, so four assignments give two
    // reports.
    doc.edittree = true;
    EXPECT_TRUE(doc.edittree);
    doc.edittree = false;
    doc.edittree = false;
    EXPECT_EQ(w.heard, (std::vector<bool>{true, false}));
    doc.removeObserver(&w);
}

// Whoever follows the notes may look at the current note and the shown memo
// at any report; neither may ever be gone.
TEST(Document, RemovingNotesNeverLeavesTheCurrentNoteOrTheShownMemoGone) {
    struct Watcher : DocumentObserver {
        MainState* st = nullptr;
        int reports = 0;
        // Runs at every report: the active index must lie inside the note list, the active note
        // must keep a title, and the shown memo must still belong to one of the notes.
        void check() {
            ++reports;
            Document& d = st->document;
            ASSERT_GE(d.activeIndex(), 0);
            ASSERT_LT(d.activeIndex(), d.noteCount());
            EXPECT_FALSE(d.active().title.empty());
            if (TreeNode* shown = st->SelectNodes) {
                bool present = false;
                for (int i = 0; i < d.noteCount(); ++i) present = present || shown->owner() == &d.note(i).tree;
                EXPECT_TRUE(present) << "the shown memo belongs to a note that is gone";
            }
        }
        void noteAboutToBeRemoved(int) override { check(); }
        void noteRemoved(int) override { check(); }
        void activeNoteChanged(int) override { check(); }
    };
    // One row: the note count and active note before, the removal, and the expected count and
    // active index after; deleting a note before the active one moves the active index down by
    // one, from 3 to 2.
    struct Case {
        const char* what;
        int notes, active;
        std::function<void(Document&)> act;
        int notesAfter, activeAfter;
    } cases[] = {
        {"reset from the sixth of eight", 8, 5, [](Document& d) { d.resetToOneNote(); }, 1, 0},
        {"reset from the last", 3, 2, [](Document& d) { d.resetToOneNote(); }, 1, 0},
        {"delete the current middle note", 4, 2, [](Document& d) { d.deleteNote(2); }, 3, 0},
        {"delete the current first note", 3, 0, [](Document& d) { d.deleteNote(0); }, 2, 0},
        {"delete a note before the current", 4, 3, [](Document& d) { d.deleteNote(1); }, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainState st;
        Document& doc = st.document;
        Watcher w;
        w.st = &st;
        doc.addObserver(&w);
        int tabcount = 0;
        doc.note(0).tree.Add(nullptr, "first");
        for (int i = 1; i < c.notes; ++i) doc.addNote("N" + std::to_string(i), tabcount).tree.Add(nullptr, "m");
        doc.setActive(c.active);
        // The first memo of the active note is selected and shown, so removing that note puts the
        // shown memo at risk whenever the watcher checks.
        TreeView& shownTree = doc.note(c.active).tree;
        shownTree.Select(shownTree.item(0));
        st.SelectNodes = shownTree.item(0);
        // Reports from the setup are not counted; the removal itself must produce at least one.
        w.reports = 0;
        c.act(doc);
        EXPECT_GT(w.reports, 0);
        EXPECT_EQ(doc.noteCount(), c.notesAfter);
        EXPECT_EQ(doc.activeIndex(), c.activeAfter);
        doc.removeObserver(&w);
    }
}

// Three categories are created in order, with CP932 captions compared after conversion to UTF-8
// and icons 8, 7 and 6 for both the normal and the selected image; the first has one line of text
// and the second has none.
TEST(Document, MemoPadCategories) {
    Document doc;
    CreateMemoPadCategories(doc.memoPad);
    ASSERT_EQ(doc.memoPad.Count(), 3);
    const char* captions[] = {"ゴミ箱", "クリップボード", "ノートタブ"};
    const int icons[] = {8, 7, 6};
    for (int i = 0; i < 3; ++i) {
        TreeNode* n = doc.memoPad.item(i);
        EXPECT_EQ(cp932::toUtf8(n->text()), captions[i]);
        EXPECT_EQ(n->imageIndex(), icons[i]);
        EXPECT_EQ(n->selectedIndex(), icons[i]);
    }
    ASSERT_EQ(doc.memoPad.item(0)->data()->FText.size(), 1u);
    EXPECT_EQ(cp932::toUtf8(doc.memoPad.item(0)->data()->FText[0]),
              "削除されたメモは、一時的にこのカテゴリに登録されます");
    EXPECT_TRUE(doc.memoPad.item(1)->data()->FText.empty());
}

TEST(Tree, VeryDeepBranchesDoNotExhaustTheStack) {
    TreeView tv;
    TreeNode* n = nullptr;
    // 200000 nested levels make adding, indexing, copying and clearing each run on a chain deep
    // enough that recursion per level could overflow the stack.
    for (int i = 0; i < 200000; ++i) n = tv.AddChild(n, "d");
    EXPECT_EQ(n->absoluteIndex(), 199999);
    TreeView copy;
    AppendAllChild(tv.GetFirstNode(), nullptr, false, copy);
    EXPECT_EQ(copy.Count(), 200000);
    tv.Clear();
    EXPECT_EQ(tv.Count(), 0);
}

}  // namespace
