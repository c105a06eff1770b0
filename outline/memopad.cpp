/*
 * Decides the Memo Pad's behaviour by position and caption: the first root is the trash, the
 * second the clipboard category, and a root captioned "ノートタブ" opens the note list. A node's menu
 * follows from its depth under the trash, and the trash commands freeze each tree they change and
 * return an Outcome for the window to apply.
 */
#include "outline/memopad.h"

#include <algorithm>
#include <cstdio>

#include "model/cp932.h"
#include "model/document.h"
#include "model/messages.h"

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

bool isNoteTabCategory(const TreeNode* category) {
    // Captions are held in the tree's codec, so the CP932 literal is converted to it first; a Memo
    // Pad turned UTF-8 still finds the category.
    return category && category->text() == convertText(sj("ノートタブ"), cp932Codec(), category->owner()->codec());
}

TreeNode* shownNode(TreeNode* node) { return isNoteTabCategory(categoryOf(node)) ? nullptr : node; }

PadMenu padMenu(const TreeNode* node) {
    if (!node || !inTrash(node)) return PadMenu::none;
    // Level 0 is the trash and level 1 a day group, both offering only emptying; filed memos start
    // at level 2.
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
        // The branch is copied before it is removed, since removing first would leave nothing to
        // copy. With nothing selected the parent is nullptr, the top level.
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
        // The trash is selected first, so the selection does not rest on a node being removed and
        // the trash ends selected.
        memoPad.Select(trash);
        DeleteAllChild(trash, false);
    }
    out.refitMemoPad = true;
    return out;
}

TreeNode* clipboardCategory(TreeView& memoPad) { return memoPad.rootCount() < 2 ? nullptr : memoPad.root(1); }

std::string sizeText(std::uint64_t bytes) {
    char buf[32];
    // Examples: 1536 bytes round half up to (1536 + 512) / 1024 = "2 KB", 262144 gives "256 KB",
    // 52428800 gives "50.0 MB"; below 1024 the bytes are given as they are.
    if (bytes >= 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    else if (bytes >= 1024)
        std::snprintf(buf, sizeof buf, "%llu KB", static_cast<unsigned long long>((bytes + 512) / 1024));
    else
        std::snprintf(buf, sizeof buf, "%llu バイト", static_cast<unsigned long long>(bytes));
    return buf;
}

bool mirrorClipboard(TreeView& memoPad, std::string_view text, bool whole, std::uint64_t wholeBytes) {
    TreeNode* category = clipboardCategory(memoPad);
    if (!category || text.empty()) return false;
    // A 0 means `text` is all there is; it is taken before the cut, so the notice tells the uncut
    // size.
    if (wholeBytes == 0) wholeBytes = text.size();
    std::string notice;
    if (!whole || text.size() > kMirrorBytes) {
        // Cut at a character: the last lead byte before the bound keeps its
        // trail byte or goes.
        std::size_t cut = 0;
        // Keeps the end of the last whole character that fits: with the bound at 262144, a
        // two-byte character at byte 262143 would end past it, so the cut stays at 262143.
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t len = memoPad.codec().charLength(text, i);
            if (i + len > kMirrorBytes) break;
            i += len;
            cut = i;
        }
        text = text.substr(0, cut);
        std::string line = msg::kClipboardPartShown;
        const auto put = [&line](std::string_view key, const std::string& value) {
            const std::size_t at = line.find(key);
            if (at != std::string::npos) line.replace(at, key.size(), value);
        };
        // The whole never reads smaller than the part shown.
        put("{whole}", sizeText(std::max<std::uint64_t>(wholeBytes, text.size())));
        put("{shown}", sizeText(text.size()));
        notice = convertText(sj(line), cp932Codec(), memoPad.codec());
    }
    // The text is read as a text file's content is: CR LF, CR or LF end
    // lines, a NUL ends the text, and a final line end makes no empty line.
    if (text.substr(0, text.find('\0')).empty() && notice.empty()) return false;
    if (!category->data()) newMemo(category);
    MemoLines& lines = category->data()->FText;
    lines.assignText(text);
    if (!notice.empty()) lines.replace(0, 0, {std::string_view(notice)});
    return true;
}

}  // namespace bq::memopad
