#include "outline/memopad.h"

#include "model/document.h"

namespace bq::memopad {

namespace {

// Whether the node is the trash or lies under it. The trash is whatever
// stands first in the Memo Pad, as "memopad.txt" may have put anything there.
bool inTrash(const TreeNode* node) {
    const TreeNode* top = node;
    while (top->parent()) top = top->parent();
    return top->absoluteIndex() == 0;
}

}  // namespace

TreeNode* categoryOf(TreeNode* node) {
    if (!node) return nullptr;
    while (TreeNode* p = node->parent()) node = p;
    return node;
}

bool isNoteTabCategory(const TreeNode* category) { return category && category->text() == sj("ノートタブ"); }

TreeNode* shownNode(TreeNode* node) { return isNoteTabCategory(categoryOf(node)) ? nullptr : node; }

PadMenu padMenu(const TreeNode* node) {
    if (!node || !inTrash(node)) return PadMenu::none;
    return node->level() < 2 ? PadMenu::emptyTrash : PadMenu::all;
}

bool isDeletedMemo(const TreeNode* node) { return padMenu(node) == PadMenu::all; }

Outcome restore(TreeNode* deleted, TreeView& note) {
    Outcome out;
    if (!isDeletedMemo(deleted)) return out;
    {
        UpdateGuard frozenNote(note);
        UpdateGuard frozenPad(*deleted->owner());
        TreeNode* s = note.Selected();
        AppendAllChild(deleted, s ? s->parent() : nullptr, false, note);
        DeleteAllChild(deleted, true);
    }
    out.modified = out.refitTree = out.refitMemoPad = out.clearHits = true;
    return out;
}

Outcome deleteCompletely(TreeNode* deleted) {
    Outcome out;
    if (!isDeletedMemo(deleted)) return out;
    {
        UpdateGuard frozenPad(*deleted->owner());
        DeleteAllChild(deleted, true);
    }
    out.refitMemoPad = true;
    return out;
}

Outcome emptyTrash(TreeView& memoPad, TreeNode* target) {
    Outcome out;
    TreeNode* trash = memoPad.GetFirstNode();
    if (!target || !trash) return out;
    {
        UpdateGuard frozenPad(memoPad);
        memoPad.Select(trash);
        DeleteAllChild(trash, false);
    }
    out.refitMemoPad = true;
    return out;
}

TreeNode* clipboardCategory(TreeView& memoPad) { return memoPad.rootCount() < 2 ? nullptr : memoPad.root(1); }

bool mirrorClipboard(TreeView& memoPad, std::vector<std::string> lines) {
    TreeNode* category = clipboardCategory(memoPad);
    if (lines.empty() || !category) return false;
    if (!category->data()) newMemo(category);
    auto& text = category->data()->FText;
    text.clear();
    for (std::string& line : lines) text.push_back(std::move(line));
    return true;
}

}  // namespace bq::memopad
