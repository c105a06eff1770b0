// The painted memo tree on its own, over a small core tree: where a press
// lands, what the keys do, and what ends up on the screen.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "model/document.h"
#include "outline/ui/treeviewnone.h"
#include "window/ui/icons.h"

namespace bq::test {
namespace {

// A (A1, A2 (A21)), B — A expanded, A2 collapsed.
class PaintedTree : public ::testing::Test {
protected:
    void SetUp() override {
        build();
        view.setTree(&tree);
        view.setIcons(ui::memoIcons());
        view.resize(300, 200);
        view.show();
        QApplication::processEvents();
    }
    void build() {
        tree.Clear();
        A = tree.Add(nullptr, "A");
        A1 = tree.AddChild(A, "A1 with a longer caption");
        A2 = tree.AddChild(A, "A2");
        A21 = tree.AddChild(A2, "A21");
        B = tree.Add(nullptr, "B");
        A->setExpanded(true);
    }
    TreeNode* byName(const std::string& name) {
        for (TreeNode* n = tree.GetFirstNode(); n; n = n->getNext())
            if (n->text().substr(0, n->text().find(' ')) == name) return n;
        return nullptr;
    }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QMouseEvent e(QEvent::MouseButtonPress, p, view.mapToGlobal(p), b, b, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    }
    void key(int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    }

    TreeView tree;
    ui::TTreeViewNone view;
    TreeNode *A, *A1, *A2, *A21, *B;
};

TEST_F(PaintedTree, RowsFollowTheCoreTree) {
    const int h = view.itemHeight();
    EXPECT_EQ(view.extent().count, 4);  // A A1 A2 B
    EXPECT_EQ(view.itemRect(B).top(), 3 * h);
    EXPECT_TRUE(view.itemRect(A21).isEmpty());
    A2->setExpanded(true);
    EXPECT_EQ(view.itemRect(A21).top(), 3 * h);
    EXPECT_EQ(view.itemRect(B).top(), 4 * h);
    // Deeper memos stand one indentation further right.
    EXPECT_EQ(view.captionRect(A1).left() - view.captionRect(A).left(), view.indentation());
    tree.Delete(A);
    EXPECT_EQ(view.itemRect(B).top(), 0);
    EXPECT_EQ(view.extent().count, 1);
}

// On a memo means over its icon or caption; the row is the memo's anywhere.
TEST_F(PaintedTree, HitRules) {
    const QRect icon = view.iconRect(A1);
    const QRect caption = view.captionRect(A1);
    const int y = caption.center().y();
    struct Case {
        const char* where;
        int x;
        bool onMemo;
    };
    const Case cases[] = {
        {"icon", icon.left(), true},
        {"caption start", caption.left(), true},
        {"caption end", caption.right(), true},
        {"right of the caption", caption.right() + 1, false},
        {"indentation", icon.left() - 1, false},
        {"far left", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.onMemo(QPoint(c.x, y)), c.onMemo) << c.where;
        EXPECT_EQ(view.nodeAt(QPoint(c.x, y)), A1) << c.where;
    }
    EXPECT_EQ(view.nodeAt(QPoint(10, 4 * view.itemHeight() + 1)), nullptr);  // below the last row
    EXPECT_EQ(view.nodeAt(QPoint(10, -1)), nullptr);
}

TEST_F(PaintedTree, PressesSelectAndOpen) {
    std::vector<TreeNode*> current;
    QObject::connect(&view, &ui::TTreeViewNone::currentChanged, [&](TreeNode* n) { current.push_back(n); });
    press(view.captionRect(A2).center());
    EXPECT_EQ(tree.Selected(), A2);
    EXPECT_EQ(current, std::vector<TreeNode*>{A2});

    // The expand button opens the branch without selecting anything.
    const QRect icon = view.iconRect(A2);
    press(QPoint(icon.left() - view.indentation() / 2 - 1, icon.center().y()));
    EXPECT_TRUE(A2->expanded());
    EXPECT_EQ(tree.Selected(), A2);

    // The right button selects too: the context menu acts on that memo.
    press(view.captionRect(B).center(), Qt::RightButton);
    EXPECT_EQ(tree.Selected(), B);
}

TEST_F(PaintedTree, KeysMoveTheSelectionAndOpenAndCloseBranches) {
    tree.Select(A);
    struct Step {
        int key;
        TreeNode* selected;
        bool a2Expanded;
    };
    const Step steps[] = {
        {Qt::Key_Down, A1, false}, {Qt::Key_Down, A2, false}, {Qt::Key_Right, A2, true}, {Qt::Key_Right, A21, true},
        {Qt::Key_Left, A2, true},  {Qt::Key_Left, A2, false}, {Qt::Key_Left, A, false},  {Qt::Key_End, B, false},
        {Qt::Key_Down, B, false},  {Qt::Key_Home, A, false},  {Qt::Key_Up, A, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(tree.Selected(), s.selected) << "step " << i;
        EXPECT_EQ(A2->expanded(), s.a2Expanded) << "step " << i;
        ++i;
    }
}

TEST_F(PaintedTree, TypingGoesToTheNextMatchingCaption) {
    tree.Select(A);
    auto type = [&](const QString& t) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, t);
        QApplication::sendEvent(&view, &e);
    };
    type("a");
    EXPECT_EQ(tree.Selected(), A1);  // the next caption starting with "a"
    type("2");
    EXPECT_EQ(tree.Selected(), A2);  // "a2" in quick succession
}

// Deleting the selected memo, or a branch holding it, selects the next memo
// at its level, else the one before, else its parent.
TEST_F(PaintedTree, DeletingTheSelectionSelectsANeighbour) {
    struct Case {
        const char* what;
        const char* selected;
        const char* deleted;
        const char* after;
    };
    const Case cases[] = {
        {"next sibling", "A1", "A1", "A2"}, {"previous sibling", "A2", "A2", "A1"},
        {"only child", "A21", "A21", "A2"}, {"branch holding the selection", "A21", "A", "B"},
        {"another memo", "A1", "B", "A1"},
    };
    for (const Case& c : cases) {
        build();
        A2->setExpanded(true);
        tree.Select(byName(c.selected));
        tree.Delete(byName(c.deleted));
        EXPECT_EQ(tree.Selected(), byName(c.after)) << c.what;
    }
}

// Assistive technology sees a tree of the shown memos with their captions
// and states, and keeps seeing the truth as memos go.
TEST_F(PaintedTree, AccessibleAsATreeOfShownMemos) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::Tree);
    ASSERT_EQ(iface->childCount(), 4);  // A A1 A2 B
    QAccessibleInterface* a2 = iface->child(2);
    ASSERT_TRUE(a2);
    EXPECT_EQ(a2->text(QAccessible::Name), "A2");
    EXPECT_EQ(a2->role(), QAccessible::TreeItem);
    EXPECT_TRUE(a2->state().collapsed);
    EXPECT_FALSE(a2->state().selected);
    EXPECT_EQ(iface->indexOfChild(a2), 2);
    EXPECT_EQ(a2->parent(), iface);

    tree.Select(A2);
    A2->setExpanded(true);
    EXPECT_TRUE(a2->state().selected);
    EXPECT_TRUE(a2->state().expanded);
    EXPECT_EQ(iface->childCount(), 5);
    EXPECT_EQ(iface->child(3)->text(QAccessible::Name), "A21");
    const QRect r = view.captionRect(B);
    EXPECT_EQ(
        iface->childAt(view.mapToGlobal(r.center()).x(), view.mapToGlobal(r.center()).y())->text(QAccessible::Name),
        "B");

    tree.Delete(A);
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), "B");
}

// What is painted comes from the core: the selected caption is filled with
// the highlight colour, also without the focus, and only there.
TEST_F(PaintedTree, PaintsTheSelectionFromTheCore) {
    tree.Select(A2);
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
    const QRect a2 = view.captionRect(A2);
    const QRect a1 = view.captionRect(A1);
    EXPECT_EQ(image.pixelColor(a2.left() + 1, a2.top() + 1), highlight);
    EXPECT_NE(image.pixelColor(a1.left() + 1, a1.top() + 1), highlight);
    tree.Select(A1);
    QApplication::processEvents();
    const QImage after = view.grab().toImage();
    EXPECT_EQ(after.pixelColor(a1.left() + 1, a1.top() + 1), highlight);
    EXPECT_NE(after.pixelColor(a2.left() + 1, a2.top() + 1), highlight);
}

// A long caption is painted only where it shows, and looks as the whole
// caption drawn at once would look there.
TEST_F(PaintedTree, ALongCaptionPaintsThePartShownAsTheWholeWould) {
    std::string caption;
    for (int i = 0; i < 3000; ++i) caption += "0123456789abcdef"[i % 16];
    caption += "END";
    B->setText(caption);
    const QRect rect = view.captionRect(B);
    ASSERT_GT(rect.width(), 10000);
    view.resize(rect.right() + 10, 200);
    QApplication::processEvents();
    for (const int x : {rect.left() + 3, rect.left() + 9000, rect.right() - 200}) {
        const QRect part(x, rect.top(), 300, rect.height());
        const QImage shown = view.grab(part).toImage().convertToFormat(QImage::Format_RGB32);
        // The whole caption drawn at once over the same background.
        QImage whole(part.size(), QImage::Format_RGB32);
        whole.fill(view.palette().color(QPalette::Base));
        QPainter p(&whole);
        p.setFont(view.font());
        p.setPen(view.palette().color(QPalette::Active, QPalette::Text));
        p.drawText(rect.adjusted(ui::TTreeViewNone::kTextPad, 0, 0, 0).translated(-part.topLeft()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(caption));
        p.end();
        EXPECT_EQ(shown, whole) << "at " << x - rect.left();
    }
}

}  // namespace
}  // namespace bq::test
