// A Qt item model that follows one core memo tree through its observer
// interface: every insert, removal and move reaches the view as the matching
// row change, so nothing is ever rebuilt wholesale.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <vector>

#include "model/tree.h"

namespace bq::ui {

class TreeModel : public QAbstractItemModel, private TreeObserver {
    Q_OBJECT
public:
    explicit TreeModel(TreeView& tree, QObject* parent = nullptr);
    ~TreeModel() override;

    TreeView& tree() const { return tree_; }
    TreeNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const TreeNode* node) const;

    // The memo icons, by icon index.
    void setIcons(std::vector<QIcon> icons);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;

signals:
    void expandedChangedInCore(const QModelIndex& index, bool expanded);
    void selectionChangedInCore(const QModelIndex& current);
    void structureChanged();
    // The model was reset: the view takes expansion and selection from the
    // core again.
    void resynced();

private:
    void nodesAboutToBeInserted(TreeNode* parent, int row) override;
    void nodesInserted(TreeNode* parent, int row) override;
    void nodeAboutToBeRemoved(TreeNode* node) override;
    void nodeRemoved(TreeNode* parent, int row) override;
    void nodeAboutToBeMoved(TreeNode* node, TreeNode* newParent, int newRow) override;
    void nodeMoved(TreeNode* node) override;
    void aboutToBeCleared(TreeView* tree) override;
    void cleared(TreeView* tree) override;
    void nodeChanged(TreeNode* node) override;
    void expandedChanged(TreeNode* node) override;
    void selectionChanged(TreeNode* oldNode, TreeNode* newNode) override;
    void updateBegun() override;
    void updateEnded() override;
    bool enterChange();  // false: the change is part of a reset

    static constexpr int kBatchResetThreshold = 256;
    int batchChanges_ = 0;
    bool resetting_ = false;

    TreeView& tree_;
    std::vector<QIcon> icons_;
    bool moveAccepted_ = false;
};

}  // namespace bq::ui
