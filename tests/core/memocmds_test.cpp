/*
 * Tests the memo commands on a note's tree: adding, moving, dropping, deleting to the memo pad,
 * setting icons and measuring a memo. Placement results are compared as shape strings built from a
 * fixed fixture tree, so one string captures both where memos went and how their shown and
 * recorded expansion ended up. Each command returns an Outcome whose flags tell the caller what to
 * refresh; the tests check those flags alongside the tree. Added files, day-group captions, icon
 * cells and size counts each get their own cases, including failing files, missing selection and
 * out-of-range input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "model/cp932.h"
#include "model/document.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "model/tree.h"
#include "outline/memocmds.h"

#include "model/syspath.h"

using namespace bq;
namespace mc = bq::memocmd;

namespace {

// Renders a tree as "A+(B,C~(D)),E": "+" a memo shown expanded, "~" one whose
// recorded Fexpand differs from what is shown, "*" the caption "no caption".
// So one string holds placement and every expansion effect of a command.
std::string shape(const TreeNode* first) {
    std::string s;
    for (const TreeNode* n = first; n; n = n->getNextSibling()) {
        if (!s.empty()) s += ",";
        // The new-memo caption shows as "*" so expected strings stay short. Every other caption is
        // converted from CP932 to UTF-8 to match the literals.
        s += n->text() == mc::kNewMemoCaption ? std::string("*") : cp932::toUtf8(n->text());
        if (n->expanded()) s += "+";
        // data() is checked first because a node may carry none. The "~" marks a memo whose stored
        // Fexpand disagrees with its shown state.
        if (n->data() && (n->data()->Fexpand != 0) != n->expanded()) s += "~";
        // Children are rendered recursively from the first child, so nesting in the string mirrors
        // nesting in the tree.
        if (n->hasChildren()) s += "(" + shape(n->getFirstChild()) + ")";
    }
    return s;
}
std::string shape(const TreeView& tv) { return shape(tv.GetFirstNode()); }

// Walks the whole tree with getNext and returns the first memo whose UTF-8 caption matches, or
// nullptr. With duplicate captions, only the first one met is found.
TreeNode* find(const TreeView& tv, const std::string& caption) {
    for (TreeNode* n = tv.GetFirstNode(); n; n = n->getNext())
        if (cp932::toUtf8(n->text()) == caption) return n;
    return nullptr;
}

// A+(A1,A2(A2a)),B(B1),C+(C1): a collapsed memo with children (A2, B), an
// expanded one (A, C), an only child (C1), a last root (C).
constexpr const char* kFixture = "A+(A1,A2(A2a)),B(B1),C+(C1)";

// Only A and C are expanded, which is what the "+" marks in kFixture record.
void buildFixture(TreeView& tv) {
    TreeNode* a = newMemo(tv.Add(nullptr, "A"));
    newMemo(tv.AddChild(a, "A1"));
    TreeNode* a2 = newMemo(tv.AddChild(a, "A2"));
    newMemo(tv.AddChild(a2, "A2a"));
    TreeNode* b = newMemo(tv.Add(nullptr, "B"));
    newMemo(tv.AddChild(b, "B1"));
    TreeNode* c = newMemo(tv.Add(nullptr, "C"));
    newMemo(tv.AddChild(c, "C1"));
    a->setExpanded(true);
    c->setExpanded(true);
}

// ------------------------------------------------------------ placement

struct PlaceCase {
    const char* name;
    const char* select;  // nullptr: no selection
    // Receives the document and note 0's tree, and returns the command's Outcome; some cases call
    // lower-level functions and return an empty Outcome.
    std::function<mc::Outcome(Document&, TreeView&)> op;
    const char* expected;
    // The expected Outcome.modified of the command.
    bool modified;
};

class MemoCmdPlacement : public ::testing::TestWithParam<PlaceCase> {};

// Each case rebuilds the fixture, confirms its shape, selects the named memo, runs the command,
// and then compares shape, modified flag and selection.
TEST_P(MemoCmdPlacement, ShapeAndModifiedFlag) {
    const PlaceCase& c = GetParam();
    Document doc;
    TreeView& tv = doc.note(0).tree;
    buildFixture(tv);
    ASSERT_EQ(shape(tv), kFixture);
    TreeNode* sel = c.select ? find(tv, c.select) : nullptr;
    tv.Select(sel);

    const mc::Outcome out = c.op(doc, tv);

    EXPECT_EQ(shape(tv), c.expected);
    EXPECT_EQ(out.modified, c.modified);
    // No command moves the selection, whatever it did to the tree.
    EXPECT_EQ(tv.Selected(), sel);
    // updating() is false again afterwards, so no command leaves the tree in its updating state.
    EXPECT_FALSE(tv.updating());
}

TreeNode* at(TreeView& tv, const char* caption) { return find(tv, caption); }
// Resolves both captions in the tree before dropping; ctrl defaults to off.
mc::Outcome drop(Document& d, TreeView& t, const char* what, const char* on, bool ctrl = false) {
    return mc::dropMemo(d, t, at(t, what), at(t, on), ctrl);
}
using M = TNodeAttachMode;

// Notable expectations: with no selection, add commands on a filled note change nothing and report
// unmodified. Moving a memo down past a sibling leaves A shown collapsed while Fexpand still says
// expanded, hence "~". Drops restore shown expansion from Fexpand, so C keeps its "+". Dropping a
// memo on its own grandchild moves nothing but still reports modified, while a drop onto the
// selected memo is abandoned unmodified.
INSTANTIATE_TEST_SUITE_P(
    MemoCmd, MemoCmdPlacement,
    ::testing::Values(
        // add
        PlaceCase{"AddBelowLastSiblingAppends", "A2", [](Document&, TreeView& t) { return mc::adddown(t); },
                  "A+(A1,A2(A2a),*),B(B1),C+(C1)", true},
        PlaceCase{"AddBelowMiddleInsertsBetween", "A1", [](Document&, TreeView& t) { return mc::adddown(t); },
                  "A+(A1,*,A2(A2a)),B(B1),C+(C1)", true},
        PlaceCase{"AddAboveGoesBefore", "B", [](Document&, TreeView& t) { return mc::addup(t); },
                  "A+(A1,A2(A2a)),*,B(B1),C+(C1)", true},
        PlaceCase{"AddAboveFirstRoot", "A", [](Document&, TreeView& t) { return mc::addup(t); },
                  "*,A+(A1,A2(A2a)),B(B1),C+(C1)", true},
        PlaceCase{"AddChildOnCollapsedAppendsAndExpands", "A2", [](Document&, TreeView& t) { return mc::addright(t); },
                  "A+(A1,A2+(A2a,*)),B(B1),C+(C1)", true},
        PlaceCase{"AddChildOnLeaf", "B1", [](Document&, TreeView& t) { return mc::addright(t); },
                  "A+(A1,A2(A2a)),B(B1+(*)),C+(C1)", true},
        PlaceCase{"AddAboveWithoutSelectionOnFilledNote", nullptr, [](Document&, TreeView& t) { return mc::addup(t); },
                  kFixture, false},
        PlaceCase{"AddBelowWithoutSelectionOnFilledNote", nullptr,
                  [](Document&, TreeView& t) { return mc::adddown(t); }, kFixture, false},
        PlaceCase{"AddChildWithoutSelectionOnFilledNote", nullptr,
                  [](Document&, TreeView& t) { return mc::addright(t); }, kFixture, false},
        // moves at the edges
        PlaceCase{"MoveUpFirstChild", "A1", [](Document&, TreeView& t) { return mc::moveup(t); }, kFixture, false},
        PlaceCase{"MoveDownLastChild", "A2", [](Document&, TreeView& t) { return mc::movedown(t); }, kFixture, false},
        PlaceCase{"MoveRightFirstChild", "A1", [](Document&, TreeView& t) { return mc::moveright(t); }, kFixture,
                  false},
        PlaceCase{"MoveLeftTopLevel", "B", [](Document&, TreeView& t) { return mc::moveleft(t); }, kFixture, false},
        PlaceCase{"MoveWithoutSelection", nullptr, [](Document&, TreeView& t) { return mc::movedown(t); }, kFixture,
                  false},
        // moves
        PlaceCase{"MoveUpCarriesBranch", "A2", [](Document&, TreeView& t) { return mc::moveup(t); },
                  "A+(A2(A2a),A1),B(B1),C+(C1)", true},
        PlaceCase{"MoveDownBeforeSecondNext", "A", [](Document&, TreeView& t) { return mc::movedown(t); },
                  "B(B1),A~(A1,A2(A2a)),C+(C1)", true},
        PlaceCase{"MoveDownToEnd", "B", [](Document&, TreeView& t) { return mc::movedown(t); },
                  "A+(A1,A2(A2a)),C+(C1),B(B1)", true},
        PlaceCase{"MoveLeftCarriesChildren", "A2", [](Document&, TreeView& t) { return mc::moveleft(t); },
                  "A+(A1),A2(A2a),B(B1),C+(C1)", true},
        // C is the last root: the memo still lands just after its parent,
        // and the parent, now childless, is collapsed for good (Fexpand 0).
        PlaceCase{"MoveLeftOnlyChildOfLastMemo", "C1", [](Document&, TreeView& t) { return mc::moveleft(t); },
                  "A+(A1,A2(A2a)),B(B1),C,C1", true},
        PlaceCase{"MoveLeftOnlyChildCollapsesParent", "B1",
                  [](Document&, TreeView& t) {
                      // B is shown expanded first, so the expected "B" with neither "+" nor "~"
                      // shows the parent collapsed and its Fexpand cleared too.
                      at(t, "B")->setExpanded(true);
                      return mc::moveleft(t);
                  },
                  "A+(A1,A2(A2a)),B,B1,C+(C1)", true},
        PlaceCase{"MoveRightIntoCollapsedSibling", "C", [](Document&, TreeView& t) { return mc::moveright(t); },
                  "A+(A1,A2(A2a)),B+(B1,C~(C1))", true},
        PlaceCase{"MoveRightIntoLeaf", "A2", [](Document&, TreeView& t) { return mc::moveright(t); },
                  "A+(A1+(A2(A2a))),B(B1),C+(C1)", true},
        // the shared move itself
        PlaceCase{"MoveToOwnPlaceTouchesNothing", "A1",
                  [](Document&, TreeView& t) {
                      // C is already right after B, so the move reports false; the empty Outcome
                      // returned keeps modified false.
                      EXPECT_FALSE(mc::moveMemo(t, at(t, "C"), at(t, "B"), M::naAdd));
                      return mc::Outcome{};
                  },
                  kFixture, false},
        PlaceCase{"MoveIntoOwnBranchRefused", "A1",
                  [](Document&, TreeView& t) {
                      // A memo cannot go under its own grandchild: the move reports false and the
                      // tree is unchanged.
                      EXPECT_FALSE(mc::moveMemo(t, at(t, "A"), at(t, "A2a"), M::naAddChild));
                      return mc::Outcome{};
                  },
                  kFixture, false},
        // drag and drop: the expanded states come back from Fexpand
        PlaceCase{"DropOnLeafWithNextSiblingGoesBetween", nullptr,
                  [](Document& d, TreeView& t) { return drop(d, t, "C", "A1"); }, "A+(A1,C+(C1),A2(A2a)),B(B1)", true},
        PlaceCase{"DropOnMemoWithChildrenGoesToEndOfItsList", nullptr,
                  [](Document& d, TreeView& t) { return drop(d, t, "B", "A"); }, "A+(A1,A2(A2a)),C+(C1),B(B1)", true},
        PlaceCase{"DropOnLastOfListBeforeShallowerMemo", nullptr,
                  [](Document& d, TreeView& t) { return drop(d, t, "A1", "A2a"); }, "A+(A2+(A2a,A1)),B(B1),C+(C1)",
                  true},
        PlaceCase{"DropWithCtrlMakesLastChild", nullptr,
                  [](Document& d, TreeView& t) { return drop(d, t, "B", "A1", true); }, "A+(A1+(B(B1)),A2(A2a)),C+(C1)",
                  true},
        PlaceCase{"DropOnOwnGrandchildMovesNothing", nullptr,
                  [](Document& d, TreeView& t) { return drop(d, t, "A", "A2a"); }, kFixture, true},
        PlaceCase{"DropOnSelectedMemoIsAbandoned", "A1", [](Document& d, TreeView& t) { return drop(d, t, "C", "A1"); },
                  kFixture, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A command that moved the memo it was given must tell the window to refit,
// also when it moved nothing; the add commands in addition make the Search
// Pad forget its hits.
TEST(MemoCmdOutcome, RefitAndHitsFollowTheTreeChanges) {
    Document doc;
    TreeView& tv = doc.note(0).tree;
    buildFixture(tv);
    tv.Select(find(tv, "A1"));
    // A1 stays selected across the four commands, so some run where A1 cannot move at all, yet
    // each still asks for a refit.
    for (auto cmd : {mc::moveup, mc::movedown, mc::moveleft, mc::moveright}) {
        EXPECT_TRUE(cmd(tv).refitTree);
    }
    tv.Select(find(tv, "B1"));
    mc::Outcome added = mc::addup(tv);
    EXPECT_TRUE(added.clearHits);
    EXPECT_TRUE(added.refitTree);
    ASSERT_NE(added.created, nullptr);
    // addup puts the new memo directly before the selected B1.
    EXPECT_EQ(added.created->getNextSibling(), find(tv, "B1"));

    tv.Select(nullptr);
    // With no selection and a filled note, nothing is added, yet refitTree is still set.
    EXPECT_TRUE(mc::adddown(tv).refitTree);  // even when nothing was added
}

TEST(MemoCmdAdd, EmptyNoteGetsOnePlainTopLevelMemo) {
    using AddFn = mc::Outcome (*)(TreeView&, const mc::AddSource&);
    // Each add command gets a fresh document whose note 0 starts with no memos.
    for (AddFn add : {AddFn(mc::addup), AddFn(mc::adddown), AddFn(mc::addright)}) {
        Document doc;
        TreeView& tv = doc.note(0).tree;
        // The drop variant needs a memo to drop on: here it gives a plain memo.
        mc::Outcome out = add(tv, {mc::kDropTag, "/nonexistent/plan.txt"});
        ASSERT_EQ(tv.Count(), 1);
        TreeNode* n = tv.GetFirstNode();
        EXPECT_EQ(out.created, n);
        EXPECT_EQ(n->text(), "no caption");
        ASSERT_NE(n->data(), nullptr);
        EXPECT_TRUE(n->data()->FText.empty());
        EXPECT_EQ(n->data()->Fexpand, 0);
        EXPECT_TRUE(n->data()->FFile.empty());
        EXPECT_EQ(n->imageIndex(), 0);
        EXPECT_EQ(n->selectedIndex(), 0);
        EXPECT_FALSE(n->selected());
        EXPECT_TRUE(out.modified);
        // A plain memo on an empty note has an empty caption-file link, icon 0, Fexpand 0, no
        // selection and no message, but the document counts as modified.
        EXPECT_TRUE(out.message.empty());
    }
}

// ------------------------------------------------------------ drop variant

class MemoCmdDrop : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory is named after the running test, so tests never share files, and TearDown
        // removes it.
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("bq_memocmd_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& utf8Name, const std::string& bytes) {
        const std::filesystem::path p = dir_ / utf8Name;  // the file system takes UTF-8
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::filesystem::path dir_;
};

TEST_F(MemoCmdDrop, AddAboveTakesTheFilesNameAndLines) {
    Document doc;
    TreeView& tv = doc.note(0).tree;
    buildFixture(tv);
    TreeNode* b = find(tv, "B");
    tv.Select(b);
    // The content mixes CRLF, a bare CR, a bare LF and an unterminated last line; all four become
    // separate lines.
    const std::string path = write("plan.txt", "one\r\n" + sj("二行目") + "\rthree\nfour");
    mc::Outcome out = mc::addup(tv, {mc::kDropTag, path});
    ASSERT_NE(out.created, nullptr);
    EXPECT_EQ(out.created->getNextSibling(), b);
    EXPECT_EQ(out.created->text(), "plan.txt");
    EXPECT_EQ(out.created->data()->FText, (std::vector<std::string>{"one", sj("二行目"), "three", "four"}));
    // The new memo sits before B with the file's name as caption; the selection stays on B.
    EXPECT_TRUE(out.created->data()->FFile.empty());  // a copy of the text, not a link
    EXPECT_EQ(tv.Selected(), b);
    EXPECT_TRUE(out.message.empty());
}

TEST_F(MemoCmdDrop, BelowAndChildPlaceLikeThePlainCommands) {
    Document doc;
    TreeView& tv = doc.note(0).tree;
    buildFixture(tv);
    const std::string path = write("メモ.txt", "x\r\n");
    tv.Select(find(tv, "A1"));
    // Both adds use the same file, so two memos share the caption; find returns the one under A,
    // met first.
    mc::adddown(tv, {mc::kDropTag, path});
    tv.Select(find(tv, "B"));
    mc::addright(tv, {mc::kDropTag, path});
    // addright expands B to show its new last child, just as the plain command does.
    EXPECT_EQ(shape(tv), "A+(A1,メモ.txt,A2(A2a)),B+(B1,メモ.txt),C+(C1)");
    EXPECT_EQ(find(tv, "メモ.txt")->data()->FText, (std::vector<std::string>{"x"}));
}

TEST_F(MemoCmdDrop, OtherTagsIgnoreTheDroppedFile) {
    Document doc;
    TreeView& tv = doc.note(0).tree;
    buildFixture(tv);
    tv.Select(find(tv, "B"));
    // A tag other than kDropTag makes the add ignore the path and create a plain "no caption"
    // memo.
    mc::Outcome out = mc::addup(tv, {0, write("plan.txt", "text")});
    EXPECT_EQ(out.created->text(), "no caption");
    EXPECT_TRUE(out.created->data()->FText.empty());
}

// A dropped file that cannot be read makes no memo, whichever add command
// takes it: an empty memo captioned with the file's name would pass for its
// copy.
TEST_F(MemoCmdDrop, UnreadableFileMakesNoMemo) {
    using AddFn = mc::Outcome (*)(TreeView&, const mc::AddSource&);
    const std::string big = write("big.txt", "x");
    // One byte over the limit is enough to trigger the too-large refusal.
    std::filesystem::resize_file(big, kMaxTextFileBytes + 1);  // sparse: no disk space taken
    // A directory whose name looks like a text file checks the not-regular-file refusal.
    std::filesystem::create_directories(dir_ / "folder.txt");
    const struct {
        std::string path;
        std::string reason;  // what the message starts with
    } files[] = {
        {(dir_ / "gone.txt").string(), std::string(msg::kTextFileNotRead) + ": " + msg::kFileCannotOpen},
        {(dir_ / "folder.txt").string(), std::string(msg::kTextFileNotRead) + ": " + msg::kFileNotRegular},
        {big, msg::kTextFileTooLarge},
    };
    // Every add command is tried against every bad file, each on a fresh fixture with B selected.
    for (AddFn add : {AddFn(mc::addup), AddFn(mc::adddown), AddFn(mc::addright)})
        for (const auto& f : files) {
            Document doc;
            TreeView& tv = doc.note(0).tree;
            buildFixture(tv);
            tv.Select(find(tv, "B"));
            const std::string before = shape(tv);
            const mc::Outcome out = add(tv, {mc::kDropTag, f.path});
            EXPECT_EQ(out.created, nullptr) << f.path;
            EXPECT_EQ(shape(tv), before) << f.path;
            // Neither the tree nor the search hits are touched, and the document stays unmodified.
            EXPECT_FALSE(out.modified || out.clearHits) << f.path;
            EXPECT_EQ(out.message, msg::kDroppedFileUnreadable);
            // rfind from position 0 succeeds only when detail starts with the expected reason.
            EXPECT_EQ(out.detail.rfind(f.reason, 0), 0u) << out.detail;
            // The detail must also name the file's path.
            EXPECT_NE(out.detail.find(f.path), std::string::npos) << out.detail;
        }
}

// The caption is the file's name in CP932; what CP932 cannot hold becomes
// '?' and is listed, so the command can say the caption is not the name.
TEST(MemoCmdDropCaption, NameWithoutFolderAndWhatItLost) {
    // Covers both separator styles, a bare name, a trailing slash giving an empty caption, and
    // bytes that are not valid UTF-8.
    struct Case {
        const char* path;
        const char* caption;  // UTF-8
        std::vector<char32_t> lost;
    } cases[] = {
        {"C:\\work\\plan.txt", "plan.txt", {}},
        {"/home/u/notes/plan.txt", "plan.txt", {}},
        {"/home/u/予定表.txt", "予定表.txt", {}},
        {"/home/u/café/naïve.txt", "na?ve.txt", {U'ï'}},
        {"/home/u/\xE9t\xE9.txt", "?t?.txt", {0xFFFD, 0xFFFD}},  // not UTF-8
        {"plan", "plan", {}},
        {"/home/u/dir/", "", {}},
    };
    for (const Case& c : cases) {
        // dropCaption and captionFromFileName must give the same caption; only the latter also
        // reports what was lost.
        EXPECT_EQ(mc::dropCaption(c.path), sj(c.caption)) << c.path;
        const syspath::Caption caption = syspath::captionFromFileName(c.path);
        EXPECT_EQ(caption.text, sj(c.caption)) << c.path;
        EXPECT_EQ(caption.lost, c.lost) << c.path;
    }
}

TEST_F(MemoCmdDrop, CaptionTellsWhatTheFilesNameLost) {
    Document doc;
    TreeView& tv = doc.note(0).tree;
    buildFixture(tv);
    tv.Select(find(tv, "B"));
    const mc::Outcome plain = mc::addup(tv, {mc::kDropTag, write("plan.txt", "x")});
    // A name CP932 can hold loses nothing, so captionLost stays empty.
    EXPECT_TRUE(plain.captionLost.empty());
    const mc::Outcome lossy = mc::addup(tv, {mc::kDropTag, write("résumé.txt", "x")});
    EXPECT_EQ(lossy.created->text(), "r?sum?.txt");
    // Each lost character is listed once per occurrence, and the file's lines are copied
    // regardless.
    EXPECT_EQ(lossy.captionLost, (std::vector<char32_t>{U'é', U'é'}));
    EXPECT_EQ(lossy.created->data()->FText, std::vector<std::string>{"x"});
}

// ------------------------------------------------------------------ delete

class MemoCmdDelete : public ::testing::Test {
protected:
    void SetUp() override {
        // Note 0 gets the fixture, and the memo pad gets its three top-level categories, as the
        // Count of 3 checked later confirms.
        buildFixture(tree());
        CreateMemoPadCategories(doc.memoPad);
    }
    TreeView& tree() { return doc.note(0).tree; }
    // Selects the memo and fixes "today" through a lambda, so group captions do not depend on the
    // clock. delmemo defaults to filing into the trash.
    mc::Outcome deleteOn(const char* caption, mc::Date day, bool delmemo = true) {
        tree().Select(find(tree(), caption));
        mc::DeleteOptions opt;
        opt.delmemo = delmemo;
        opt.today = [day] { return day; };
        return mc::del(tree(), doc.memoPad, opt);
    }
    Document doc;
};

TEST_F(MemoCmdDelete, FilesIntoDayGroupsNewestFirst) {
    // What only the note knew must not follow the memo into the trash.
    TreeNode* a2a = find(tree(), "A2a");
    a2a->setImageIndex(5);
    a2a->data()->FFile = "linked.txt";
    a2a->data()->FText = {"deep", sj("行")};

    // A and B share a day and go into one group, kept in deletion order. C on the next day opens a
    // new group placed first.
    mc::Outcome first = deleteOn("A", {2024, 3, 5});
    deleteOn("B", {2024, 3, 5});
    mc::Outcome later = deleteOn("C", {2024, 3, 6});

    // The trash holds the whole branches, and the day groups are shown collapsed, since no "+"
    // appears.
    EXPECT_EQ(shape(doc.memoPad),
              "ゴミ箱(2024年3月6日(C(C1)),2024年3月5日(A(A1,A2(A2a)),B(B1))),クリップボード,ノートタブ");
    EXPECT_EQ(shape(tree()), "");
    for (const mc::Outcome& o : {first, later}) {
        EXPECT_TRUE(o.modified);
        EXPECT_TRUE(o.clearHits);
        EXPECT_TRUE(o.refitTree);
        EXPECT_TRUE(o.refitMemoPad);
    }
    EXPECT_FALSE(first.clearEditor1);
    // Only the deletion that empties the note asks to clear the editor.
    EXPECT_TRUE(later.clearEditor1);  // the note has emptied

    TreeNode* copy = find(doc.memoPad, "A2a");
    ASSERT_NE(copy, nullptr);
    // The trash copy drops the icon and the file link but keeps the text lines.
    EXPECT_EQ(copy->imageIndex(), 0);
    EXPECT_TRUE(copy->data()->FFile.empty());
    EXPECT_EQ(copy->data()->FText, (std::vector<std::string>{"deep", sj("行")}));
    TreeNode* group = find(doc.memoPad, "2024年3月5日");
    // A day group itself is created with icon 0 and an empty text.
    EXPECT_EQ(group->imageIndex(), 0);
    ASSERT_NE(group->data(), nullptr);
    EXPECT_TRUE(group->data()->FText.empty());
    EXPECT_FALSE(doc.memoPad.updating());
    EXPECT_FALSE(tree().updating());
}

// An older group that is not the newest any more does not take today's
// memos, and a later day's group does not take an older day's.
TEST_F(MemoCmdDelete, OnlyTheNewestGroupIsReused) {
    // Three different days give three groups, newest on top; no later group absorbs an earlier
    // day.
    deleteOn("A1", {2024, 3, 5});
    deleteOn("A2", {2024, 12, 31});
    deleteOn("B", {2025, 1, 1});
    EXPECT_EQ(shape(doc.memoPad),
              "ゴミ箱(2025年1月1日(B(B1)),2024年12月31日(A2(A2a)),2024年3月5日(A1)),クリップボード,ノートタブ");
}

TEST_F(MemoCmdDelete, DelmemoOffLeavesTheMemoPadAlone) {
    // With delmemo off, the memo leaves the tree without any copy reaching the memo pad, yet the
    // document counts as modified.
    mc::Outcome out = deleteOn("C", {2024, 3, 5}, /*delmemo=*/false);
    EXPECT_EQ(shape(tree()), "A+(A1,A2(A2a)),B(B1)");
    EXPECT_EQ(shape(doc.memoPad), "ゴミ箱,クリップボード,ノートタブ");
    EXPECT_TRUE(out.modified);
}

TEST_F(MemoCmdDelete, RefusedWhileTheMemoPadHasTheFocus) {
    tree().Select(find(tree(), "C"));
    mc::DeleteOptions opt;
    opt.memoPadFocused = true;
    // memoPadFocused makes del refuse: the tree keeps every memo, and the memo pad still has only
    // its three categories.
    mc::Outcome out = mc::del(tree(), doc.memoPad, opt);
    EXPECT_EQ(shape(tree()), kFixture);
    EXPECT_EQ(doc.memoPad.Count(), 3);
    EXPECT_FALSE(out.modified || out.refitTree || out.refitMemoPad || out.clearHits);
}

TEST_F(MemoCmdDelete, WithoutSelectionOnlyRefits) {
    tree().Select(nullptr);
    // Default options with no selection delete nothing but still ask both views to refit.
    mc::Outcome out = mc::del(tree(), doc.memoPad, {});
    EXPECT_EQ(shape(tree()), kFixture);
    EXPECT_EQ(doc.memoPad.Count(), 3);
    EXPECT_FALSE(out.modified);
    EXPECT_FALSE(out.clearHits);
    EXPECT_TRUE(out.refitTree && out.refitMemoPad);
}

TEST(MemoCmdDayGroup, CaptionHasNoPaddingOrSpaces) {
    // Month and day are written without zero padding, for example 3 and 5 rather than 03 and 05.
    EXPECT_EQ(mc::dayGroupCaption({2024, 3, 5}), sj("2024年3月5日"));
    EXPECT_EQ(mc::dayGroupCaption({1999, 12, 31}), sj("1999年12月31日"));
    // localToday reads the real clock, so only the ranges of month and day are checked.
    const mc::Date today = mc::localToday();
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_GE(today.day, 1);
    EXPECT_LE(today.day, 31);
}

TEST(MemoCmdCapset, OnlyWithSelectionAndFocus) {
    TreeView tv;
    buildFixture(tv);
    // capset returns the selected memo only when a memo is selected and the flag passed is true.
    EXPECT_EQ(mc::capset(tv, true), nullptr);
    tv.Select(find(tv, "B"));
    EXPECT_EQ(mc::capset(tv, true), find(tv, "B"));
    EXPECT_EQ(mc::capset(tv, false), nullptr);
}

// ------------------------------------------------------------------ icons

TEST(MemoCmdIcon, CellRow2Column1GivesIcon7InBothPalettes) {
    // The same cell gives the same icon in palette 0 and palette 1. The two cells checked in this
    // file fit row × 3 + col: 2 × 3 + 1 = 7 here, 2 × 3 + 2 = 8 below.
    for (int palette : {0, 1}) {
        TreeView tv;
        buildFixture(tv);
        TreeNode* b = find(tv, "B");
        tv.Select(b);
        mc::IconPalettes pal;
        // The other palette's selection is preset to cell (0, 0) to show that both palettes'
        // selected cells move to the chosen one.
        pal.selected[1 - palette] = mc::IconPalettes::Cell{0, 0};
        mc::Outcome out = mc::toolPaletteCell(tv, pal, palette, /*col=*/1, /*row=*/2);
        EXPECT_EQ(b->imageIndex(), 7) << palette;
        EXPECT_EQ(b->selectedIndex(), 7);
        // The icon chosen is also remembered for the submenu.
        EXPECT_EQ(pal.submenuIcon, 7);
        for (const auto& cell : pal.selected) EXPECT_EQ(cell, (mc::IconPalettes::Cell{1, 2})) << palette;
        EXPECT_TRUE(out.modified);  // the icon is saved with the memo
        EXPECT_TRUE(out.repaintTree);
        // The same icon again changes nothing there is to save.
        EXPECT_FALSE(mc::toolPaletteCell(tv, pal, palette, 1, 2).modified);
    }
}

TEST(MemoCmdIcon, NothingWithoutSelectionOrOutsideThePalette) {
    TreeView tv;
    buildFixture(tv);
    mc::IconPalettes pal;
    // Without a selection, neither the submenu icon nor either palette's selected cell is
    // recorded.
    mc::toolPaletteCell(tv, pal, 0, 1, 2);
    EXPECT_FALSE(pal.submenuIcon.has_value());
    EXPECT_FALSE(pal.selected[0] || pal.selected[1]);

    TreeNode* b = find(tv, "B");
    tv.Select(b);
    struct Bad {
        int palette, col, row;
    } bad[] = {{0, 3, 0}, {0, 0, 3}, {1, -1, 0}, {2, 0, 0}};
    for (const Bad& x : bad) {
        EXPECT_FALSE(mc::toolPaletteCell(tv, pal, x.palette, x.col, x.row).repaintTree);
        EXPECT_EQ(b->imageIndex(), 0);
    }
    // A valid cell still works after the refused ones.
    mc::toolPaletteCell(tv, pal, 1, 2, 2);
    EXPECT_EQ(b->imageIndex(), 8);
}

// ------------------------------------------------------------ memo details

TEST(MemoCmdDetails, TwoLinesOfAsciiAndDoubleByte) {
    TreeView tv;
    TreeNode* n = newMemo(tv.Add(nullptr, "m"));
    n->data()->FText = {"abc", sj("あい")};
    EXPECT_FALSE(mc::propaty(tv).has_value());  // nothing selected
    tv.Select(n);
    // Each line counts its bytes plus 2 for a CRLF, even the last line: 3 + 2 + 4 + 2 = 11 bytes.
    // A double-byte character counts as one character: 3 + 2 + 2 + 2 = 9.
    const mc::MemoSize size = mc::memoSize(*n);
    EXPECT_EQ(size.bytes, 11u);
    EXPECT_EQ(size.chars, 9u);
    // The report is two CRLF-terminated lines, giving the byte count and then the character count.
    EXPECT_EQ(mc::propaty(tv), std::optional<std::string>("メモサイズ   : 11 byte\r\n文字数       : 9 字\r\n"));
}

// Worked totals: one empty line is just its CRLF, 2 and 2. "a", "", and one double-byte character
// give 3 + 2 + 4 = 9 bytes and 3 + 2 + 3 = 8 characters.
TEST(MemoCmdDetails, CountingRules) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::size_t bytes, chars;
    } cases[] = {
        {"empty memo", {}, 0, 0},
        {"one empty line", {""}, 2, 2},
        // The byte count stops at a NUL; the character count takes it all.
        {"nul inside", {std::string("a\0b", 3)}, 1, 5},
        {"three lines", {"a", "", sj("漢")}, 9, 8},
    };
    for (const Case& c : cases) {
        TreeView tv;
        TreeNode* n = newMemo(tv.Add(nullptr, "m"));
        n->data()->FText = c.lines;
        const mc::MemoSize s = mc::memoSize(*n);
        EXPECT_EQ(s.bytes, c.bytes) << c.name;
        EXPECT_EQ(s.chars, c.chars) << c.name;
    }
}

}  // namespace
