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
#include <functional>
#include <unordered_map>
#include <vector>

#include "host/mainhost.h"
#include "model/tree.h"
#include "outline/treefit.h"
#include "outline/ui/treeviewnone.h"

namespace bq {
class MainState;
}

namespace bq::ui {

class TreeHandlers : public QObject, public TreeService {
    Q_OBJECT
public:
    // Builds the caption editor in the host's note area and follows the tab
    // strip's presses.
    explicit TreeHandlers(MainHost& host);
    ~TreeHandlers() override;

    // Wires a note's tree, or the Memo Pad's, into these handlers.
    void attachNoteTree(TTreeViewNone* view, QScrollArea* scrollBox);
    void attachMemoPad(TTreeViewNone* view, QScrollArea* memoScroll);
    void detachTree(TTreeViewNone* view);

    // Fitting: a note's tree by page index (-1: the active note), and the
    // Memo Pad.
    void scrolls(int TabNo) override;
    void scrolls2() override;
    TreeFit lastFit(TTreeViewNone* view) const;

    // Handlers shared by every note tree.
    void TreeView0Changing(TTreeViewNone* view, TreeNode* node);
    void TreeView0Change(TTreeViewNone* view, TreeNode* node);
    void TreeView0Enter(TTreeViewNone* view);
    void TreeView0Click(TTreeViewNone* view, const QPoint& pos);
    void TreeView0DblClick(TTreeViewNone* view, const QPoint& pos);
    void TreeView0Expanded(TTreeViewNone* view, TreeNode* node);
    void TreeView0Collapsed(TTreeViewNone* view, TreeNode* node);
    void TreeView0Addition(TTreeViewNone* view);
    void TreeView0MouseDown(TTreeViewNone* view, Qt::MouseButton button, const QPoint& pos);
    void TreeView0MouseMove(TTreeViewNone* view, Qt::MouseButtons buttons, const QPoint& pos);
    void TreeView0MouseUp();
    // While a file is read into the trees: their selections leave the memo
    // view as it is.
    void setLoading(bool on) override { loading_ = on; }
    void TreeView0StartDrag();
    bool TreeView0DragOver(TTreeViewNone* target, const QString& sourceName);
    void TreeView0DragDrop(TTreeViewNone* target, const QString& sourceName, const QPoint& pos, bool ctrl);

    // In-place caption editor. It renames the memo it was opened on, in the
    // note it was opened on, whatever happens meanwhile; everything that may
    // change the current note, run a command or close the window commits it
    // first (Edit2Exit).
    QLineEdit* Edit2 = nullptr;
    void capsetOpen() override;  // the caption command's second half
    void Edit2Change();
    bool Edit2KeyDown(int key);  // true when the key was handled
    void Edit2Exit() override;

    // Drag state of the note trees.
    TreeNode* dragnode = nullptr;
    void endDrag() override { dragnode = nullptr; }
    void reveal(TreeNode* node) override;
    QWidget* activeTreeWidget() override;
    QPoint dragpos;
    bool treed = false;
    bool mright = false;
    // How a drag is started; tests replace it to drive a drop directly.
    std::function<void(TTreeViewNone*)> startDrag;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Attached {
        QPointer<TTreeViewNone> view;
        QPointer<QScrollArea> box;
        bool memoPad = false;
        TreeFit fit;
        bool refitPending = false;
        const QObject* watched[3] = {};  // the objects whose events are this tree's
    };
    Attached* find(TTreeViewNone* view);
    void forget(const TTreeViewNone* view);
    const Attached* find(TTreeViewNone* view) const;
    void attach(TTreeViewNone* view, QScrollArea* box, bool memoPad);
    void fit(Attached& a);
    void scheduleRefit(Attached& a);
    void execDrag(TTreeViewNone* view);
    bool protectedEdit() const;
    TTreeViewNone* editedView();
    TreeNode* editedMemo();

    MainHost& host_;
    MainState& st_;
    // By view: every event of every tree passes through a look-up here, so
    // with thousands of notes it must not grow with their number.
    std::unordered_map<const TTreeViewNone*, Attached> trees_;
    QHash<const QObject*, TTreeViewNone*> owners_;     // what each watched object belongs to
    std::vector<QPointer<TTreeViewNone>> refitQueue_;  // trees waiting for their fit
    bool committing_ = false;
    bool loading_ = false;
    int editedNote_ = -1;  // number of the note whose memo the caption editor renames
};

}  // namespace bq::ui
