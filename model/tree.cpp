/*
 * Keeps a tree of captioned nodes under a hidden root, and tells the registered observers of each
 * change, mostly before and after it happens. Nodes, their captions and their child arrays are all
 * allocated from the tree's memory_ and are freed back to it. Top-level nodes hang under root_,
 * which parent() hides, so callers see nullptr as their parent. Pre-order positions come from a
 * lazily extended cache: order_ holds the first validUpTo_ nodes in pre-order, and each node keeps
 * its slot in preIndex_. attach and detach lower validUpTo_ through invalidateAt; extendTo,
 * indexOf and appendToOrder raise it again. count_ counts every node except the root.
 */
#include "model/tree.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace bq {

namespace {
// "不正なインデックス" in CP932.
const char kInvalidIndex[] = "\x95\x73\x90\xb3\x82\xc8\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58";
}  // namespace

template <class F>
void TreeView::notify(F&& f) {
    // The loop is by index against the current size, so an observer appended during a notification
    // is called in the same pass.
    for (std::size_t i = 0; i < observers_.size(); ++i) f(observers_[i]);
}

TreeIndexError::TreeIndexError() : std::out_of_range(kInvalidIndex) {}

void PrintTo(const Caption& c, std::ostream* os) { *os << '"' << std::string_view(c) << '"'; }

// --------------------------------------------------------------- ChildList

void ChildList::insert(std::pmr::memory_resource& memory, std::size_t at, TreeNode* node) {
    // Capacity doubles from 4 (4, 8, 16, and so on). The old array goes back to the same resource
    // with the byte count it was allocated with, as memory_resource::deallocate requires.
    if (size_ == capacity_) {
        const std::uint32_t capacity = capacity_ == 0 ? 4 : capacity_ * 2;
        auto* grown = static_cast<TreeNode**>(memory.allocate(capacity * sizeof(TreeNode*), alignof(TreeNode*)));
        std::copy(data_, data_ + size_, grown);
        if (data_) memory.deallocate(data_, capacity_ * sizeof(TreeNode*), alignof(TreeNode*));
        data_ = grown;
        capacity_ = capacity;
    }
    // The tail moves one slot right, copied back to front so the overlapping ranges are safe; at
    // must be at most size_.
    std::copy_backward(data_ + at, data_ + size_, data_ + size_ + 1);
    data_[at] = node;
    ++size_;
}

void ChildList::erase(std::size_t at) {
    // The array never shrinks here; its capacity is kept until release.
    std::copy(data_ + at + 1, data_ + size_, data_ + at);
    --size_;
}

// Only the pointer array is freed; the nodes it held are left to the caller. Afterwards the list
// is empty and can grow again.
void ChildList::release(std::pmr::memory_resource& memory) {
    if (data_) memory.deallocate(data_, capacity_ * sizeof(TreeNode*), alignof(TreeNode*));
    data_ = nullptr;
    size_ = capacity_ = 0;
}

// ---------------------------------------------------------------- TreeNode

TreeNode* TreeNode::parent() const {
    // Hiding the root makes a top-level node report no parent, and makes level() count it as 0.
    if (!parent_ || parent_ == owner_->root_) return nullptr;
    return parent_;
}

TreeNode* TreeNode::getNextSibling() const {
    if (!parent_) return nullptr;
    const auto& sib = parent_->children_;
    // This relies on row_ matching the node's slot in its parent's children_, which attach and
    // detach keep up to date.
    return static_cast<std::size_t>(row_ + 1) < sib.size() ? sib[row_ + 1] : nullptr;
}

TreeNode* TreeNode::getPrevSibling() const {
    if (!parent_ || row_ == 0) return nullptr;
    return parent_->children_[row_ - 1];
}

TreeNode* TreeNode::child(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= children_.size()) return nullptr;
    return children_[i];
}

int TreeNode::level() const {
    int l = 0;
    for (const TreeNode* p = parent(); p; p = p->parent()) ++l;
    return l;
}

int TreeNode::absoluteIndex() const { return static_cast<int>(owner_->indexOf(this)); }

// Pre-order successor: the first child if there is one, else the next sibling of this node or of
// the nearest ancestor that has one. The climb ends at root_, whose parent_ is null. Expansion
// plays no part.
TreeNode* TreeNode::getNext() const {
    if (!children_.empty()) return children_.front();
    for (const TreeNode* n = this; n && n->parent_; n = n->parent_) {
        if (TreeNode* s = n->getNextSibling()) return s;
    }
    return nullptr;
}

// Pre-order predecessor: the deepest last descendant of the previous sibling, else the visible
// parent. For the first top-level node this is nullptr.
TreeNode* TreeNode::getPrev() const {
    TreeNode* s = getPrevSibling();
    if (!s) return parent();
    while (s->hasChildren()) s = s->getLastChild();
    return s;
}

// An equal caption returns early, with no allocation and no notification. The caption may even be
// a view into this node's own caption, because storeCaption copies it before freeing.
void TreeNode::setText(std::string_view caption) {
    if (caption == text()) return;
    owner_->storeCaption(this, caption);
    captionMeasure_ = -1;
    owner_->notify([&](TreeObserver* o) { o->nodeChanged(this); });
}

void TreeNode::setImageIndex(int i) {
    if (i == imageIndex_) return;
    imageIndex_ = i;
    owner_->notify([&](TreeObserver* o) { o->nodeChanged(this); });
}

void TreeNode::setSelectedIndex(int i) {
    if (i == selectedIndex_) return;
    selectedIndex_ = i;
    owner_->notify([&](TreeObserver* o) { o->nodeChanged(this); });
}

void TreeNode::setExpanded(bool e) {
    // A node without children cannot be expanded, as in a tree control.
    if (e && children_.empty()) return;
    if (e == expanded_) return;
    expanded_ = e;
    // recordExpand decides whether the state is also written to data_.Fexpand; observers hear of
    // the change either way.
    if (owner_->recordExpand) data_.Fexpand = e ? 1 : 0;
    owner_->notify([&](TreeObserver* o) { o->expandedChanged(this); });
}

bool TreeNode::selected() const { return owner_->selected_ == this; }

void TreeNode::setSelected(bool s) {
    // Clearing acts only when this node is the selected one, so unselecting another node leaves
    // the selection alone.
    if (s)
        owner_->Select(this);
    else if (selected())
        owner_->Select(nullptr);
}

bool TreeNode::hasAsParent(const TreeNode* ancestor) const {
    if (!ancestor) return false;
    for (const TreeNode* p = parent(); p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

// ---------------------------------------------------------------- TreeView

TreeView::TreeView(std::string name) : name_(std::move(name)) { root_ = newNode({}); }

TreeView::~TreeView() { destroySubtree(root_); }

void TreeView::addObserver(TreeObserver* o) {
    // Null and duplicate observers are ignored, so each observer is called once per event.
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void TreeView::removeObserver(TreeObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

// The node lives in memory_ through placement new, so it must be freed by destroySubtree and never
// by delete.
TreeNode* TreeView::newNode(std::string_view caption) {
    void* place = memory_->allocate(sizeof(TreeNode), alignof(TreeNode));
    auto* n = new (place) TreeNode(this, memory_.get());
    storeCaption(n, caption);
    return n;
}

// The new caption is copied before the old one is freed: it may be part of it.
void TreeView::storeCaption(TreeNode* node, std::string_view caption) {
    // Sizes are kept in 32 bits, so a longer caption throws before anything changes. An empty
    // caption allocates nothing and points at a literal; a captionSize_ of 0 then means there is
    // nothing to free.
    if (caption.size() > UINT32_MAX) throw std::length_error("caption too long");
    const char* kept = "";
    if (!caption.empty()) {
        char* p = static_cast<char*>(memory_->allocate(caption.size(), 1));
        std::memcpy(p, caption.data(), caption.size());
        kept = p;
    }
    if (node->captionSize_) memory_->deallocate(const_cast<char*>(node->caption_), node->captionSize_, 1);
    node->caption_ = kept;
    node->captionSize_ = static_cast<std::uint32_t>(caption.size());
}

// Without recursion: trees built from malformed input can be tens of
// thousands of levels deep.
void TreeView::destroySubtree(TreeNode* top) {
    // A node's children are pushed before its array is released. The caption, the array and the
    // node itself each go back to memory_ with the size they were allocated with.
    std::vector<TreeNode*> stack{top};
    while (!stack.empty()) {
        TreeNode* n = stack.back();
        stack.pop_back();
        stack.insert(stack.end(), n->children_.begin(), n->children_.end());
        n->children_.release(*memory_);
        if (n->captionSize_) memory_->deallocate(const_cast<char*>(n->caption_), n->captionSize_, 1);
        n->~TreeNode();
        memory_->deallocate(n, sizeof(TreeNode), alignof(TreeNode));
    }
}

// The count includes n itself: a node with two childless children gives 3.
int TreeView::subtreeSize(const TreeNode* n) {
    int c = 0;
    std::vector<const TreeNode*> stack{n};
    while (!stack.empty()) {
        const TreeNode* t = stack.back();
        stack.pop_back();
        ++c;
        for (const TreeNode* ch : t->children_) stack.push_back(ch);
    }
    return c;
}

// Lowers the valid prefix of the pre-order cache so that it ends before
// `node`'s position. Works both for a node just attached and for one about
// to be detached: in either case its position is its predecessor's plus one.
void TreeView::invalidateAt(const TreeNode* node) {
    // If node has no predecessor, it is first in pre-order and the whole cache becomes stale.
    const TreeNode* pred = node->getPrev();
    if (!pred) {
        validUpTo_ = 0;
        return;
    }
    std::size_t pi = pred->preIndex_;
    // pred->preIndex_ is trusted only if order_ still holds pred at that slot. For example, with
    // validUpTo_ at 10 and pred in slot 4, validUpTo_ drops to 5, so slot 5 and everything after
    // it is walked again.
    if (pi < validUpTo_ && order_[pi] == pred) validUpTo_ = std::min(validUpTo_, pi + 1);
    // Otherwise pred lies beyond the valid prefix, and so does node.
}

TreeNode* TreeView::attach(TreeNode* n, TreeNode* parent, int row) {
    auto& sib = parent->children_;
    // An out-of-range row is clamped to 0..size, so it prepends or appends instead of failing.
    // Only the rows from the insertion point on change, so only those are renumbered.
    row = std::clamp(row, 0, static_cast<int>(sib.size()));
    n->parent_ = parent;
    sib.insert(*memory_, static_cast<std::size_t>(row), n);
    for (std::size_t i = row; i < sib.size(); ++i) sib[i]->row_ = static_cast<int>(i);
    // This comes after linking, so getPrev sees the node in its new place.
    invalidateAt(n);
    return n;
}

TreeNode* TreeView::detach(TreeNode* node) {
    // This comes before unlinking, while the node's predecessor is still the node in front of it.
    invalidateAt(node);
    TreeNode* parent = node->parent_;
    auto& sib = parent->children_;
    const int row = node->row_;
    sib.erase(static_cast<std::size_t>(row));
    for (std::size_t i = row; i < sib.size(); ++i) sib[i]->row_ = static_cast<int>(i);
    node->parent_ = nullptr;
    // A node whose last child left shows no expand button any more.
    if (sib.empty() && parent != root_) parent->expanded_ = false;
    return node;
}

TreeNode* TreeView::item(int index) const {
    TreeNode* n = itemOrNull(index);
    if (!n) throw TreeIndexError();
    return n;
}

TreeNode* TreeView::itemOrNull(int index) const {
    // The index is checked against count_ here, so extendTo is only asked for an index that
    // exists.
    if (index < 0 || index >= count_) return nullptr;
    return extendTo(static_cast<std::size_t>(index));
}

TreeNode* TreeView::GetFirstNode() const { return root_->getFirstChild(); }

// Extends the valid prefix of the pre-order cache up to `index` by walking
// the tree from the last known position.
TreeNode* TreeView::extendTo(std::size_t index) const {
    if (index < validUpTo_) return order_[index];
    // order_ is sized to count_ and filled in place; slots from validUpTo_ on may hold stale
    // pointers until they are overwritten.
    if (order_.size() < static_cast<std::size_t>(count_)) order_.resize(count_);
    // The walk resumes from the successor of the last cached node, so each call pays only for the
    // nodes not cached yet.
    TreeNode* n = validUpTo_ == 0 ? GetFirstNode() : order_[validUpTo_ - 1]->getNext();
    while (n) {
        order_[validUpTo_] = n;
        n->preIndex_ = static_cast<std::uint32_t>(validUpTo_);
        ++validUpTo_;
        if (validUpTo_ > index) return n;
        n = n->getNext();
    }
    return nullptr;
}

std::size_t TreeView::indexOf(const TreeNode* node) const {
    std::size_t pi = node->preIndex_;
    // This is the same validity test as in invalidateAt. Past it, the cache is extended until the
    // node turns up, so the cost grows with its distance from the cached prefix.
    if (pi < validUpTo_ && order_[pi] == node) return pi;
    if (order_.size() < static_cast<std::size_t>(count_)) order_.resize(count_);
    TreeNode* n = validUpTo_ == 0 ? GetFirstNode() : order_[validUpTo_ - 1]->getNext();
    while (n) {
        order_[validUpTo_] = n;
        n->preIndex_ = static_cast<std::uint32_t>(validUpTo_);
        ++validUpTo_;
        if (n == node) return validUpTo_ - 1;
        n = n->getNext();
    }
    // A foreign node costs a walk over the whole rest of the tree; absoluteIndex casts this value
    // to int, which gives -1.
    return static_cast<std::size_t>(-1);  // not in this tree
}

// A node that lands right after the cached prefix while that prefix holds
// every other node is the last in pre-order: the cache takes it at once, so
// a tree built front to back (a file being read) has its order at hand
// without a walk over every node later, at the first search.
void TreeView::appendToOrder(TreeNode* n) {
    // This needs count_ already raised for n. For example, with 5 nodes cached and count_ now 6, n
    // is taken only if it follows order_[4] in pre-order.
    if (validUpTo_ + 1 != static_cast<std::size_t>(count_)) return;
    if (validUpTo_ == 0 ? GetFirstNode() != n : order_[validUpTo_ - 1] != n->getPrev()) return;
    if (order_.size() > validUpTo_)
        order_[validUpTo_] = n;
    else
        order_.push_back(n);
    n->preIndex_ = static_cast<std::uint32_t>(validUpTo_);
    ++validUpTo_;
}

TreeNode* TreeView::Add(TreeNode* sibling, std::string_view caption) {
    TreeNode* parent = sibling ? sibling->parent_ : root_;
    // The row is the parent's child count, so Add always appends at the end of the sibling's
    // level; sibling only picks the level.
    const int row = parent->count();
    notify([&](TreeObserver* o) { o->nodesAboutToBeInserted(parent == root_ ? nullptr : parent, row); });
    TreeNode* n = attach(newNode(caption), parent, row);
    ++count_;
    // A node appended this way can be last in pre-order, so the cache is offered it.
    // appendToOrder's checks reject it when it is not last, for example a node added under a
    // parent that has later siblings.
    appendToOrder(n);
    notify([&](TreeObserver* o) { o->nodesInserted(n->parent(), row); });
    return n;
}

TreeNode* TreeView::AddChild(TreeNode* parent, std::string_view caption) {
    if (!parent) return Add(nullptr, caption);
    const int row = parent->count();
    notify([&](TreeObserver* o) { o->nodesAboutToBeInserted(parent, row); });
    TreeNode* n = attach(newNode(caption), parent, row);
    ++count_;
    appendToOrder(n);
    notify([&](TreeObserver* o) { o->nodesInserted(parent, row); });
    return n;
}

TreeNode* TreeView::AddChildFirst(TreeNode* parent, std::string_view caption) {
    TreeNode* p = parent ? parent : root_;
    notify([&](TreeObserver* o) { o->nodesAboutToBeInserted(parent, 0); });
    TreeNode* n = attach(newNode(caption), p, 0);
    ++count_;
    notify([&](TreeObserver* o) { o->nodesInserted(parent, 0); });
    return n;
}

TreeNode* TreeView::Insert(TreeNode* sibling, std::string_view caption) {
    // With a sibling, the new node takes the sibling's row, so it lands just before the sibling.
    if (!sibling) return Add(nullptr, caption);
    TreeNode* p = sibling->parent_;
    TreeNode* visibleParent = sibling->parent();
    const int row = sibling->row_;
    notify([&](TreeObserver* o) { o->nodesAboutToBeInserted(visibleParent, row); });
    TreeNode* n = attach(newNode(caption), p, row);
    ++count_;
    notify([&](TreeObserver* o) { o->nodesInserted(visibleParent, row); });
    return n;
}

bool TreeView::MoveTo(TreeNode* node, TreeNode* dest, TNodeAttachMode mode) {
    if (!node || node->owner_ != this) return false;
    if (dest && dest->owner_ != this) return false;
    const bool childMode = mode == TNodeAttachMode::naAddChild || mode == TNodeAttachMode::naAddChildFirst;
    // This rejects a foreign node or destination, a move under one's own descendant, and a node
    // made its own child.
    if (dest && (dest->hasAsParent(node) || (dest == node && childMode))) return false;

    TreeNode* oldParent = node->parent_;
    const int oldRow = node->row_;

    // Target parent and row, counted as if `node` were already taken out.
    TreeNode* newParent = nullptr;
    int newRow = 0;
    // This counts a row in the numbering after node is taken out. For example, with node at row 1
    // and dest at row 3 of the same parent, dest is at row 2 after removal, so newRow 2 puts node
    // just before it.
    auto rowAfterRemoval = [&](TreeNode* p, int row) { return (p == oldParent && row > oldRow) ? row - 1 : row; };
    switch (mode) {
        case TNodeAttachMode::naAdd:
            newParent = dest ? dest->parent_ : root_;
            // In the same parent, node is counted in count(). With 4 children including node, node
            // goes to row 3, the last one.
            newRow = newParent->count() - (newParent == oldParent ? 1 : 0);
            break;
        case TNodeAttachMode::naAddFirst:
            newParent = dest ? dest->parent_ : root_;
            newRow = 0;
            break;
        case TNodeAttachMode::naAddChild:
            newParent = dest ? dest : root_;
            newRow = newParent->count() - (newParent == oldParent ? 1 : 0);
            break;
        case TNodeAttachMode::naAddChildFirst:
            newParent = dest ? dest : root_;
            newRow = 0;
            break;
        case TNodeAttachMode::naInsert:
            newParent = dest ? dest->parent_ : root_;
            // Inserting a node before itself keeps its old row, which the check below treats as no
            // move.
            newRow = dest ? rowAfterRemoval(newParent, dest == node ? oldRow : dest->row_)
                          : newParent->count() - (newParent == oldParent ? 1 : 0);
            break;
    }

    auto collapseAll = [](TreeNode* top) {
        std::vector<TreeNode*> stack{top};
        while (!stack.empty()) {
            TreeNode* t = stack.back();
            stack.pop_back();
            t->expanded_ = false;
            for (TreeNode* c : t->children_) stack.push_back(c);
        }
    };

    // A move to its own place still collapses the branch and is reported as a change, not as a
    // move.
    if (newParent == oldParent && newRow == oldRow) {
        collapseAll(node);
        notify([&](TreeObserver* o) { o->nodeChanged(node); });
        return true;
    }

    // Observers get the destination row in the numbering before the move.
    const int destRowBefore = (newParent == oldParent && newRow >= oldRow) ? newRow + 1 : newRow;
    TreeNode* visibleNewParent = newParent == root_ ? nullptr : newParent;
    notify([&](TreeObserver* o) { o->nodeAboutToBeMoved(node, visibleNewParent, destRowBefore); });
    attach(detach(node), newParent, newRow);
    // A moved item is re-created collapsed, with its whole branch.
    collapseAll(node);
    notify([&](TreeObserver* o) { o->nodeMoved(node); });
    return true;
}

void TreeView::forgetSelectionIn(const TreeNode* subtreeRoot) {
    // The selection is dropped and announced while the subtree still exists.
    if (selected_ && (selected_ == subtreeRoot || selected_->hasAsParent(subtreeRoot))) {
        TreeNode* old = selected_;
        selected_ = nullptr;
        notify([&](TreeObserver* o) { o->selectionChanged(old, nullptr); });
    }
}

void TreeView::Delete(TreeNode* node) {
    if (!node || node->owner_ != this) return;
    forgetSelectionIn(node);
    notify([&](TreeObserver* o) { o->nodeAboutToBeRemoved(node); });
    // The parent, row and subtree size are all taken before detach and destroySubtree unlink and
    // free the branch.
    TreeNode* visibleParent = node->parent();
    const int row = node->row_;
    const int removed = subtreeSize(node);
    destroySubtree(detach(node));
    // count_ is lowered only after detach; detach already cut the cache before the node's
    // position.
    count_ -= removed;
    notify([&](TreeObserver* o) { o->nodeRemoved(visibleParent, row); });
}

void TreeView::Clear() {
    // Observers hear of the lost selection while the old node still exists.
    if (TreeNode* old = selected_) {
        selected_ = nullptr;
        notify([&](TreeObserver* o) { o->selectionChanged(old, nullptr); });
    }
    notify([this](TreeObserver* o) { o->aboutToBeCleared(this); });
    count_ = 0;
    validUpTo_ = 0;
    std::vector<TreeNode*>().swap(order_);
    // Every node goes, so all of the tree's memory goes back to the system.
    destroySubtree(root_);
    memory_->release();
    root_ = newNode({});
    notify([this](TreeObserver* o) { o->cleared(this); });
}

void TreeView::Select(TreeNode* node, bool keepOldExpanded) {
    // A node from another tree is ignored.
    if (node && node->owner_ != this) return;
    TreeNode* old = selected_;
    if (old == node) return;
    selected_ = node;
    if (autoExpand) {
        if (node) node->setExpanded(true);
        // The old node is collapsed unless keepOldExpanded is set or the new node lies under it.
        // setExpanded does nothing to a childless node.
        if (old && !keepOldExpanded && !(node && node->hasAsParent(old))) old->setExpanded(false);
    }
    notify([&](TreeObserver* o) { o->selectionChanged(old, node); });
}

void TreeView::FullExpand() {
    // getNext follows children whatever their expansion, so every node is visited.
    for (TreeNode* n = GetFirstNode(); n; n = n->getNext()) n->setExpanded(true);
}

void TreeView::FullCollapse() {
    for (TreeNode* n = GetFirstNode(); n; n = n->getNext()) n->setExpanded(false);
}

void TreeView::takeMemosOf(TreeView& other) {
    if (&other == this || !empty()) throw std::logic_error("memos taken into a tree that has some");
    UpdateGuard guard(*this);
    notify([](TreeObserver* o) { o->nodesAboutToBeInserted(nullptr, 0); });
    // The memory resource moves with the nodes, because they live in it. The other tree gets this
    // tree's empty root and memory.
    std::swap(memory_, other.memory_);
    std::swap(root_, other.root_);
    std::swap(count_, other.count_);
    selected_ = std::exchange(other.selected_, nullptr);
    // The same nodes in the same order: what the other tree knew of their
    // order holds here.
    std::swap(order_, other.order_);
    std::swap(validUpTo_, other.validUpTo_);
    other.order_.clear();
    other.validUpTo_ = 0;
    // The root swapped into the other tree still named this tree as its owner. The loop below,
    // starting at root_, retargets every node here.
    other.root_->owner_ = &other;
    for (TreeNode* n = root_; n; n = n->getNext()) n->owner_ = this;
    notify([](TreeObserver* o) { o->nodesInserted(nullptr, 0); });
    if (selected_) notify([this](TreeObserver* o) { o->selectionChanged(nullptr, selected_); });
}

void TreeView::BeginUpdate() {
    // Only the outermost BeginUpdate and the matching EndUpdate notify. An EndUpdate with no open
    // update is ignored.
    if (updateDepth_++ == 0) notify([](TreeObserver* o) { o->updateBegun(); });
}

void TreeView::EndUpdate() {
    if (updateDepth_ == 0) return;
    if (--updateDepth_ == 0) notify([](TreeObserver* o) { o->updateEnded(); });
}

}  // namespace bq
