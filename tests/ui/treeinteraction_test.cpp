// The note trees as the user works them: fitting, text transfer, dragging,
// the caption editor and note management.
#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWheelEvent>

#include "dialogs/ui/msgbox.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/messages.h"
#include "outline/ui/treehandlers.h"
#include "tests/ui/uifixture.h"
#include "window/ui/qtext.h"
#include "window/ui/tabstrip.h"

namespace bq::test {
namespace {

using ui::forms;

// Converts a UTF-8 literal into the CP932 bytes that captions and memo text are stored in, so that
// comparisons match the stored form exactly.
std::string u(const char* utf8) { return cp932::fromUtf8(utf8); }

// Note 0: A (B, C (C1)), D, E — all expanded, A selected.
class TreeUi : public ::testing::Test {
protected:
    // Builds the tree in order: a child is added only after its parent exists, and A and C are
    // expanded only once they have children. The editor texts are set before A is selected, and
    // settle() runs last so that layout and queued slots have finished before any test reads
    // geometry.
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        run->show();
        form = &run->form();
        tree = &run->state->document.note(0).tree;
        A = memo(nullptr, "A", false);
        B = memo(A, "B", true);
        C = memo(A, "C", true);
        C1 = memo(C, "C1", true);
        D = memo(nullptr, "D", false);
        E = memo(nullptr, "E", false);
        for (TreeNode* n : {A, C}) n->setExpanded(true);
        A->data()->FText = {u("Aの本文")};
        D->data()->FText = {"d1", "d2"};
        tree->Select(A);
        view = form->activeTree();
        settle();
    }
    // With child false the parent argument is ignored and the caption is appended as a new root.
    // Either way, the node passes through newMemo before it is returned, and the tests then use
    // its data() block.
    TreeNode* memo(TreeNode* parent, const char* caption, bool child) {
        return newMemo(child ? tree->AddChild(parent, u(caption)) : tree->Add(nullptr, u(caption)));
    }
    void settle() { QApplication::processEvents(); }
    // Sends the press synchronously, so the view handles it before the call returns. The global
    // position is mapped from the view-local point so that both coordinates agree.
    void pressAt(QPoint p) {
        QMouseEvent e(QEvent::MouseButtonPress, p, view->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    QPoint captionCentre(TreeNode* n) { return view->captionRect(n).center(); }
    ui::TreeHandlers& h() { return form->treeHandlers(); }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    ui::TForm1* form = nullptr;
    TreeView* tree = nullptr;
    ui::TTreeViewNone* view = nullptr;
    TreeNode *A, *B, *C, *C1, *D, *E;
};

// With C collapsed, five rows are visible, yet the fit is expected to be six item heights for the
// tree, its range and the widget. With an item height of 18, all three are 108.
TEST_F(TreeUi, FittingFigures) {
    C->setExpanded(false);  // visible: A B C D E
    settle();
    // A call to scrolls refits the active tree and records the figures that lastFit returns.
    h().scrolls(-1);
    const int item = view->itemHeight();
    ASSERT_GT(item, 0);
    ui::TreeHandlers& handlers = h();
    EXPECT_EQ(handlers.lastFit(view).treeHeight, 6 * item);
    EXPECT_EQ(handlers.lastFit(view).verticalRange, 6 * item);
    EXPECT_EQ(view->height(), 6 * item);

    // The Memo Pad keeps a row more of room.
    TreeView& pad = run->state->document.memoPad;
    pad.AddChild(pad.root(0), "x");
    pad.AddChild(pad.root(0), "y");
    pad.root(0)->setExpanded(true);
    settle();
    // A call to scrolls2 fits the Memo Pad, whose vertical range is expected to be one item height
    // more than its tree height, for example 6×18=108 against 7×18=126.
    h().scrolls2();
    const TreeFit padFit = handlers.lastFit(form->memoPadTree());
    const int padItem = form->memoPadTree()->itemHeight();
    EXPECT_EQ(padFit.treeHeight, 6 * padItem);
    EXPECT_EQ(padFit.verticalRange, 7 * padItem);

    // After Clear, the tree and widget heights drop to 0, but the vertical range stays at 1.
    tree->Clear();
    settle();
    h().scrolls(-1);
    EXPECT_EQ(handlers.lastFit(view).treeHeight, 0);
    EXPECT_EQ(handlers.lastFit(view).verticalRange, 1);
    EXPECT_EQ(view->height(), 0);
}

// A point 9 pixels left of the icon hits the expand button. The first press collapses C and
// records Fexpand 0, and the second press re-expands it, records 1 and makes the view taller
// again.
TEST_F(TreeUi, ExpandAndCollapseRecordFexpandAndRefit) {
    // As the user does it: a press on the expand button.
    const QRect icon = view->iconRect(C);
    pressAt(QPoint(icon.left() - 9, icon.center().y()));
    settle();
    EXPECT_EQ(C->data()->Fexpand, 0);
    const int collapsed = view->height();
    pressAt(QPoint(icon.left() - 9, icon.center().y()));
    settle();
    EXPECT_EQ(C->data()->Fexpand, 1);
    EXPECT_GT(view->height(), collapsed);
}

// Changing the selection stores the editor's text into the old memo, split at each newline into
// lines. It then loads the new memo's lines into the editor, joined with "\n", and records the new
// memo in SelectNodes.
TEST_F(TreeUi, SelectionMovesTextBetweenEditorAndMemos) {
    ui::TForm2* f2 = forms().Form2;
    ASSERT_TRUE(f2);
    f2->showMemo(A);
    f2->Editor1->setPlainText(QString::fromUtf8("書き換えた\n二行目"));
    tree->Select(D);
    settle();
    EXPECT_EQ(A->data()->FText, (std::vector<std::string>{u("書き換えた"), u("二行目")}));
    EXPECT_EQ(f2->Editor1->toPlainText(), "d1\nd2");
    EXPECT_EQ(run->state->SelectNodes, D);

    // Right after a load the first change neither stores nor loads.
    run->state->openflg = false;
    f2->Editor1->setPlainText("stale");
    tree->Select(E);
    settle();
    EXPECT_EQ(D->data()->FText, (std::vector<std::string>{"d1", "d2"}));
    EXPECT_EQ(f2->Editor1->toPlainText(), "stale");
    EXPECT_TRUE(run->state->openflg);
}

// Two hundred filler roots push "last" far below the viewport. Selecting it must scroll just far
// enough that its caption's bottom edge meets the viewport's bottom edge. For example, a bottom of
// 3639 in a 400-pixel viewport gives 3640−400=3240.
TEST_F(TreeUi, SelectionScrollsTheMemoIntoView) {
    for (int i = 0; i < 200; ++i) memo(nullptr, "filler", false);
    TreeNode* last = memo(nullptr, "last", false);
    settle();
    h().scrolls(-1);
    settle();
    QScrollArea* box = form->activePage()->ScrollBox;
    tree->Select(last);
    settle();
    const QRect r = view->captionRect(last);
    EXPECT_EQ(box->verticalScrollBar()->value(), r.bottom() + 1 - box->viewport()->height());
    // Selecting the top memo again scrolls all the way back to 0.
    tree->Select(A);
    settle();
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
}

// startDrag is replaced by a counter, so no real drag loop runs. The threshold is strict: moves of
// exactly 6 pixels along either axis start nothing, and 7 pixels starts a drag once.
TEST_F(TreeUi, DragStartsBeyondSixPixelsAndRightButtonSelects) {
    int started = 0;
    h().startDrag = [&](ui::TTreeViewNone*) { ++started; };
    // A long caption makes the caption rectangle wide enough that all the test points stay on D.
    D->setText("a caption long enough to move along");
    settle();
    const QPoint p = view->captionRect(D).topLeft() + QPoint(2, 8);
    h().TreeView0MouseDown(view, Qt::LeftButton, p);
    h().TreeView0MouseMove(view, Qt::LeftButton, p + QPoint(6, 0));
    h().TreeView0MouseMove(view, Qt::LeftButton, p + QPoint(0, -6));
    EXPECT_EQ(started, 0);
    h().TreeView0MouseMove(view, Qt::LeftButton, p + QPoint(7, 0));
    EXPECT_EQ(started, 1);
    h().TreeView0MouseUp();

    // A right-button press still selects the memo under it and sets mright. A later drop is then
    // ignored: E stays a root and the document is not marked as edited.
    h().TreeView0MouseDown(view, Qt::RightButton, captionCentre(E));
    EXPECT_EQ(tree->Selected(), E);
    EXPECT_TRUE(h().mright);
    // A drag begun with the right button is ignored on drop.
    h().dragnode = E;
    h().TreeView0DragDrop(view, view->objectName(), captionCentre(B), false);
    EXPECT_EQ(E->parent(), nullptr);
    EXPECT_FALSE(run->state->document.edittree);
}

// One drop scenario. Nodes are named by caption, and the expected placement is given as the
// caption of the new parent and of the new previous sibling.
struct DropCase {
    const char* what;
    const char* drag;
    const char* target;
    bool ctrl;
    const char* expectedParent;  // "" for a root
    const char* expectedPrev;    // "" when first
};

// Lets googletest print a case as its description instead of raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.what; }

class TreeDrop : public TreeUi, public ::testing::WithParamInterface<DropCase> {
protected:
    // Walks every node from GetFirstNode through getNext and returns the first whose caption
    // matches. It returns null when none match, and the fixture's captions are unique.
    TreeNode* byName(const char* name) {
        for (TreeNode* n = tree->GetFirstNode(); n; n = n->getNext())
            if (n->text() == name) return n;
        return nullptr;
    }
};

TEST_P(TreeDrop, Placement) {
    const DropCase& c = GetParam();
    // The selected memo is never the target: a drop there does nothing.
    for (const char* name : {"A", "B", "D"}) {
        if (std::string(name) != c.drag && std::string(name) != c.target) {
            tree->Select(byName(name));
            break;
        }
    }
    settle();
    // Clearing mright makes the drop count as a left-button drag.
    h().mright = false;
    h().dragnode = byName(c.drag);
    h().TreeView0DragDrop(view, view->objectName(), captionCentre(byName(c.target)), c.ctrl);
    settle();
    TreeNode* moved = byName(c.drag);
    EXPECT_EQ(moved->parent() ? moved->parent()->text() : std::string(), c.expectedParent);
    EXPECT_EQ(moved->getPrevSibling() ? moved->getPrevSibling()->text() : std::string(), c.expectedPrev);
    EXPECT_TRUE(run->state->document.edittree);
}

// Worked placements: E dropped on the childless B lands under A right after B. E on C, which has
// children, also goes under A right after C. B on the last root E becomes the final root. With
// ctrl, E on D becomes D's only child. A dropped on its own grandchild C1 stays the first root.
INSTANTIATE_TEST_SUITE_P(
    Drops, TreeDrop,
    ::testing::Values(DropCase{"childless target with a next sibling: right after it", "E", "B", false, "A", "B"},
                      DropCase{"target with children: end of its siblings", "E", "C", false, "A", "C"},
                      DropCase{"last root: end of the roots", "B", "E", false, "", "E"},
                      DropCase{"ctrl: last child of the target", "E", "D", true, "D", ""},
                      DropCase{"own grandchild: nothing moves", "A", "C1", false, "", ""}),
    [](const auto& info) { return std::to_string(info.index); });

// A drop onto the selected memo changes nothing and leaves edittree false.
TEST_F(TreeUi, DropRefusals) {
    tree->Select(D);
    settle();
    h().mright = false;
    h().dragnode = E;
    // On the selected memo: nothing, and the document is not marked.
    h().TreeView0DragDrop(view, view->objectName(), captionCentre(D), false);
    EXPECT_EQ(E->getPrevSibling(), D);
    EXPECT_FALSE(run->state->document.edittree);
    // From another tree: refused before the drop.
    EXPECT_FALSE(h().TreeView0DragOver(view, "TreeView7"));
    EXPECT_TRUE(h().TreeView0DragOver(view, view->objectName()));
    run->state->editflg = EditFlag::running;
    EXPECT_FALSE(h().TreeView0DragOver(view, view->objectName()));
    run->state->editflg = EditFlag::none;
}

// The editor opens on the selected memo with its caption. Its width follows the text at the form
// font's advance plus 15 pixels, and Return commits the text and reports the key as handled.
TEST_F(TreeUi, CaptionEditor) {
    view->setFocus();
    tree->Select(D);
    settle();
    QLineEdit* edit = h().Edit2;

    h().capsetOpen();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), "D");
    EXPECT_EQ(edit->property("Tag").toInt(), -(D->absoluteIndex()) - 100000);
    edit->setText(QString::fromUtf8("新しい題名"));
    EXPECT_EQ(edit->width(), QFontMetrics(form->font()).horizontalAdvance(edit->text()) + 15);
    EXPECT_TRUE(h().Edit2KeyDown(Qt::Key_Return));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(D->text(), u("新しい題名"));
    EXPECT_TRUE(run->state->document.edittree);

    // Escape discards the typed text and keeps the committed caption.
    h().capsetOpen();
    edit->setText("thrown away");
    h().Edit2KeyDown(Qt::Key_Escape);
    EXPECT_EQ(D->text(), u("新しい題名"));

    h().capsetOpen();
    // Edit2Exit commits even an empty caption.
    edit->setText("");
    h().Edit2Exit();  // another part closing it commits
    EXPECT_EQ(D->text(), "");

    // A character CP932 cannot hold keeps the old caption and says so.
    h().capsetOpen();
    // Text that CP932 cannot encode is rejected: the caption stays empty and a status message is
    // shown.
    edit->setText(QString::fromUtf8("絵文字😀"));
    h().Edit2Exit();
    EXPECT_EQ(D->text(), "");
    EXPECT_FALSE(form->statusText().isEmpty());
}

// The caption typed belongs to the memo the editor was opened on, in its
// note, whatever the user does next; and Enter or Escape hand the keys back
// to the tree.
TEST_F(TreeUi, CaptionEditorCommitsToItsOwnMemoBeforeAnythingElse) {
    Document& doc = run->state->document;
    ui::TNoteTabStrip& strip = form->tabStrip();
    // Sends the mouse event synchronously to the tab strip. A release carries no held buttons, and
    // a press carries the left button.
    auto mouse = [&](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, strip.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&strip, &e);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"the previous-note command", [&] { form->action(ItemId::notepre)->trigger(); }},
        {"the wheel over the strip",
         [&] {
             QWheelEvent e(QPointF(10, 10), strip.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(&strip, &e);
         }},
        {"a press on the first tab",
         [&] {
             mouse(QEvent::MouseButtonPress, {20, 12}), mouse(QEvent::MouseButtonRelease, {20, 12});
         }},
        {"a command that adds a memo", [&] { form->action(ItemId::addup)->trigger(); }},
        {"a choice from the note list", [&] { form->TabSelClick(0); }},
    };
    // tabwheel must be on so that the wheel over the strip changes the note.
    run->state->Setting.tabwheel = true;
    Note& second = doc.addNote("second", run->state->tabcount);
    TreeNode* X = newMemo(second.tree.Add(nullptr, "X"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts the same way: note 1 is active, X is selected with its caption
        // restored, and the tree has focus so that capsetOpen can open the editor.
        doc.setActive(1);
        second.tree.Select(X);
        X->setText("X");
        form->activeTree()->setFocus();
        settle();
        h().capsetOpen();
        ASSERT_TRUE(h().Edit2->isVisible());
        h().Edit2->setText("renamed");
        // Each action may change notes or add a memo. The typed caption must still land on X in
        // note 1, and no memo in note 0 may receive it.
        c.act();
        settle();
        EXPECT_FALSE(h().Edit2->isVisible());
        EXPECT_EQ(X->text(), "renamed");
        EXPECT_EQ(A->text(), "A");
        for (TreeNode* n = tree->GetFirstNode(); n; n = n->getNext()) EXPECT_NE(n->text(), "renamed");
        // Removes any memo the add command placed first in note 0, so that later cases see the
        // fixture's tree.
        if (tree->item(0) != A) tree->Delete(tree->item(0));  // the memo the add command made
    }

    // Closing asks the save question about the caption just typed.
    doc.setActive(1);
    second.tree.Select(X);
    run->state->document.edittree = false;
    h().capsetOpen();
    h().Edit2->setText("closing");
    // Answer 2 cancels, so close returns false. The save question is still asked, because
    // committing "closing" into X is what marks the document as edited.
    forms().CForms2->scriptedAnswer = 2;  // cancel: the window stays
    forms().CForms2->lastMessage.clear();
    EXPECT_FALSE(form->close());
    EXPECT_EQ(forms().CForms2->lastMessage, QString::fromUtf8(msg::kSaveChanges));
    EXPECT_EQ(X->text(), "closing");
    // Cleared so that the next steps do not meet a pending save question.
    run->state->document.edittree = false;

    // Enter and Escape give the tree the keys back.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        form->activeTree()->setFocus();
        h().capsetOpen();
        ASSERT_EQ(form->focusWidget(), h().Edit2);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(h().Edit2, &press);
        EXPECT_FALSE(h().Edit2->isVisible()) << key;
        EXPECT_EQ(form->focusWidget(), form->activeTree()) << key;
    }
}

TEST_F(TreeUi, NoteNumbersAndDeletion) {
    Document& doc = run->state->document;
    // Three adds give four notes numbered 0 to 3. Their widgets are named TabSheet with number+1
    // and TreeView with the number.
    for (int i = 0; i < 3; ++i) form->runHandler(CommandId::noteaddClick);
    ASSERT_EQ(doc.noteCount(), 4);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(doc.note(i).number, i);
        EXPECT_TRUE(form->findChild<QWidget*>(QString("TabSheet%1").arg(i + 1)));
        EXPECT_TRUE(form->findChild<ui::TTreeViewNone*>(QString("TreeView%1").arg(i)));
    }
    EXPECT_EQ(doc.activeIndex(), 0);  // adding leaves the current note current

    // Delete the middle note (number 2): the first note becomes current.
    doc.setActive(2);
    forms().CForms2->scriptedAnswer = 1;
    form->runHandler(CommandId::notedelClick);
    ASSERT_EQ(doc.noteCount(), 3);
    EXPECT_EQ(doc.activeIndex(), 0);
    EXPECT_EQ(form->notePages().currentIndex(), 0);
    EXPECT_FALSE(form->findChild<ui::TTreeViewNone*>("TreeView2"));
    EXPECT_TRUE(forms().CForms2->lastMessage.endsWith(QString::fromUtf8("を削除しますか？")));
    form->runHandler(CommandId::noteaddClick);
    EXPECT_EQ(doc.note(3).number, 4);

    // A "no" keeps the note.
    forms().CForms2->scriptedAnswer = 7;
    form->runHandler(CommandId::notedelClick);
    EXPECT_EQ(doc.noteCount(), 4);

    // With tabdel set there is no question; the only note is never deleted.
    run->state->Setting.tabdel = true;
    forms().CForms2->lastMessage.clear();
    for (int i = 0; i < 5; ++i) form->runHandler(CommandId::notedelClick);
    EXPECT_EQ(doc.noteCount(), 1);
    EXPECT_TRUE(forms().CForms2->lastMessage.isEmpty());
    doc.note(0).tree.Add(nullptr, "keep");
    run->state->document.edittree = false;
    form->runHandler(CommandId::notedelClick);
    EXPECT_EQ(doc.noteCount(), 1);
    EXPECT_EQ(doc.note(0).tree.Count(), 1);  // the only note keeps its memos
    EXPECT_TRUE(run->state->document.edittree);
    run->state->document.edittree = false;
}

// notepreClick reads the action's data: 2 steps forward and 1 steps back, and both stop at the
// ends. The window title shows the active note's title, or NoTitle when the note has none.
TEST_F(TreeUi, PreviousNextAndCaption) {
    Document& doc = run->state->document;
    form->runHandler(CommandId::noteaddClick);
    doc.setTitle(1, u("二つ目"));
    QAction next;
    next.setData(2);
    QAction previous;
    previous.setData(1);
    form->runHandler(CommandId::notepreClick, &next);
    EXPECT_EQ(doc.activeIndex(), 1);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("　BranchQuill - BlankNote / 二つ目"));
    form->runHandler(CommandId::notepreClick, &next);  // stays on the last
    EXPECT_EQ(doc.activeIndex(), 1);
    form->runHandler(CommandId::notepreClick, &previous);
    form->runHandler(CommandId::notepreClick, &previous);
    EXPECT_EQ(doc.activeIndex(), 0);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("　BranchQuill - BlankNote / NoTitle"));
}

}  // namespace
}  // namespace bq::test

namespace bq::test {
namespace {

// The strip's side and visibility are saved into the program folder. The first run must close
// cleanly, and the second run over the same folder must come up with the strip still on the left
// and hidden.
TEST(NoteStrip, SideCommandMovesTheStripAndIsRemembered) {
    ProgramFolder folder;
    {
        ProgramRun run(folder);
        run.show();
        QAction* left = run.form().action(ItemId::tableft);
        ASSERT_TRUE(left);
        run.form().runHandler(CommandId::tabupClick, left);
        EXPECT_EQ(run.state->Setting.al, TAlign::alLeft);
        // On the left side, the strip is expected to be 23 pixels wide.
        EXPECT_EQ(run.form().tabStrip().width(), 23);
        run.form().action(ItemId::tabvis)->setChecked(false);
        run.form().runHandler(CommandId::tabvisClick);
        EXPECT_FALSE(run.form().tabStrip().isVisible());
        EXPECT_FALSE(run.state->Setting.tabvis);
        ASSERT_TRUE(run.close());
    }
    ProgramRun again(folder);
    again.show();
    EXPECT_EQ(again.state->Setting.al, TAlign::alLeft);
    EXPECT_TRUE(again.form().action(ItemId::tableft)->isChecked());
    EXPECT_FALSE(again.form().tabStrip().isVisible());
}

}  // namespace
}  // namespace bq::test
