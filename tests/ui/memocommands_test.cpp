// The memo commands driven through the window's handler table on a small
// note, the way menu items, buttons and keys reach them.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolBar>

#include "app/form1.h"
#include "dialogs/ui/msgbox.h"
#include "memoview/ui/searchpad.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/messages.h"
#include "outline/memocmds.h"
#include "outline/ui/memocommands.h"
#include "outline/ui/treehandlers.h"
#include "tests/ui/uifixture.h"
#include "window/ui/icons.h"

namespace bq::test {
namespace {

namespace mc = bq::memocmd;

// Drives the memo commands of a running window the way menu items, toolbar buttons, palette clicks
// and keys reach them, on a note rebuilt for each test with roots A, B and C, where A holds A1 and
// B holds B1. Commands go in through runHandler with a CommandId or through an item's QAction. The
// tests check the tree's shape, the selection, which rows the view shows, the modified flag and
// side panes such as the search list and the Memo Pad. listAHit and clickCell are shared helpers.
class MemoCommandsUi : public ::testing::Test {
protected:
    void SetUp() override {
        run.show();
        // Turned on before any command runs; the delete test relies on the deleted branches
        // arriving in the Memo Pad.
        st().Setting.delmemo = true;
        // A(A1), B(B1), C
        a = newMemo(tree().Add(nullptr, "A"));
        a1 = newMemo(tree().AddChild(a, "A1"));
        b = newMemo(tree().Add(nullptr, "B"));
        b1 = newMemo(tree().AddChild(b, "B1"));
        c = newMemo(tree().Add(nullptr, "C"));
        // Cleared after the tree is built so each test's check of the flag reflects only its own
        // commands.
        st().document.edittree = false;
        commands = run.form().findChild<ui::MemoCommands*>("MemoCommands");
        ASSERT_NE(commands, nullptr);
    }
    MainState& st() { return *run.state; }
    TreeView& tree() { return st().document.active().tree; }
    ui::TTreeViewNone* view() { return run.form().activeTree(); }
    // A node counts as shown when the view gives it a non-empty rectangle, so the children of a
    // collapsed memo count as hidden.
    bool shown(const TreeNode* n) { return !view()->itemRect(n).isEmpty(); }
    void select(TreeNode* n) {
        tree().Select(n);
        // Lets the view and the memo view react to the new selection before a command runs.
        QApplication::processEvents();
    }
    void runCommand(CommandId handler) { run.form().runHandler(handler); }
    // A search that lists one hit, in C, until a command empties the list.
    ui::SearchPad* listAHit() {
        auto* pad = run.form().findChild<ui::SearchPad*>("SearchPad");
        c->data()->FText.push_back("needle");
        pad->Edit1->setText("needle");
        pad->searchbClick();
        while (pad->searching()) QApplication::processEvents();
        EXPECT_EQ(pad->rowCount(), 1);
        return pad;
    }
    // A click on a cell of palette `which` (0 menu, 1 toolbar), as the user does.
    void clickCell(int which, int col, int row) {
        // Aims 5 px into the cell past a 2 px margin: column 1, row 2 lands at (7 + kCell, 7 + 2 *
        // kCell). Only a release is sent, which is enough for the palette to act.
        const QPointF at(2 + col * ui::TToolPalette::kCell + 5, 2 + row * ui::TToolPalette::kCell + 5);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(which == 0 ? commands->ToolPalette : commands->ToolPalette2, &release);
    }
    std::vector<std::string> roots() {
        std::vector<std::string> r;
        for (TreeNode* n = tree().GetFirstNode(); n; n = n->getNextSibling()) r.push_back(n->text());
        return r;
    }

    ProgramFolder folder;
    ProgramRun run{folder};
    ui::MemoCommands* commands = nullptr;
    // Raw pointers into the note; the tests compare captions after deletes rather than these
    // pointers.
    TreeNode *a, *a1, *b, *b1, *c;
};

TEST_F(MemoCommandsUi, AddBelowKeepsTheSelectionAndMarksModified) {
    select(a);
    ui::SearchPad* pad = listAHit();
    // The new sibling goes after A while the selection stays on A.
    runCommand(CommandId::adddownClick);
    EXPECT_EQ(roots(), (std::vector<std::string>{"A", "no caption", "B", "C"}));
    EXPECT_EQ(tree().Selected(), a);
    EXPECT_TRUE(st().document.edittree);
    EXPECT_EQ(pad->rowCount(), 0);
    // The hit list is emptied but the last search's Num is kept, so a later search can narrow it.
    EXPECT_EQ(run.form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.Num, 1);  // kept for narrowing

    // As a child of the collapsed B: after B1, and B is opened in the view.
    select(b);
    // The new child goes last under B, and B's expanded state is recorded as 1.
    runCommand(CommandId::addrightClick);
    ASSERT_EQ(b->count(), 2);
    EXPECT_EQ(b->child(1)->text(), "no caption");
    EXPECT_TRUE(shown(b->child(1)));
    EXPECT_EQ(b->data()->Fexpand, 1);
}

TEST_F(MemoCommandsUi, DropMenuItemAddsTheDroppedFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/plan.txt";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The memo's text lines come back as one and two, without their CR LF endings.
    f.write("one\r\ntwo\r\n");
    f.close();
    st().DropName = path.toStdString();
    select(b);
    // The drop variant adds above B a memo captioned with the file's name and holding its lines.
    run.form().action(ItemId::d_addup)->trigger();
    EXPECT_EQ(roots(), (std::vector<std::string>{"A", "plan.txt", "B", "C"}));
    EXPECT_EQ(b->getPrevSibling()->data()->FText, (std::vector<std::string>{"one", "two"}));
    // The same command from its plain item ignores DropName.
    run.form().action(ItemId::addup)->trigger();
    EXPECT_EQ(b->getPrevSibling()->text(), "no caption");

    // A file that is gone by now makes no memo, and the user is told.
    ui::forms().CForms2->scriptedAnswer = 1;
    st().DropName = (dir.path() + "/gone.txt").toStdString();
    const int children = b->count();
    run.form().action(ItemId::d_addchild)->trigger();
    EXPECT_EQ(b->count(), children);
    EXPECT_TRUE(ui::forms().CForms2->lastMessage.contains("gone.txt"));

    // A name CP932 cannot hold whole: the caption keeps the rest, and the
    // user is told which characters became '?'.
    const QString accented = dir.path() + QString::fromUtf8("/na\u00efve.txt");
    QFile g(accented);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.close();
    st().DropName = QFile::encodeName(accented).toStdString();
    run.form().action(ItemId::d_addup)->trigger();
    EXPECT_EQ(b->getPrevSibling()->text(), "na?ve.txt");
    EXPECT_TRUE(run.form().statusText().startsWith(QString::fromUtf8(msg::kFileNameCaptionLost)));
    EXPECT_TRUE(run.form().statusText().contains(QChar(0xEF)));
}

TEST_F(MemoCommandsUi, DeleteFilesTheMemoUnderTodaysGroup) {
    TreeView& pad = st().document.memoPad;
    select(a);
    ui::SearchPad* searchPad = listAHit();
    // A and its child A1 move into the Memo Pad at index 1, under a group captioned with today's
    // date.
    runCommand(CommandId::delClick);
    // Built from the same date functions the command uses by default.
    const std::string todayGroup = mc::dayGroupCaption(mc::localToday());
    ASSERT_NE(pad.itemOrNull(1), nullptr);
    EXPECT_EQ(pad.item(1)->text(), todayGroup);
    ASSERT_EQ(pad.item(1)->count(), 1);
    EXPECT_EQ(pad.item(1)->child(0)->text(), "A");
    EXPECT_EQ(pad.item(1)->child(0)->child(0)->text(), "A1");
    EXPECT_EQ(roots(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(searchPad->rowCount(), 0);
    EXPECT_EQ(run.form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.Num, 1);
    EXPECT_TRUE(st().document.edittree);
    // Both trees have their updates switched back on once the command ends.
    EXPECT_TRUE(view()->updatesEnabled());
    EXPECT_TRUE(run.form().memoPadTree()->updatesEnabled());

    // The clock decides the day: a later day opens a new group above.
    commands->today = [] { return mc::Date{2999, 1, 2}; };
    // Deleting the last memo clears whatever the memo view showed.
    ui::forms().Form2->Editor1->setPlainText("shown text");
    select(b);
    runCommand(CommandId::delClick);
    EXPECT_EQ(pad.item(1)->text(), sj("2999年1月2日"));
    select(c);
    runCommand(CommandId::delClick);
    EXPECT_TRUE(tree().empty());
    EXPECT_TRUE(ui::forms().Form2->Editor1->toPlainText().isEmpty());
    // B and C both went into the 2999 group.
    EXPECT_EQ(pad.item(1)->count(), 2);
}

TEST_F(MemoCommandsUi, MovesShowTheMovedBranchCollapsed) {
    // B is opened first so the test can see the move hide B1.
    b->setExpanded(true);
    ASSERT_TRUE(shown(b1));
    ASSERT_EQ(b->data()->Fexpand, 1);
    select(b);
    // Moving right makes B the last child of A, its previous sibling, and shows it collapsed.
    runCommand(CommandId::moverightClick);
    EXPECT_EQ(b->parent(), a);
    EXPECT_TRUE(shown(b));
    EXPECT_FALSE(shown(b1));
    EXPECT_EQ(b->data()->Fexpand, 1);  // recorded state kept for the next load
    EXPECT_EQ(tree().Selected(), b);
    EXPECT_TRUE(view()->updatesEnabled());
    EXPECT_TRUE(st().document.edittree);

    st().document.edittree = false;
    select(a1);
    // A first child cannot move up; the document stays unmodified.
    runCommand(CommandId::moveupClick);  // first child: nothing
    EXPECT_FALSE(st().document.edittree);
}

TEST_F(MemoCommandsUi, EditProtectionRefusesAllButCaptionAndDetails) {
    auto* box = ui::forms().CForms2;
    box->scriptedAnswer = 1;
    a->data()->FText = {"abc", sj("あい")};
    select(a);
    // While the flag is running, every structural command and the palette are refused.
    st().editflg = EditFlag::running;
    using enum CommandId;
    for (CommandId h :
         {addupClick, adddownClick, addrightClick, moveupClick, movedownClick, moveleftClick, moverightClick, delClick})
        runCommand(h);
    // Menu palette cell at column 1, row 2, which would otherwise set icon 7.
    clickCell(0, 1, 2);
    EXPECT_EQ(roots(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(a->count(), 1);
    EXPECT_EQ(a->imageIndex(), 0);
    EXPECT_FALSE(st().document.edittree);

    runCommand(CommandId::p_propatyClick);
    // The counts fit each line ending as CR LF: bytes 3 + 2 + 4 + 2 = 11 and characters 3 + 2 + 2
    // + 2 = 9, with the two kana taking two bytes each.
    EXPECT_EQ(box->lastMessage, QString::fromUtf8("メモサイズ   : 11 byte\r\n文字数       : 9 字\r\n"));
    EXPECT_EQ(box->lastType, 2);
    // Put back so nothing that runs later is refused.
    st().editflg = EditFlag::none;
}

TEST_F(MemoCommandsUi, ActiveMemoViewRefusesAllButTheIcon) {
    ui::TForm2* memoView = ui::forms().Form2;
    memoView->show();
    memoView->activateWindow();
    QApplication::setActiveWindow(memoView);
    QApplication::processEvents();
    // Skipped where the platform never makes the memo view the active window.
    if (!memoView->isActiveWindow()) GTEST_SKIP() << "the platform gives no window activation";
    select(b);
    runCommand(CommandId::addupClick);
    runCommand(CommandId::delClick);
    EXPECT_EQ(roots(), (std::vector<std::string>{"A", "B", "C"}));
    // Toolbar palette cell at column 2, row 0: the icon still changes to index 2.
    clickCell(1, 2, 0);
    EXPECT_EQ(b->imageIndex(), 2);
}

TEST_F(MemoCommandsUi, PaletteCellGivesTheIconAndBothPalettesAgree) {
    ASSERT_NE(commands->ToolPalette, nullptr);
    ASSERT_NE(commands->ToolPalette2, nullptr);
    // The grid stands in its submenu instead of the plain item.
    EXPECT_FALSE(run.form().menu(ItemId::iconsub)->actions().contains(run.form().action(ItemId::ToolPalette)));
    select(b);
    // The icon index is row * 3 + column: row 2, column 1 gives 7.
    clickCell(1, 1, 2);  // row 2, column 1 of the toolbar's palette
    EXPECT_EQ(b->imageIndex(), 7);
    EXPECT_EQ(b->selectedIndex(), 7);
    // Cell is written as {column, row}, and both palettes follow the pick.
    const auto cell = std::optional<mc::IconPalettes::Cell>(mc::IconPalettes::Cell{1, 2});
    EXPECT_EQ(commands->ToolPalette->selectedCell(), cell);
    EXPECT_EQ(commands->ToolPalette2->selectedCell(), cell);
    EXPECT_FALSE(run.form().menu(ItemId::iconsub)->menuAction()->icon().isNull());
    EXPECT_FALSE(run.form().menu(ItemId::iicon)->menuAction()->icon().isNull());
    EXPECT_TRUE(st().document.edittree) << "the icon is saved with the memo";
}

// From start-up the toolbar's icon button shows the first cell's icon, so
// that picking an icon moves no button of the toolbar.
TEST_F(MemoCommandsUi, MemoToolbarKeepsItsLayoutWhenAnIconIsPicked) {
    QToolBar* bar = run.form().toolbar(ContainerId::MemoToolbar);
    QAction* iicon = run.form().menu(ItemId::iicon)->menuAction();
    // At start-up the icon button shows icon 0 and both palettes select cell {0, 0}.
    EXPECT_EQ(iicon->icon().cacheKey(), ui::memoIcons()[0].cacheKey());
    const auto first = std::optional<mc::IconPalettes::Cell>(mc::IconPalettes::Cell{0, 0});
    EXPECT_EQ(commands->ToolPalette->selectedCell(), first);
    EXPECT_EQ(commands->ToolPalette2->selectedCell(), first);
    // Geometry of every widget in the toolbar, in order, to compare before and after the pick.
    auto layout = [&] {
        std::vector<QRect> r;
        for (QAction* a : bar->actions())
            if (QWidget* w = bar->widgetForAction(a)) r.push_back(w->geometry());
        return r;
    };
    QApplication::processEvents();
    const std::vector<QRect> before = layout();
    ASSERT_FALSE(before.empty());
    select(b);
    clickCell(1, 2, 1);
    QApplication::processEvents();
    EXPECT_EQ(layout(), before);
    // Column 2, row 1 gives icon index 1 * 3 + 2 = 5.
    EXPECT_EQ(iicon->icon().cacheKey(), ui::memoIcons()[5].cacheKey());
}

// The palette from the keyboard: the arrows move between its cells and never
// leave it, Enter picks.
TEST_F(MemoCommandsUi, PaletteWorksFromTheKeyboard) {
    select(b);
    QMenu* menu = run.form().menu(ItemId::iconsub);
    menu->popup(QPoint(100, 100));
    QApplication::processEvents();
    // Opening the submenu must hand the keyboard focus to the palette.
    ASSERT_EQ(QApplication::focusWidget(), commands->ToolPalette);
    auto key = [](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    using Cell = mc::IconPalettes::Cell;
    struct Step {
        int key;
        Cell at;
    } steps[] = {{Qt::Key_Right, {1, 0}}, {Qt::Key_Right, {2, 0}}, {Qt::Key_Right, {2, 0}}, {Qt::Key_Down, {2, 1}},
                 {Qt::Key_Down, {2, 2}},  {Qt::Key_Down, {2, 2}},  {Qt::Key_Left, {1, 2}},  {Qt::Key_Up, {1, 1}}};
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(commands->ToolPalette->currentCell(), std::optional<Cell>(s.at)) << s.key;
        EXPECT_TRUE(menu->isVisible());
    }
    key(Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
    // Enter picks {1, 1}, which is icon 1 * 3 + 1 = 4, and closes the menu.
    EXPECT_EQ(b->imageIndex(), 4);
}

TEST_F(MemoCommandsUi, CaptionEditOpensTheEditorOnlyWithTheTreeFocused) {
    QLineEdit* editor = run.form().treeHandlers().Edit2;
    select(b);
    run.form().memoPadTree()->setFocus();
    QApplication::processEvents();
    // With the Memo Pad focused, caption editing does not open the editor.
    runCommand(CommandId::capsetClick);
    EXPECT_TRUE(editor->isHidden());
    run.form().activateWindow();
    QApplication::setActiveWindow(&run.form());
    view()->setFocus();
    QApplication::processEvents();
    // Skipped where the platform gives no keyboard focus.
    if (!view()->hasFocus()) GTEST_SKIP() << "the platform gives no keyboard focus";
    runCommand(CommandId::capsetClick);
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(editor->text(), QStringLiteral("B"));
    // Closes the editor before the focus moves on.
    run.form().treeHandlers().Edit2Exit();
    run.form().memoPadTree()->setFocus();
    QApplication::processEvents();
    // Delete leaves the note alone while the Memo Pad has the focus.
    runCommand(CommandId::delClick);
    EXPECT_EQ(roots(), (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
}  // namespace bq::test
