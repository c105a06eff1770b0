// The Memo Pad as the user works it: right-clicks and the Memo Pad menu,
// returning and deleting memos, emptying the trash, the note list, and the
// memo view's two editors while the user goes between the pad and a note.
#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionMenuItem>

#include <QLineEdit>
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/document.h"
#include "outline/ui/memopad.h"
#include "outline/ui/treehandlers.h"
#include "tests/core/memotree.h"

#include "memoview/ui/searchpad.h"
#include "outline/ui/treeviewnone.h"
#include "tests/ui/uifixture.h"

namespace bq::test {
namespace {

using ui::forms;

// Note 0: A{a}, B{b}; note 1 "two": P(P1). Trash: a day group with X{x}(X1)
// and Y, an older one with Z. Every pad node is shown.
class MemoPadUi : public ::testing::Test {
protected:
    void SetUp() override {
        QGuiApplication::clipboard()->clear();
        run.show();
        A = addMemo(note(0), nullptr, "A", {"a"});
        B = addMemo(note(0), nullptr, "B", {"b"});
        st().document.addNote(sj("two"), st().tabcount);
        P = addMemo(note(1), nullptr, "P");
        P1 = addMemo(note(1), P, "P1");
        TreeView& tp = pad();
        trash = tp.item(0);
        newer = addMemo(tp, trash, "2024年3月5日");
        X = addMemo(tp, newer, "X", {"x"});
        addMemo(tp, X, "X1");
        Y = addMemo(tp, newer, "Y", {"y"});
        older = addMemo(tp, trash, "2024年3月1日");
        Z = addMemo(tp, older, "Z");
        for (TreeNode* n = tp.GetFirstNode(); n; n = n->getNext()) n->setExpanded(true);
        st().document.edittree = false;
        settle();
        padMenu()->hide();
    }
    MainState& st() { return *run.state; }
    TreeView& note(int i) { return st().document.note(i).tree; }
    TreeView& pad() { return st().document.memoPad; }
    ui::TTreeViewNone* padView() { return run.form().memoPadTree(); }
    ui::TForm2& view() { return *forms().Form2; }
    QMenu* padMenu() { return run.form().menu(ContainerId::MemoPadPopup); }
    ui::MemoPad& memoPad() { return *run.form().findChild<ui::MemoPad*>("MemoPad"); }
    static void settle() { QApplication::processEvents(); }

    static void mouse(QWidget* w, QEvent::Type t, QPoint at, Qt::MouseButton b) {
        QMouseEvent e(t, QPointF(at), w->mapToGlobal(QPointF(at)), b,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b), Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A click as the window system delivers it: the tree takes the focus first.
    static void click(ui::TTreeViewNone* v, const TreeNode* n, Qt::MouseButton b = Qt::LeftButton) {
        const QPoint at = v->captionRect(n).center();
        v->setFocus(Qt::MouseFocusReason);
        mouse(v, QEvent::MouseButtonPress, at, b);
        mouse(v, QEvent::MouseButtonRelease, at, b);
        settle();
    }
    // The items of the Memo Pad menu a right-click on `n` shows; "-" when
    // it shows no menu.
    std::string menuAfterRightClick(const TreeNode* n) {
        padMenu()->hide();
        click(padView(), n, Qt::RightButton);
        if (!padMenu()->isVisible()) return "-";
        std::string items;
        for (QAction* a : padMenu()->actions())
            if (a->isVisible()) items += (items.empty() ? "" : " ") + a->objectName().toStdString();
        padMenu()->hide();
        return items;
    }
    void choose(ItemId item) { run.form().action(item)->trigger(); }

    ProgramFolder folder;
    ProgramRun run{folder};
    TreeNode *A, *B, *P, *P1, *trash, *newer, *X, *Y, *older, *Z;
};

TEST_F(MemoPadUi, RightClickOffersTheMenuOnlyInsideTheTrash) {
    const struct {
        const char* name;
        const TreeNode* node;
        const char* items;
    } cases[] = {
        {"trash", trash, "t_cli"},
        {"day group", older, "t_cli"},
        {"deleted memo", X, "t_rest t_delco t_cli"},
        {"child of a deleted memo", X->getFirstChild(), "t_rest t_delco t_cli"},
        {"clipboard", pad().root(1), "-"},
        {"note tabs", pad().root(2), "-"},
        {"day group after a deleted memo", newer, "t_cli"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menuAfterRightClick(c.node), c.items) << c.name;
        // The press selected the node the menu is about.
        EXPECT_EQ(pad().Selected(), c.node) << c.name;
    }

    // A right-click below the last node opens nothing; the left button never
    // opens the menu.
    padMenu()->hide();
    const QPoint below(2, padView()->height() + 5);
    mouse(padView(), QEvent::MouseButtonRelease, below, Qt::RightButton);
    click(padView(), X);
    EXPECT_FALSE(padMenu()->isVisible());
}

TEST_F(MemoPadUi, ReturnDeleteAndEmptyTheTrash) {
    // Returned into the second note, after the selected memo's last sibling.
    st().document.setActive(1);
    note(1).Select(P1);
    addMemo(note(1), P, "P2");
    settle();
    auto* hits = run.form().findChild<ui::SearchPad*>("SearchPad");
    hits->Edit1->setText("a");
    hits->searchbClick();
    while (hits->searching()) QApplication::processEvents();
    ASSERT_GT(hits->rowCount(), 0);
    menuAfterRightClick(X);
    choose(ItemId::t_rest);
    EXPECT_EQ(outline(note(1)), "P(P1,P2,X{x}(X1))");
    EXPECT_EQ(note(1).Selected(), P1);
    EXPECT_TRUE(st().document.edittree);
    EXPECT_EQ(hits->rowCount(), 0);
    EXPECT_EQ(outline(note(0)), "A{a},B{b}");
    EXPECT_EQ(outline(trash->getFirstChild()), "2024年3月5日(Y{y}),2024年3月1日(Z)");

    // The last memo of a group goes; the group stays.
    menuAfterRightClick(Y);
    choose(ItemId::t_delco);
    EXPECT_EQ(outline(trash->getFirstChild()), "2024年3月5日,2024年3月1日(Z)");
    EXPECT_EQ(outline(note(1)), "P(P1,P2,X{x}(X1))");

    // The day group's menu empties the whole trash; the other categories
    // keep their texts and the trash stays, selected.
    pad().root(1)->data()->FText.push_back("kept");
    menuAfterRightClick(older);
    choose(ItemId::t_cli);
    EXPECT_FALSE(trash->hasChildren());
    EXPECT_EQ(pad().rootCount(), 3);
    EXPECT_EQ(pad().Selected(), trash);
    EXPECT_EQ(outline(pad().root(1)), "クリップボード#7{kept},ノートタブ#6");
    EXPECT_EQ(padView()->height(), 4 * padView()->itemHeight());
}

TEST_F(MemoPadUi, EditorsNeverCarryTextBetweenThePadAndTheNote) {
    ui::TTreeViewNone* noteView = run.form().activeTree();
    view().resize(254, 318);
    view().show();
    click(noteView, A);
    ASSERT_EQ(st().SelectNodes, A);
    EXPECT_EQ(view().Editor1->toPlainText(), "a");

    // A deleted memo, clicked and right-clicked: Editor2 shows it, Editor1
    // still belongs to A.
    click(padView(), X);
    EXPECT_EQ(view().visibleEditor(), view().Editor2);
    EXPECT_EQ(view().Editor2->toPlainText(), "x");
    click(padView(), X, Qt::RightButton);
    padMenu()->hide();
    EXPECT_EQ(st().SelectNodes, A);

    // Typed into Editor2, it reaches nothing.
    view().Editor2->moveCursor(QTextCursor::End);
    view().Editor2->insertPlainText("typed in the pad");
    // Back into the note, onto B, typing there: B takes it, then A is shown.
    click(noteView, B);
    EXPECT_EQ(view().visibleEditor(), view().Editor1);
    EXPECT_EQ(view().Editor1->toPlainText(), "b");
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, "!");
    QApplication::sendEvent(view().Editor1, &press);
    click(noteView, A);
    EXPECT_EQ(outline(note(0)), "A{a},B{!b}");
    EXPECT_EQ(outline(X), "X{x}(X1),Y{y}");
    EXPECT_EQ(view().Editor1->toPlainText(), "a");

    // And the other way: the pad's menu still acts on X, not on A.
    menuAfterRightClick(X);
    click(noteView, B);
    choose(ItemId::t_delco);
    EXPECT_EQ(outline(note(0)), "A{a},B{!b}");
    EXPECT_EQ(outline(newer->getFirstChild()), "Y{y}");
}

// Where nothing would keep what is typed (a memo of the Memo Pad, no memo
// at all), the memo view takes no typing, by any way text gets in, and its
// title strip says why; typing used to be accepted and then lost.
TEST_F(MemoPadUi, MemoViewTakesNoTypingWhereNothingWouldKeepIt) {
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    settle();
    ui::TTreeViewNone* noteView = run.form().activeTree();
    auto key = [](QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(w, &release);
    };
    const struct {
        const char* what;
        std::function<void()> show;
        const char* hint;
    } cases[] = {
        {"a deleted memo", [&] { click(padView(), X); }, "読み取り専用：ゴミ箱"},
        {"the clipboard's copy", [&] { click(padView(), pad().root(1)); }, "読み取り専用：クリップボード"},
        {"no memo after New",
         [&] {
             choose(ItemId::NewFile);
             noteView = run.form().activeTree();
             noteView->setFocus(Qt::MouseFocusReason);
             settle();
         },
         "読み取り専用：メモ未選択"},
    };
    for (const auto& c : cases) {
        c.show();
        ui::TEditor* ed = view().visibleEditor();
        EXPECT_EQ(view().readOnlyHint(), QString::fromUtf8(c.hint)) << c.what;
        EXPECT_FALSE(view().Label1->toolTip().isEmpty()) << c.what;
        const QString before = ed->toPlainText();
        const std::string padBefore = outline(trash) + outline(pad().root(1));
        st().document.edittree = false;
        ed->moveCursor(QTextCursor::End);
        for (QChar ch : QStringLiteral("typed")) key(ed, 0, Qt::NoModifier, QString(ch));
        key(ed, Qt::Key_Return);
        key(ed, Qt::Key_Tab);
        ed->moveCursor(QTextCursor::Start);
        key(ed, Qt::Key_Delete);
        key(ed, Qt::Key_V, Qt::ControlModifier);
        view().popupCommand(3);  // paste
        ed->selectAll();
        view().popupCommand(2);  // cut
        key(ed, Qt::Key_Backspace);
        EXPECT_EQ(ed->toPlainText(), before) << c.what;
        EXPECT_FALSE(st().document.edittree) << c.what;
        EXPECT_EQ(outline(trash) + outline(pad().root(1)), padBefore) << c.what;
    }

    // A memo of the note takes typing again, and the strip says nothing.
    addMemo(note(0), nullptr, "new", {"n"});
    click(noteView, note(0).GetFirstNode());
    EXPECT_TRUE(view().readOnlyHint().isEmpty());
    view().Editor1->moveCursor(QTextCursor::End);
    key(view().Editor1, 0, Qt::NoModifier, QStringLiteral("!"));
    EXPECT_EQ(outline(note(0)), "new{n!}");
}

TEST_F(MemoPadUi, NoteTabCategoryListsTheNotesAndSwitches) {
    TreeNode* notes = pad().root(2);
    st().document.setTitle(1, sj("R&D"));
    click(padView(), pad().root(1));
    EXPECT_EQ(view().Editor2->toPlainText(), "");
    click(padView(), X);
    ASSERT_EQ(view().Editor2->toPlainText(), "x");

    click(padView(), notes);
    // Nothing to show for the note tabs: Editor2 is cleared.
    EXPECT_EQ(view().Editor2->toPlainText(), "");
    QMenu* list = memoPad().PopupMenu4;
    ASSERT_TRUE(list->isVisible());
    const QList<QAction*> items = list->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->text(), "R&&D");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(items[i]->data().toInt(), i);
        EXPECT_FALSE(items[i]->icon().isNull());
    }
    const QPoint rowTop = padView()->mapToGlobal(padView()->itemRect(notes).topLeft());
    EXPECT_EQ(list->pos().y(), rowTop.y() + 16);

    items[1]->trigger();
    list->hide();
    EXPECT_EQ(st().document.activeIndex(), 1);

    // The list is rebuilt at each opening.
    st().document.addNote(sj("three"), st().tabcount);
    click(padView(), notes);
    EXPECT_EQ(list->actions().size(), 3);
    list->hide();
}

TEST_F(MemoPadUi, SelectingScrollsThePadVerticallyOnly) {
    for (int i = 0; i < 40; ++i) addMemo(pad(), older, "a memo with a caption far wider than the pad is");
    if (!st().Setting.vmemo) run.form().runHandler(CommandId::vmemoClick);
    QScrollArea* box = run.form().findChild<QScrollArea*>("memoScroll");
    ASSERT_NE(box, nullptr);
    run.form().frame().Panel4->setFixedHeight(6 * padView()->itemHeight());
    settle();
    run.form().trees().scrolls2();
    TreeNode* last = older->getLastChild();
    pad().Select(last);
    settle();
    const QRect r = padView()->captionRect(last);
    EXPECT_EQ(box->verticalScrollBar()->value(), r.bottom() + 1 - box->viewport()->height());
    EXPECT_EQ(box->horizontalScrollBar()->value(), 0);
    pad().Select(trash);
    settle();
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
}

// The pad scrolls once its rows do not fit; the spare row of range below
// the last one brings up no scroll bar by itself.
TEST_F(MemoPadUi, AScrollBarOnlyWhenTheRowsDoNotFit) {
    if (!st().Setting.vmemo) run.form().runHandler(CommandId::vmemoClick);
    QScrollArea* box = run.form().findChild<QScrollArea*>("memoScroll");
    ASSERT_NE(box, nullptr);
    const int item = padView()->itemHeight();
    const int rows = 9;  // the three categories, two day groups and their memos
    run.form().frame().Panel4->setFixedHeight(16 + rows * item + item / 2);
    settle();
    run.form().trees().scrolls2();
    settle();
    const int room = box->maximumViewportSize().height();
    ASSERT_GE(room, rows * item);
    ASSERT_LT(room, (rows + 2) * item) << "the range would not fit";
    EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << "no scrolling while the rows fit";

    addMemo(pad(), older, "one row more than fits");
    addMemo(pad(), older, "and another");
    settle();
    run.form().trees().scrolls2();
    settle();
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(box->widget()->height(), (rows + 2 + 2) * item) << "then the whole range scrolls";
}

// "ノートに戻す" and the trees' "コピー" show their pictures in their menus,
// as the menus draw them.
struct PeekMenu : QMenu {
    using QMenu::initStyleOption;
};
TEST_F(MemoPadUi, ReturnAndCopyShowTheirPicturesInTheirMenus) {
    auto drawnIcon = [&](ContainerId menu, ItemId item) {
        QStyleOptionMenuItem opt;
        static_cast<PeekMenu*>(run.form().menu(menu))->initStyleOption(&opt, run.form().action(item));
        return opt.icon;
    };
    for (auto [menu, item] :
         {std::pair{ContainerId::MemoPadPopup, ItemId::t_rest}, {ContainerId::TreePopup, ItemId::p_copy}}) {
        const QIcon icon = drawnIcon(menu, item);
        ASSERT_FALSE(icon.isNull()) << commandItem(item).name;
        const QImage picture = icon.pixmap(16, 16).toImage();
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) ink += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(ink, 20) << commandItem(item).name;
    }
}

TEST_F(MemoPadUi, ClickingAPadMemoPopsUpTheMemoView) {
    st().Setting.memopop = true;
    view().hide();
    click(padView(), Y);
    EXPECT_TRUE(view().isVisible());
    EXPECT_EQ(view().visibleEditor(), view().Editor2);
    EXPECT_EQ(view().Editor2->toPlainText(), "y");

    st().Setting.memopop = false;
    view().hide();
    click(padView(), X);
    EXPECT_FALSE(view().isVisible());
}

}  // namespace
}  // namespace bq::test
