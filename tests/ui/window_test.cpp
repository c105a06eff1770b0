// The main window's own behaviour around the commands: the status bar's
// hints and the trees' menu asked for from the keyboard.
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QToolBar>
#include <functional>

#include "outline/ui/treehandlers.h"
#include "outline/ui/treeviewnone.h"
#include "tests/ui/uifixture.h"

namespace bq::test {
namespace {

// Lets the window run for `ms` milliseconds (its idle handler polls).
void runFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        run->form().resize(320, 420);
        run->form().move(0, 0);
        run->show();
    }
    ui::TForm1& form() { return run->form(); }
    TreeView& tree() { return run->state->document.note(0).tree; }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
};

// The idle handler clears only the hint it put there itself: a message the
// program showed stays while the pointer rests on a tree.
TEST_F(WindowTest, StatusMessagesOutliveThePointerResting) {
    newMemo(tree().Add(nullptr, "memo"));
    ui::TTreeViewNone* view = form().activeTree();
    QToolBar* bar = form().toolbar(ContainerId::FileToolbar);
    QWidget* newButton = bar->widgetForAction(form().action(ItemId::inew));
    ASSERT_TRUE(newButton);
    const QString hint = form().action(ItemId::inew)->statusTip();
    ASSERT_FALSE(hint.isEmpty());

    QCursor::setPos(view->mapToGlobal(view->captionRect(tree().item(0)).center()));
    runFor(200);
    form().showStatus(QStringLiteral("メモのタイトルに使えない文字があります: 😀"));
    runFor(500);
    EXPECT_EQ(form().statusText(), QStringLiteral("メモのタイトルに使えない文字があります: 😀"));

    // A button's hint shows while the pointer is on it and goes with it.
    QCursor::setPos(newButton->mapToGlobal(newButton->rect().center()));
    runFor(400);
    EXPECT_EQ(form().statusText(), hint);
    QCursor::setPos(view->mapToGlobal(view->captionRect(tree().item(0)).center()));
    runFor(400);
    EXPECT_EQ(form().statusText(), QString());

    // A message shown while the pointer stays on the button stays too.
    QCursor::setPos(newButton->mapToGlobal(newButton->rect().center()));
    runFor(400);
    form().showStatus(QStringLiteral("保存しました"));
    runFor(400);
    EXPECT_EQ(form().statusText(), QStringLiteral("保存しました"));
}

// The Menu key and Shift+F10 open the tree's menu at the selected memo's
// row, on screen however long the tree is.
TEST_F(WindowTest, KeyboardMenuOpensAtTheSelectedMemo) {
    for (int i = 0; i < 300; ++i) newMemo(tree().Add(nullptr, "memo " + std::to_string(i)));
    ui::TTreeViewNone* view = form().activeTree();
    view->setFocus();
    tree().Select(tree().item(250));
    runFor(50);
    QMenu* popup = form().menu(ContainerId::TreePopup);
    ASSERT_TRUE(popup);
    auto* box = qobject_cast<QScrollArea*>(form().activePage()->ScrollBox);
    ASSERT_TRUE(box);
    const QRect inView(box->viewport()->mapToGlobal(QPoint(0, 0)), box->viewport()->size());
    const QRect row(view->mapToGlobal(view->captionRect(tree().item(250)).topLeft()),
                    view->captionRect(tree().item(250)).size());
    ASSERT_TRUE(inView.intersects(row)) << "the selection brings the memo into view";

    const std::function<void()> requests[] = {
        [&] {
            // What the window system sends for the Menu key: at the widget's middle.
            const QPoint mid = view->rect().center();
            QContextMenuEvent e(QContextMenuEvent::Keyboard, mid, view->mapToGlobal(mid));
            QApplication::sendEvent(view, &e);
        },
        [&] {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
            QApplication::sendEvent(view, &e);
        },
    };
    for (const auto& request : requests) {
        request();
        runFor(50);
        ASSERT_TRUE(popup->isVisible());
        const QPoint at = popup->pos();
        EXPECT_TRUE(inView.adjusted(-2, -2, 2, 2).contains(at)) << at.x() << "," << at.y();
        EXPECT_LE(std::abs(at.y() - row.bottom()), view->itemHeight()) << at.y() << " vs " << row.bottom();
        popup->hide();
    }
}

}  // namespace
}  // namespace bq::test
