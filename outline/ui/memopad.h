// The Memo Pad's handlers: the tree in the lower pad that holds the trash,
// the clipboard's text and the note list. Selecting a node shows its text in
// the memo view's Editor2; a click switches the memo view to Editor2, or on
// the note tabs opens the note list; a right-click inside the trash opens
// the Memo Pad menu (return to the note, delete completely, empty the
// trash).
//
// The memo a right-click chose is kept here, not in SelectNodes: Editor1
// writes every edit into SelectNodes at once, so letting a Memo Pad node in
// there would let a note memo's text overwrite a deleted memo, and the
// deleted memo's text be stored into the note on the next selection change.
#pragma once

#include <QObject>
#include <QPoint>

#include "model/tree.h"

class QAction;
class QMenu;

namespace bq::ui {

class MainHost;
class TTreeViewNone;

class MemoPad : public QObject, private TreeObserver {
    Q_OBJECT
public:
    explicit MemoPad(MainHost& host);
    ~MemoPad() override;

    void TreeMemoPadChanging(TreeNode* node);
    void TreeMemoPadChange(TreeNode* node);
    void TreeMemoPadClick(const QPoint& pos);
    void TreeMemoPadMouseUp(Qt::MouseButton button, const QPoint& pos, const QPoint& globalPos);

    void t_restClick();
    void t_delcoClick();
    void t_cliClick();

    // The node the Memo Pad menu acts on: the one right-clicked last, until
    // it leaves the Memo Pad.
    TreeNode* menuNode() const { return menuNode_; }

    // The note list, rebuilt each time it opens.
    QMenu* PopupMenu4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void nodeAboutToBeRemoved(TreeNode* node) override;
    void aboutToBeCleared(TreeView* tree) override;
    void openNoteList(TreeNode* selected);

    MainHost& host_;
    TTreeViewNone* view_;
    TreeView& pad_;
    TreeNode* menuNode_ = nullptr;
};

// Wires the Memo Pad's tree to these handlers and installs the Memo Pad
// menu's commands by name.
MemoPad* installMemoPad(MainHost& host);

}  // namespace bq::ui
