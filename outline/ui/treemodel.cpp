/*
 * A Qt item model that reads the core tree directly: each index carries its TreeNode as the
 * internal pointer, and rows come from the node's own child list or, at the top level, from the
 * tree's roots. The observer callbacks turn the core's before and after notices into matching
 * begin and end calls. Inside a BeginUpdate/EndUpdate batch, the first change past
 * kBatchResetThreshold opens a model reset instead, and updateEnded closes it; while resetting_ is
 * set, every callback returns early. A move that Qt refuses falls back to a reset of its own.
 */
#include "outline/ui/treemodel.h"

#include "window/ui/qtext.h"

namespace bq::ui {

TreeModel::TreeModel(TreeView& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree) {
    // The model stays registered for its whole life, and the destructor removes it, so the tree
    // never calls into a destroyed model.
    tree_.addObserver(this);
}

TreeModel::~TreeModel() { tree_.removeObserver(this); }

void TreeModel::setIcons(std::vector<QIcon> icons) {
    icons_ = std::move(icons);
    // Only the top-level rows are named here. With no roots, index(0, 0) would be invalid, which
    // is why the count is checked first.
    if (tree_.Count() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

TreeNode* TreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TreeModel::indexOf(const TreeNode* node) const {
    if (!node) return {};
    // The row is the node's own position among its siblings, so a node at any depth maps to an
    // index without a search.
    return createIndex(node->index(), 0, const_cast<TreeNode*>(node));
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    TreeNode* p = nodeOf(parent);
    // A null parent means the top level, whose rows are the tree's roots. A row past the end gives
    // a null node and so an invalid index.
    TreeNode* n = p ? p->child(row) : tree_.root(row);
    return n ? createIndex(row, 0, n) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
    TreeNode* n = nodeOf(child);
    // A top-level node has a null parent, and indexOf turns that into the invalid root index that
    // Qt expects.
    return n ? indexOf(n->parent()) : QModelIndex();
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children.
    if (parent.column() > 0) return 0;
    TreeNode* p = nodeOf(parent);
    return p ? p->count() : tree_.rootCount();
}

int TreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TreeModel::hasChildren(const QModelIndex& parent) const {
    TreeNode* p = nodeOf(parent);
    return p ? p->hasChildren() : tree_.rootCount() > 0;
}

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    TreeNode* n = nodeOf(index);
    if (!n) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return fromSj(n->text());
        case Qt::DecorationRole: {
            // The selected image index is used while the memo is selected, and the plain one
            // otherwise. An index outside the icon list shows no icon.
            const int i = n->selected() ? n->selectedIndex() : n->imageIndex();
            if (i >= 0 && static_cast<std::size_t>(i) < icons_.size()) return icons_[i];
            return {};
        }
        default:
            return {};
    }
}

bool TreeModel::enterChange() {
    // While a batch reset is open, no begin call is made, and the matching after-callbacks see
    // resetting_ and skip their end call.
    if (resetting_) return false;
    // A batch of many changes (a load, a paste of a large branch) reaches
    // the view as one reset instead of thousands of row changes, each of
    // which would make the view lay itself out again.
    if (tree_.updating() && ++batchChanges_ > kBatchResetThreshold) {
        // With the threshold at 256, the 257th change in one update opens the reset. The 256
        // before it each already had its begin and end pair, so the reset starts between complete
        // changes and stays open until updateEnded.
        beginResetModel();
        resetting_ = true;
        return false;
    }
    return true;
}

void TreeModel::nodesAboutToBeInserted(TreeNode* parent, int row) {
    if (enterChange()) beginInsertRows(indexOf(parent), row, row);
}

void TreeModel::nodesInserted(TreeNode*, int) {
    if (resetting_) return;
    endInsertRows();
    emit structureChanged();
}

void TreeModel::nodeAboutToBeRemoved(TreeNode* node) {
    if (enterChange()) beginRemoveRows(indexOf(node->parent()), node->index(), node->index());
}

void TreeModel::nodeRemoved(TreeNode*, int) {
    if (resetting_) return;
    endRemoveRows();
    emit structureChanged();
}

void TreeModel::nodeAboutToBeMoved(TreeNode* node, TreeNode* newParent, int newRow) {
    if (!enterChange()) return;
    const QModelIndex from = indexOf(node->parent());
    // Qt refuses a move whose destination is a no-op or lies inside the moved row's own branch. In
    // that case the model resets instead, and nodeMoved ends that reset.
    moveAccepted_ = beginMoveRows(from, node->index(), node->index(), indexOf(newParent), newRow);
    if (!moveAccepted_) beginResetModel();
}

void TreeModel::nodeMoved(TreeNode*) {
    if (resetting_) return;
    if (moveAccepted_) {
        endMoveRows();
    } else {
        endResetModel();
        // A reset drops the view's expansion and selection, which is why the view is told to take
        // them from the core again.
        emit resynced();
    }
    emit structureChanged();
}

void TreeModel::aboutToBeCleared(TreeView*) {
    // A clear that happens during a batch reset is already covered by that reset.
    if (resetting_) return;
    beginResetModel();
}

void TreeModel::cleared(TreeView*) {
    if (resetting_) return;
    endResetModel();
    emit structureChanged();
}

void TreeModel::nodeChanged(TreeNode* node) {
    if (resetting_) return;
    const QModelIndex i = indexOf(node);
    emit dataChanged(i, i);
}

void TreeModel::expandedChanged(TreeNode* node) {
    if (resetting_) return;
    emit expandedChangedInCore(indexOf(node), node->expanded());
}

void TreeModel::selectionChanged(TreeNode* oldNode, TreeNode* newNode) {
    if (resetting_) return;
    // Only the icon follows the selection; the caption and its width stay.
    for (TreeNode* n : {oldNode, newNode}) {
        if (!n) continue;
        const QModelIndex i = indexOf(n);
        emit dataChanged(i, i, {Qt::DecorationRole});
    }
    // When nothing is selected any more, indexOf(nullptr) gives the invalid index.
    emit selectionChangedInCore(indexOf(newNode));
}

// The count starts from zero with each batch.
void TreeModel::updateBegun() { batchChanges_ = 0; }

void TreeModel::updateEnded() {
    batchChanges_ = 0;
    // This closes the reset that enterChange opened. structureChanged is sent once here for the
    // whole batch instead of once for each change.
    if (!resetting_) return;
    resetting_ = false;
    endResetModel();
    emit resynced();
    emit structureChanged();
}

}  // namespace bq::ui
