// The memo tree: the node structure behind every note and the Memo Pad.
//
// The tree provides the operations the rest of the program was designed
// around (pre-order indexes, Add/AddChild/Insert/MoveTo, next/previous ...),
// with the semantics of a classic tree control, but built for documents of
// 100,000 memos: children are held in vectors with each node knowing its row,
// and pre-order positions are cached in an array that is only invalidated
// from the first position a change touches onward. Appending at the end of
// the pre-order (what the readers and importers do) keeps every earlier
// position valid, so index lookups in their loops stay constant time.
//
// Each tree keeps its nodes, their child lists and their memos' texts in
// its own memory (MemoArena), which goes back to the system as a whole
// when the tree is emptied or destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <memory_resource>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/memoarena.h"
#include "model/memolines.h"
#include "model/textcodec.h"

namespace bq {

// Per-memo record. Every node carries one from its creation.
struct TNodeText {
    TNodeText() = default;
    explicit TNodeText(std::pmr::memory_resource* memory) : FText(memory) {}
    MemoLines FText;           // lines without line ends, in the memo's encoding (memoCodec)
    std::int32_t Fexpand = 0;  // expanded state to restore: 1 or 0
    // The linked file could not be read (a folder, a FIFO, too large ...):
    // FText is not its text, so a save never writes it there.
    bool FUnread = false;
    std::string FFile;  // linked file path, empty for a plain memo
    // A linked file's own encoding, byte-order mark and line ends, as read:
    // its memo keeps the file's bytes in that encoding and the file is
    // written back the same way, whatever the document's encoding is.
    TextEncoding fileEncoding = TextEncoding::Cp932;
    bool fileBom = false;
    LineEnd fileLineEnd = LineEnd::CrLf;
};

class TreeView;
class TreeNode;
class LinkLedger;

// A memo's caption as its tree keeps it (CP932 bytes): read like a
// std::string_view, and turned into a std::string wherever one is wanted.
// Like any view it shows the caption only until the caption changes.
class Caption : public std::string_view {
public:
    constexpr Caption() = default;
    constexpr Caption(std::string_view s) : std::string_view(s) {}
    operator std::string() const { return std::string(data(), size()); }
};
inline std::string operator+(const std::string& a, Caption b) { return a + std::string(b); }
inline std::string operator+(Caption a, const std::string& b) { return std::string(a) + b; }
inline std::string operator+(const char* a, Caption b) { return a + std::string(b); }
inline std::string operator+(Caption a, const char* b) { return std::string(a) + b; }
void PrintTo(const Caption& c, std::ostream* os);  // for test failure messages

// A node's children in order, kept in its tree's memory; the tree makes
// and destroys the nodes themselves. Smaller than a vector with its memory
// resource, which counts at 100,000 nodes.
class ChildList {
public:
    ChildList() = default;
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    TreeNode* const* begin() const { return data_; }
    TreeNode* const* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    TreeNode* front() const { return data_[0]; }
    TreeNode* back() const { return data_[size_ - 1]; }
    TreeNode* operator[](std::size_t i) const { return data_[i]; }

    void insert(std::pmr::memory_resource& memory, std::size_t at, TreeNode* node);
    void erase(std::size_t at);
    void release(std::pmr::memory_resource& memory);

private:
    TreeNode** data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

// Raised by TreeView::item for an index that names no node.
class TreeIndexError : public std::out_of_range {
public:
    TreeIndexError();  // message "不正なインデックス" (CP932 bytes)
};

class TreeNode {
public:
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    TreeView* owner() const { return owner_; }
    TreeNode* parent() const;  // nullptr for a root
    TreeNode* getFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
    TreeNode* getLastChild() const { return children_.empty() ? nullptr : children_.back(); }
    TreeNode* getNextSibling() const;
    TreeNode* getPrevSibling() const;
    bool hasChildren() const { return !children_.empty(); }
    int count() const { return static_cast<int>(children_.size()); }
    TreeNode* child(int i) const;       // nullptr when out of range
    int index() const { return row_; }  // position among its siblings
    int level() const;
    int absoluteIndex() const;
    TreeNode* getNext() const;  // pre-order successor
    TreeNode* getPrev() const;  // pre-order predecessor
    bool isRoot() const { return parent() == nullptr; }

    Caption text() const { return std::string_view(caption_, captionSize_); }
    void setText(std::string_view caption);
    int imageIndex() const { return imageIndex_; }
    int selectedIndex() const { return selectedIndex_; }
    void setImageIndex(int i);
    void setSelectedIndex(int i);
    bool expanded() const { return expanded_; }
    void setExpanded(bool e);
    bool selected() const;
    void setSelected(bool s);

    // A view may keep one measure of the caption here (its width in the
    // view's font); it is forgotten whenever the caption changes, so a view
    // of 100,000 memos measures each caption once.
    int captionMeasure() const { return captionMeasure_; }
    void setCaptionMeasure(int m) const { captionMeasure_ = m; }
    // The row a view last showed this memo in; only the view's own row
    // list can tell whether it still holds.
    int viewRow() const { return viewRow_; }
    void setViewRow(int r) const { viewRow_ = r; }

    // Never null.
    TNodeText* data() const { return &data_; }

    // True when this node lies in the subtree of `ancestor` (itself excluded).
    bool hasAsParent(const TreeNode* ancestor) const;

private:
    friend class TreeView;
    TreeNode(TreeView* owner, std::pmr::memory_resource* memory) : owner_(owner), data_(memory) {}
    ~TreeNode() = default;

    TreeView* owner_;
    TreeNode* parent_ = nullptr;  // the hidden root for top-level nodes
    ChildList children_;
    const char* caption_ = "";  // captionSize_ bytes in the tree's memory
    mutable TNodeText data_;
    std::uint32_t captionSize_ = 0;
    int row_ = 0;
    int imageIndex_ = 0;
    int selectedIndex_ = 0;
    mutable int captionMeasure_ = -1;
    mutable int viewRow_ = -1;
    mutable std::uint32_t preIndex_ = 0;  // cached pre-order position, see TreeView
    bool expanded_ = false;
};

// Receives structural and data changes so that a view can follow the tree
// without rebuilding itself. `parent` is nullptr for the top level.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    virtual void nodesAboutToBeInserted(TreeNode* /*parent*/, int /*row*/) {}
    virtual void nodesInserted(TreeNode* /*parent*/, int /*row*/) {}
    virtual void nodeAboutToBeRemoved(TreeNode* /*node*/) {}
    virtual void nodeRemoved(TreeNode* /*parent*/, int /*row*/) {}
    virtual void nodeAboutToBeMoved(TreeNode* /*node*/, TreeNode* /*newParent*/, int /*newRow*/) {}
    virtual void nodeMoved(TreeNode* /*node*/) {}
    virtual void aboutToBeCleared(TreeView* /*tree*/) {}
    virtual void cleared(TreeView* /*tree*/) {}
    virtual void nodeChanged(TreeNode* /*node*/) {}
    virtual void expandedChanged(TreeNode* /*node*/) {}
    virtual void selectionChanged(TreeNode* /*oldNode*/, TreeNode* /*newNode*/) {}
    virtual void updateBegun() {}
    virtual void updateEnded() {}
};

enum class TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TreeView {
public:
    explicit TreeView(std::string name = {});
    ~TreeView();
    TreeView(const TreeView&) = delete;
    TreeView& operator=(const TreeView&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int tag = 0;  // the note number of the owning note
    // The encoding of the captions and memo texts (a linked memo's text
    // excepted: it is in its file's encoding).
    TextEncoding encoding = TextEncoding::Cp932;
    const TextCodec& codec() const { return codecFor(encoding); }
    // The ledger of the document the tree belongs to, which a new link
    // tells what its file holds; none for a tree of no document.
    LinkLedger* linkLedger = nullptr;

    int Count() const { return count_; }
    bool empty() const { return count_ == 0; }
    TreeNode* item(int index) const;  // throws TreeIndexError
    TreeNode* itemOrNull(int index) const;
    TreeNode* GetFirstNode() const;
    int rootCount() const { return root_->count(); }
    TreeNode* root(int i) const { return root_->child(i); }

    TreeNode* Add(TreeNode* sibling, std::string_view caption);
    TreeNode* AddChild(TreeNode* parent, std::string_view caption);
    TreeNode* AddChildFirst(TreeNode* parent, std::string_view caption);
    TreeNode* Insert(TreeNode* sibling, std::string_view caption);
    // Moves `node` with its subtree relative to `dest`. Moving a node into
    // its own subtree is refused (returns false), as is a node of another
    // tree; a null dest with naAdd/naAddChild moves it to the end of the roots.
    bool MoveTo(TreeNode* node, TreeNode* dest, TNodeAttachMode mode);
    void Delete(TreeNode* node);
    void Clear();

    TreeNode* Selected() const { return selected_; }
    // Selecting deselects the previous node. With auto expand on, the new
    // node is expanded and the old one collapsed unless keepOldExpanded.
    void Select(TreeNode* node, bool keepOldExpanded = false);
    bool autoExpand = false;
    // Note trees keep each memo's Fexpand in step with its expanded state;
    // the Memo Pad does not.
    bool recordExpand = false;
    void FullExpand();
    void FullCollapse();

    void BeginUpdate();
    void EndUpdate();
    bool updating() const { return updateDepth_ > 0; }

    void addObserver(TreeObserver* o);
    void removeObserver(TreeObserver* o);

    // Bytes of memory the tree holds from the system for its memos.
    std::size_t memoryHeld() const { return memory_->systemBytes(); }

    // Takes every memo of `other`, with its selection and expanded states,
    // into this tree, which must be empty; `other` is left empty. For a tree
    // built where nobody watched it (on another thread) and handed over
    // whole: its memos and their memory change trees, nothing is copied.
    void takeMemosOf(TreeView& other);

private:
    friend class TreeNode;
    TreeNode* newNode(std::string_view caption);
    void storeCaption(TreeNode* node, std::string_view caption);
    void destroySubtree(TreeNode* top);
    TreeNode* attach(TreeNode* node, TreeNode* parent, int row);
    TreeNode* detach(TreeNode* node);
    void invalidateAt(const TreeNode* node);
    void appendToOrder(TreeNode* n);
    std::size_t indexOf(const TreeNode* node) const;
    TreeNode* extendTo(std::size_t index) const;
    void forgetSelectionIn(const TreeNode* subtreeRoot);
    static int subtreeSize(const TreeNode* n);
    template <class F>
    void notify(F&& f);

    std::string name_;
    // Every node of the tree and what it holds; on the heap, so that the
    // memos can change trees with it.
    std::unique_ptr<MemoArena> memory_ = std::make_unique<MemoArena>();
    TreeNode* root_ = nullptr;  // hidden; its children are the roots
    int count_ = 0;
    TreeNode* selected_ = nullptr;
    int updateDepth_ = 0;
    std::vector<TreeObserver*> observers_;
    // order_[i] for i < validUpTo_ is the i-th node in pre-order, and that
    // node's preIndex_ is i. Beyond that nothing is known.
    mutable std::vector<TreeNode*> order_;
    mutable std::size_t validUpTo_ = 0;
};

// Suspends a tree's reports (BeginUpdate) until the guard goes, on every
// path out of a command.
class UpdateGuard {
public:
    explicit UpdateGuard(TreeView& t) : t_(t) { t_.BeginUpdate(); }
    ~UpdateGuard() { t_.EndUpdate(); }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    TreeView& t_;
};

// Visits memos in pre-order with their level, without recursion (branches
// can be 100,000 deep). `visit(node, level)` returns whether to go into the
// node's children: true everywhere walks the whole tree, `n->expanded()`
// walks only what a user can see.
template <class Node, class Visit>
void walkTree(const TreeView& tree, Visit&& visit) {
    int level = 0;
    Node* n = tree.GetFirstNode();
    while (n) {
        if (visit(n, level) && n->hasChildren()) {
            n = n->getFirstChild();
            ++level;
            continue;
        }
        while (n && !n->getNextSibling()) {
            n = n->parent();
            --level;
        }
        if (n) n = n->getNextSibling();
    }
}

}  // namespace bq
