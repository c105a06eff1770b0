// The handlers every note tree shares, the fitting of the trees into their
// scroll boxes and the in-place caption editor.
//
// A note tree never scrolls by itself: it is sized to its visible memos and
// the scroll box around it scrolls it. The tree widget only paints the rows
// inside the exposed part of the scroll box, so a tree of 100,000 memos costs
// no more to show than a short one.
#pragma once

#include <QHash>
#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QTreeView>
#include <functional>

#include "model/tree.h"
#include "outline/treefit.h"

namespace bq {
class MainState;
}

namespace bq::ui {

class TForm1;
class TreeModel;
struct NotePage;

class TreeHandlers : public QObject {
    Q_OBJECT
public:
    TreeHandlers(TForm1& form, MainState& state);
    ~TreeHandlers() override;

    // Wires a note's tree, or the Memo Pad's, into these handlers.
    void attachNoteTree(QTreeView* view, TreeModel* model, QScrollArea* scrollBox);
    void attachMemoPad(QTreeView* view, TreeModel* model, QScrollArea* memoScroll);
    void detachTree(QTreeView* view);

    // Fitting: a note's tree by page index (-1: the active note), and the
    // Memo Pad.
    void scrolls(int TabNo);
    void scrolls2();
    TreeFit lastFit(QTreeView* view) const;

    // Rectangle of a memo's caption (text only) in the tree's coordinates.
    QRect captionRect(QTreeView* view, const QModelIndex& index) const;
    // True when `pos` (tree coordinates) lies on a memo's icon or caption.
    bool onMemo(QTreeView* view, const QPoint& pos) const;
    TreeNode* memoAt(QTreeView* view, const QPoint& pos) const;

    // Handlers shared by every note tree.
    void TreeView0Changing(QTreeView* view, TreeNode* node);
    void TreeView0Change(QTreeView* view, TreeNode* node);
    void TreeView0Enter(QTreeView* view);
    void TreeView0Click(QTreeView* view, const QPoint& pos);
    void TreeView0DblClick(QTreeView* view, const QPoint& pos);
    void TreeView0Expanded(QTreeView* view, TreeNode* node);
    void TreeView0Collapsed(QTreeView* view, TreeNode* node);
    void TreeView0Addition(QTreeView* view);
    void TreeView0MouseDown(QTreeView* view, Qt::MouseButton button, const QPoint& pos);
    void TreeView0MouseMove(QTreeView* view, Qt::MouseButtons buttons, const QPoint& pos);
    void TreeView0MouseUp();
    void TreeView0StartDrag();
    bool TreeView0DragOver(QTreeView* target, const QString& sourceName);
    void TreeView0DragDrop(QTreeView* target, const QString& sourceName, const QPoint& pos, bool ctrl);

    // In-place caption editor.
    QLineEdit* Edit2 = nullptr;
    void capsetOpen();  // the caption command's second half
    void Edit2Change();
    bool Edit2KeyDown(int key);  // true when the key was handled
    void Edit2Exit();

    // Drag state of the note trees.
    TreeNode* dragnode = nullptr;
    QPoint dragpos;
    bool treed = false;
    bool mright = false;
    // How a drag is started; tests replace it to drive a drop directly.
    std::function<void(QTreeView*)> startDrag;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Attached {
        QPointer<QTreeView> view;
        TreeModel* model = nullptr;
        QPointer<QScrollArea> box;
        bool memoPad = false;
        TreeFit fit;
        bool refitPending = false;
    };
    Attached* find(QTreeView* view);
    const Attached* find(QTreeView* view) const;
    Attached* findByViewport(QObject* o);
    void attach(QTreeView* view, TreeModel* model, QScrollArea* box, bool memoPad);
    void fit(Attached& a);
    void scheduleRefit(Attached& a);
    void execDrag(QTreeView* view);
    bool protectedEdit() const;

    TForm1& form_;
    MainState& st_;
    QList<Attached> trees_;
    bool committing_ = false;
};

}  // namespace bq::ui
