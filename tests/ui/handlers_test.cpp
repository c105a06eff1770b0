// The window's handler table against the command table: what is installed
// after start-up, what a name outside the table does, the guards the items
// run under, and the hooks later parts fill in.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <functional>

#include "dialogs/ui/msgbox.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "outline/ui/treeviewnone.h"
#include "tests/ui/uifixture.h"
#include "window/commandtable.h"
#include "window/ui/tabstrip.h"

namespace bq::test {
namespace {

QString q(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Each name in handlerNames() is mapped through commandOf, and after show() the window must report
// a handler for it; the streamed name identifies any that is missing.
TEST(HandlerTable, EveryHandlerTheCommandTableNamesIsInstalled) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    for (std::string_view h : handlerNames())
        EXPECT_TRUE(run.form().hasHandler(commandOf(h))) << h << " is not installed";
}

TEST(HandlerTable, NamesAgainstTheTableAreErrors) {
    ProgramFolder folder;
    ProgramRun run(folder);
    ui::TForm1& form = run.form();
    // Each case pairs the text the failure must report with a lambda that misuses the table. The
    // third case tries to install again for addupClick, a command that already has a handler after
    // start-up.
    const struct {
        const char* error;
        std::function<void()> misuse;
    } cases[] = {
        {"no handler installed", [&] { form.runHandler(CommandId::none); }},
        {"no command to install", [&] { form.setHandler(CommandId::none, [](QAction*) {}); }},
        {"the handler is installed twice", [&] { form.setHandler(CommandId::addupClick, [](QAction*) {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
#ifdef QT_DEBUG
        // A debug build must end the process with a message matching the case's text. Death tests
        // run the lambda in a child process, so the form here is left untouched.
        EXPECT_DEATH(c.misuse(), c.error);
#else
        HandlerWarnings warnings;
        c.misuse();
        // A release build must go on running, and exactly one warning must be recorded, beginning
        // with the case's text.
        ASSERT_EQ(warnings.messages.size(), 1);
        EXPECT_TRUE(warnings.messages[0].startsWith(QString::fromLatin1(c.error)))
            << warnings.messages[0].toStdString();
#endif
    }
    // In either build kind, the attempt to install for CommandId::none must not have left a
    // handler behind.
    EXPECT_FALSE(form.hasHandler(CommandId::none));
}

// Each item is run under its row's guard: chosen while the memo view window
// is active, or under edit protection, it does nothing (its check mark
// included) or runs as usual.
TEST(CommandGuards, ItemsRunUnderTheGuardOfTheirRow) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    ui::TForm1& form = run.form();
    MainState& st = *run.state;
    ui::TCForms2& box = *ui::forms().CForms2;
    // The message box gets a fixed answer, so items that show it, such as prop, can finish without
    // a person.
    box.scriptedAnswer = 1;
    TreeView& tree = st.document.active().tree;
    // A selected memo gives adddown a place to add below, so its count can change.
    tree.Select(newMemo(tree.Add(nullptr, "A")));
    // A second note lets notenex move the active index from 0 to 1.
    st.document.addNote("second", st.tabcount);
    // A check mark is turned into "+" or "-", so that a change in the mark alone changes a case's
    // state string.
    auto checked = [&](ItemId item) {
        return form.action(item)->isChecked() ? QStringLiteral("+") : QStringLiteral("-");
    };

    struct Case {
        ItemId item;
        bool refusedByMemoView, refusedByEditProtection;
        std::function<QString()> state;  // what the command changes when it runs
    };
    const Case cases[] = {
        {ItemId::adddown, true, true, [&] { return QString::number(tree.Count()); }},
        {ItemId::vsearch, true, true, [&] { return QString::number(st.Setting.vsearch) + checked(ItemId::vsearch); }},
        {ItemId::toolbarset, true, false,
         [&] { return QString::number(st.Setting.toolbarv) + checked(ItemId::toolbarset); }},
        {ItemId::tabvis, true, false, [&] { return QString::number(st.Setting.tabvis) + checked(ItemId::tabvis); }},
        {ItemId::tableft, true, false,
         [&] {
             // Both the tabup and tableft marks are part of the state, so moving the tab strip
             // from top to left shows as a change.
             return QString::number(static_cast<int>(st.Setting.al)) + checked(ItemId::tabup) +
                    checked(ItemId::tableft);
         }},
        {ItemId::prop, true, false, [&] { return box.lastMessage; }},
        {ItemId::notenex, false, false, [&] { return QString::number(st.document.activeIndex()); }},
    };
    // Before each case the start is reset to note 0, an empty message, the tab strip on top and
    // tabup checked. A state left unchanged must match `refused`. For example, adddown with no
    // guard takes the count from 1 to 2, which is a change, so `refused` must be false.
    auto check = [&](const char* condition, const std::function<bool(const Case&)>& refused) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(condition) + ": " + commandItem(c.item).name);
            st.document.setActive(0);
            box.lastMessage.clear();
            form.tabStrip().setPosition(TAlign::alTop);
            form.action(ItemId::tabup)->setChecked(true);
            const QString before = c.state();
            form.action(c.item)->trigger();
            EXPECT_EQ(c.state() == before, refused(c)) << before.toStdString() << " / " << c.state().toStdString();
        }
    };

    // With no guard in force, every item must change its state.
    check("no guard in force", [](const Case&) { return false; });
    // Both the starting and the running flag must count as edit protection.
    for (EditFlag protection : {EditFlag::starting, EditFlag::running}) {
        st.editflg = protection;
        check("edit protection", [](const Case& c) { return c.refusedByEditProtection; });
    }
    // The flag is cleared so that the memo-view check sees only its own guard.
    st.editflg = EditFlag::none;

    ui::TForm2* memoView = form.memoView();
    memoView->show();
    memoView->activateWindow();
    QApplication::setActiveWindow(memoView);
    QApplication::processEvents();
    // Some platforms do not activate windows, for example when there is no display, so the check
    // cannot run and the test is skipped.
    if (!memoView->isActiveWindow()) GTEST_SKIP() << "the platform gives no window activation";
    check("memo view active", [](const Case& c) { return c.refusedByMemoView; });
}

TEST(Hooks, ADoubleClickOnAMemoRunsTheExternalEdit) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    ui::TForm1& form = run.form();
    TreeView& tree = run.state->document.active().tree;
    TreeNode* memo = newMemo(tree.Add(nullptr, "A"));
    // Events are processed so the view lays out its rows before captionRect is read.
    QApplication::processEvents();
    ui::TTreeViewNone* view = form.activeTree();
    // The synthetic double click is sent straight to the tree view, with the same point given as
    // local and mapped to global coordinates.
    auto doubleClick = [&](QPoint at) {
        QMouseEvent e(QEvent::MouseButtonDblClick, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    };
    const QPoint onMemo = view->captionRect(memo).center();
    int edits = 0;
    // The hook only counts how often it is called, so each double click can be checked for exactly
    // one edit or none.
    form.hooks().editing = [&] { ++edits; };
    doubleClick(onMemo);
    EXPECT_EQ(edits, 1);
    // This point lies 40 pixels past the view's bottom edge, where there is no caption, so the
    // count must stay at 1.
    doubleClick(QPoint(onMemo.x(), view->height() + 40));  // below the last memo
    EXPECT_EQ(edits, 1);
}

}  // namespace
}  // namespace bq::test
