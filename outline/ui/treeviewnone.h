// The memo tree as the user sees it: a widget that paints a core tree's
// visible rows itself and never scrolls, because the scroll box around it
// does (it is sized to its whole content).
//
// It reads everything from the core tree — captions, icons, expansion,
// selection — and keeps nothing of its own but the row list, so a change
// costs one walk over the visible memos and a repaint of the rows in view,
// whatever the size of the tree. Expanding, collapsing and selecting by
// mouse or keyboard are done on the core tree; the view hears of them back
// through the tree's observer interface like of any other change.
#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/tree.h"
#include "outline/treefit.h"
#include "outline/treerows.h"

class QIcon;

namespace bq::ui {

class TTreeViewNone : public QWidget, private TreeObserver {
    Q_OBJECT
public:
    // The encoding of the captions shown: the tree's.
    const TextCodec& textCodec() const { return tree_ ? tree_->codec() : cp932Codec(); }
    explicit TTreeViewNone(QWidget* parent = nullptr);
    ~TTreeViewNone() override;

    void setTree(TreeView* tree);
    TreeView* tree() const { return tree_; }
    // The memo icons, by icon index.
    void setIcons(const std::vector<QIcon>& icons);
    void setIndentation(int pixels);
    int indentation() const { return indent_; }
    // Off: the top level has no expand buttons and no lines (the Memo Pad).
    void setRootIsDecorated(bool on);
    bool rootIsDecorated() const { return rootDecorated_; }

    int itemHeight() const;
    // The memo whose row holds `pos`, wherever in the row it lies.
    TreeNode* nodeAt(const QPoint& pos) const;
    // The memo's row across the whole width; empty when it is not shown.
    QRect itemRect(const TreeNode* node) const;
    // Its caption, text only, and its icon.
    QRect captionRect(const TreeNode* node) const;
    QRect iconRect(const TreeNode* node) const;
    // True over a memo's icon or caption, not over its indentation, its
    // expand button or the room right of its caption.
    bool onMemo(const QPoint& pos) const;
    // Visible memos and the right edge of the widest caption among them.
    VisibleExtent extent() const;
    // The shown row of a memo (-1: not shown), and the memo in a row.
    int rowOf(const TreeNode* node) const { return rows_ ? rows_->rowOf(node) : -1; }
    TreeNode* rowNode(int row) const { return rows_ ? rows_->node(row) : nullptr; }
    // Accessible interfaces handed out for shown memos, by memo; dropped
    // before any memo can go away.
    std::unordered_map<const TreeNode*, unsigned>& accessibleItems() const { return accessibleItems_; }

    // Where a menu asked for from the keyboard (Menu key, Shift+F10) opens:
    // at the selected memo's row, inside the part of the tree in view.
    QPoint keyboardMenuPoint() const;

    static constexpr int kIconSize = 14;
    static constexpr int kIconGap = 4;
    static constexpr int kTextPad = 3;

signals:
    void expanded(bq::TreeNode* node);
    void collapsed(bq::TreeNode* node);
    // The tree's selection changed (for a batch of changes: once, at its end).
    void currentChanged(bq::TreeNode* node);
    void clicked(const QPoint& pos);
    void doubleClicked(const QPoint& pos);
    // Memos were added (for a batch: once, at its end).
    void memosAdded();
    // The rows or their widths changed: the view needs fitting again.
    void structureChanged();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void nodesInserted(TreeNode* parent, int row) override;
    void nodeAboutToBeRemoved(TreeNode* node) override;
    void nodeRemoved(TreeNode* parent, int row) override;
    void nodeMoved(TreeNode* node) override;
    void aboutToBeCleared(TreeView* tree) override;
    void cleared(TreeView* tree) override;
    void nodeChanged(TreeNode* node) override;
    void expandedChanged(TreeNode* node) override;
    void selectionChanged(TreeNode* oldNode, TreeNode* newNode) override;
    void updateEnded() override;

    static int captionRightOf(void* context, const TreeNode& node, int level);
    void changed(bool added);
    int rowAtY(int y) const;
    int iconLeft(int level) const;
    int captionWidth(const TreeNode& node) const;
    bool onButton(const QPoint& pos, TreeNode** node) const;
    void paintRow(QPainter& p, int row, int top, const QRect& exposed) const;
    void selectRow(int row);
    void selectSuccessor();
    bool typeAhead(const QString& text);
    void forgetMeasures();
    void dropAccessibleItems();
    void tellAccessibility(TreeNode* selected);
    int pageRows() const;

    TreeView* tree_ = nullptr;
    std::unique_ptr<TreeRows> rows_;
    std::vector<QPixmap> icons_;
    int indent_ = 18;
    bool rootDecorated_ = true;
    mutable std::unique_ptr<CaptionMeter> meter_;
    // Where the characters of long captions lie, for painting the part of
    // them that shows.
    mutable std::unordered_map<const TreeNode*, CaptionIndex> captionIndex_;
    TreeNode* pressed_ = nullptr;
    // A selected memo that is being deleted, and the memo to select then.
    TreeNode* lostSelection_ = nullptr;
    TreeNode* successor_ = nullptr;
    mutable std::unordered_map<const TreeNode*, unsigned> accessibleItems_;
    QString typed_;
    QElapsedTimer typedClock_;
    qint64 lastTyped_ = 0;
    // Changes made inside a batch are told once, when it ends.
    bool batchChanged_ = false;
    bool batchAdded_ = false;
    bool batchSelected_ = false;
};

}  // namespace bq::ui
