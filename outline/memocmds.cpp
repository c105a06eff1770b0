#include "outline/memocmds.h"

#include <ctime>
#include <string_view>

#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"
#include "model/syspath.h"
#include "model/textfile.h"

namespace bq::memocmd {

namespace {

using M = TNodeAttachMode;

enum class Place { Above, Below, Child };

// The file is read before anything changes: one that cannot be read makes
// no memo, as it makes no link, rather than an empty memo that looks like
// the file's copy.
bool readDropped(const std::string& path, const TextCodec& into, MemoLines& lines, Outcome& out) {
    TextFileLines read = readTextFileLines(path);
    if (!read.ok) {
        out.message = msg::kDroppedFileUnreadable;
        out.detail = read.message + ": " + read.detail;
        return false;
    }
    lines = linesIn(read, into, &out.textLost);
    return true;
}

Outcome add(TreeView& tree, const AddSource& src, Place place) {
    Outcome out;
    TreeNode* s = tree.Selected();
    TreeNode* n = nullptr;
    if (s) {
        const bool dropped = src.tag == kDropTag;
        std::string caption = std::string(kNewMemoCaption);
        MemoLines lines;
        if (dropped && !readDropped(src.dropName, tree.codec(), lines, out)) return out;
        if (dropped) {
            syspath::Caption c = syspath::captionFromFileName(src.dropName);
            caption = std::move(c.text);
            out.captionLost = std::move(c.lost);
        }
        switch (place) {
            case Place::Above:
                n = tree.Insert(s, std::move(caption));
                break;
            case Place::Below:
                if (TreeNode* next = s->getNextSibling())
                    n = tree.Insert(next, std::move(caption));
                else
                    n = tree.Add(s, std::move(caption));
                break;
            case Place::Child:
                n = tree.AddChild(s, std::move(caption));
                break;
        }
        newMemo(n);
        if (dropped) n->data()->FText = std::move(lines);
        if (place == Place::Child) s->setExpanded(true);
    } else if (tree.empty()) {
        // The drop menu needs a memo to drop on, so an empty note only
        // ever gets a plain memo.
        n = newMemo(tree.Add(nullptr, kNewMemoCaption));
    }
    if (n) {
        out.created = n;
        out.modified = true;
        // Hits point at memo positions, which an insertion shifts.
        out.clearHits = true;
        out.refitTree = true;
    }
    if (place == Place::Below) out.refitTree = true;
    return out;
}

// Where MoveTo would put `node`: the parent (nullptr for the top level) and
// the row counted with `node` already taken out. `ok` is false for a move
// into the node's own subtree.
struct Landing {
    bool ok = false;
    TreeNode* parent = nullptr;
    int row = 0;
};

Landing landingOf(const TreeView& tree, TreeNode* node, TreeNode* dest, TNodeAttachMode mode) {
    const bool childMode = mode == M::naAddChild || mode == M::naAddChildFirst;
    if (dest && (dest->hasAsParent(node) || (dest == node && childMode))) return {};
    TreeNode* oldParent = node->parent();
    auto countWithout = [&](TreeNode* p) {
        const int c = p ? p->count() : tree.rootCount();
        return p == oldParent ? c - 1 : c;
    };
    Landing l;
    l.ok = true;
    switch (mode) {
        case M::naAdd:
            l.parent = dest ? dest->parent() : nullptr;
            l.row = countWithout(l.parent);
            break;
        case M::naAddFirst:
            l.parent = dest ? dest->parent() : nullptr;
            l.row = 0;
            break;
        case M::naAddChild:
            l.parent = dest;
            l.row = countWithout(l.parent);
            break;
        case M::naAddChildFirst:
            l.parent = dest;
            l.row = 0;
            break;
        case M::naInsert:
            l.parent = dest ? dest->parent() : nullptr;
            if (!dest)
                l.row = countWithout(l.parent);
            else if (dest == node)
                l.row = node->index();
            else
                l.row = (l.parent == oldParent && dest->index() > node->index()) ? dest->index() - 1 : dest->index();
            break;
    }
    return l;
}

}  // namespace

// -------------------------------------------------------------------- add

Outcome addup(TreeView& tree, const AddSource& src) { return add(tree, src, Place::Above); }
Outcome adddown(TreeView& tree, const AddSource& src) { return add(tree, src, Place::Below); }
Outcome addright(TreeView& tree, const AddSource& src) { return add(tree, src, Place::Child); }

std::string dropCaption(const std::string& path) { return syspath::captionFromFileName(path).text; }

// ------------------------------------------------------------------- move

bool moveMemo(TreeView& tree, TreeNode* node, TreeNode* dest, TNodeAttachMode mode) {
    if (!node || node->owner() != &tree || (dest && dest->owner() != &tree)) return false;
    const Landing to = landingOf(tree, node, dest, mode);
    if (!to.ok) return false;
    TreeNode* oldParent = node->parent();
    // MoveTo would still re-create the branch collapsed; a memo that stays
    // where it is must not change at all.
    if (to.parent == oldParent && to.row == node->index()) return false;

    // The tree collapses a parent that loses its last child without telling
    // anyone; collapsing it first records Fexpand 0 and lets views follow.
    if (oldParent && oldParent->count() == 1) {
        oldParent->setExpanded(false);
        if (tree.recordExpand && oldParent->data()) oldParent->data()->Fexpand = 0;
    }
    if (!tree.MoveTo(node, dest, mode)) return false;
    if (TreeNode* p = node->parent()) p->setExpanded(true);
    return true;
}

Outcome moveup(TreeView& tree) {
    Outcome out;
    out.refitTree = true;
    TreeNode* s = tree.Selected();
    if (!s) return out;
    if (TreeNode* prev = s->getPrevSibling()) out.modified = moveMemo(tree, s, prev, M::naInsert);
    return out;
}

Outcome movedown(TreeView& tree) {
    Outcome out;
    out.refitTree = true;
    TreeNode* s = tree.Selected();
    if (!s) return out;
    if (TreeNode* next = s->getNextSibling()) {
        if (TreeNode* after = next->getNextSibling())
            out.modified = moveMemo(tree, s, after, M::naInsert);
        else
            out.modified = moveMemo(tree, s, next, M::naAdd);
    }
    return out;
}

Outcome moveleft(TreeView& tree) {
    Outcome out;
    out.refitTree = true;
    TreeNode* s = tree.Selected();
    if (!s) return out;
    TreeNode* p = s->parent();
    if (!p) return out;
    // Without a sibling after P there is nothing to insert before; the end
    // of P's sibling list is the same place, just after P. Refusing there
    // would leave the last branch of every list impossible to move out.
    if (TreeNode* q = p->getNextSibling())
        out.modified = moveMemo(tree, s, q, M::naInsert);
    else
        out.modified = moveMemo(tree, s, p, M::naAdd);
    return out;
}

Outcome moveright(TreeView& tree) {
    Outcome out;
    out.refitTree = true;
    TreeNode* s = tree.Selected();
    if (!s) return out;
    if (TreeNode* prev = s->getPrevSibling()) {
        UpdateGuard frozen(tree);
        out.modified = moveMemo(tree, s, prev, M::naAddChild);
    }
    return out;
}

Outcome dropMemo(Document& doc, TreeView& tree, TreeNode* dragnode, TreeNode* target, bool ctrl) {
    Outcome out;
    out.refitTree = true;
    if (!target || target->owner() != &tree) return out;
    // Dropping on the selected memo is how a drag is abandoned.
    if (target == tree.Selected()) return out;
    {
        UpdateGuard frozen(tree);
        if (dragnode && target != dragnode && !IsFamily(target, dragnode)) {
            if (ctrl) {
                moveMemo(tree, dragnode, target, M::naAddChild);
            } else {
                TreeNode* x = target->getNext();
                if (x && x->level() == target->level())
                    moveMemo(tree, dragnode, x, M::naInsert);
                else
                    moveMemo(tree, dragnode, target, M::naAdd);
            }
        }
        // The move showed the branch collapsed; its recorded states say how
        // the user left it.
        Expands(doc);
    }
    out.clearHits = true;
    // Also for a refused drop: the expanded states may have changed.
    out.modified = true;
    return out;
}

// ----------------------------------------------------------------- delete

Date localToday() {
    const std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);  // one UI thread: the shared buffer is safe
    if (!t) return {1970, 1, 1};
    return {t->tm_year + 1900, t->tm_mon + 1, t->tm_mday};
}

std::string dayGroupCaption(const Date& d) {
    return sj(std::to_string(d.year) + "年" + std::to_string(d.month) + "月" + std::to_string(d.day) + "日");
}

Outcome del(TreeView& tree, TreeView& memoPad, const DeleteOptions& opt) {
    Outcome out;
    if (opt.memoPadFocused) return out;
    {
        UpdateGuard frozenTree(tree);
        UpdateGuard frozenPad(memoPad);
        if (TreeNode* s = tree.Selected()) {
            if (opt.delmemo) {
                std::string day = dayGroupCaption(opt.today ? opt.today() : localToday());
                // The categories come with start-up; without them the groups
                // would have nowhere sensible to go.
                if (memoPad.empty()) CreateMemoPadCategories(memoPad);
                // The trash keeps whatever the note held: a Memo Pad in
                // Shift_JIS becomes UTF-8, which loses nothing of it, before
                // it takes text Shift_JIS cannot hold.
                if (memoPad.encoding != tree.encoding && !charactersLostInCopy(s, memoPad.codec()).empty())
                    convertTree(memoPad, TextEncoding::Utf8);
                // The newest group is always the trash's first child, which is
                // node 1 of the Memo Pad.
                day = convertText(day, cp932Codec(), memoPad.codec());
                TreeNode* group = memoPad.itemOrNull(1);
                if (!group || group->text() != day) group = newMemo(memoPad.AddChildFirst(memoPad.itemOrNull(0), day));
                AppendAllChild(s, group, false, memoPad);
            }
            DeleteAllChild(s, true);
            out.clearHits = true;
            out.modified = true;
            out.clearEditor1 = tree.empty();
        }
    }
    out.refitTree = true;
    out.refitMemoPad = true;
    return out;
}

// ---------------------------------------------------------- caption, icon

TreeNode* capset(const TreeView& tree, bool treeHasFocus) { return treeHasFocus ? tree.Selected() : nullptr; }

Outcome toolPaletteCell(TreeView& tree, IconPalettes& palettes, int palette, int col, int row) {
    Outcome out;
    if (palette < 0 || palette >= static_cast<int>(palettes.selected.size())) return out;
    if (col < 0 || col >= IconPalettes::kColumns || row < 0 || row >= IconPalettes::kRows) return out;
    TreeNode* s = tree.Selected();
    if (!s) return out;
    const int icon = row * IconPalettes::kColumns + col;
    // The icon is saved with the memo: a change left unsaved must not be
    // lost at exit without a question.
    out.modified = s->imageIndex() != icon || s->selectedIndex() != icon;
    s->setImageIndex(icon);
    s->setSelectedIndex(icon);
    palettes.submenuIcon = icon;
    for (auto& cell : palettes.selected) cell = IconPalettes::Cell{col, row};
    out.repaintTree = true;
    return out;
}

// ----------------------------------------------------------- memo details

MemoSize memoSize(const TreeNode& memo) {
    const std::string_view text = memo.data()->FText.bytes();
    MemoSize m;
    const auto nul = text.find('\0');
    m.bytes = nul == std::string::npos ? text.size() : nul;
    m.chars = memoCodec(memo).toUtf16(text).size();
    return m;
}

std::optional<std::string> propaty(const TreeView& tree) {
    const TreeNode* s = tree.Selected();
    if (!s) return std::nullopt;
    const MemoSize m = memoSize(*s);
    return std::string(msg::kMemoDetailsSize) + std::to_string(m.bytes) + msg::kMemoDetailsSizeUnit + "\r\n" +
           msg::kMemoDetailsChars + std::to_string(m.chars) + msg::kMemoDetailsCharsUnit + "\r\n";
}

}  // namespace bq::memocmd
