// The Memo Pad: its categories, the menu a right-click on it offers, the
// three commands of that menu (return a deleted memo to the note, delete it
// for good, empty the trash) and the clipboard category's copy of the
// clipboard text.
//
// The Memo Pad's first root is the trash, whose children are day groups
// holding deleted memos; the second root mirrors the clipboard; a root
// captioned "ノートタブ" opens the note list instead of showing text. Its
// content may come from "memopad.txt", so the rules below go by position and
// caption, never by remembered nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/outcome.h"
#include "model/tree.h"

namespace bq::memopad {

// The top-level ancestor of a Memo Pad node, or the node itself; nullptr
// for none.
TreeNode* categoryOf(TreeNode* node);
// Whether a category opens the note list (and shows no text).
bool isNoteTabCategory(const TreeNode* category);

// The node whose text Editor2 shows when `node` is selected: the node
// itself, or nullptr (Editor2 cleared) for a node of the note-tab category.
TreeNode* shownNode(TreeNode* node);

// The menu a right-button release over a node offers.
enum class PadMenu {
    none,        // outside the trash (clipboard, note tabs) or no node
    emptyTrash,  // the trash itself or a day group: only "empty the trash"
    all,         // a deleted memo: return, delete completely, empty the trash
};
PadMenu padMenu(const TreeNode* node);

// A deleted memo: level 2 or deeper under the trash (the Memo Pad's node 0).
// Only these are returned or deleted completely: the categories and the day
// groups are the Memo Pad's own frame.
bool isDeletedMemo(const TreeNode* node);

using Outcome = bq::Outcome;

// t_restClick: copies the deleted memo with its branch to the end of the
// note tree's selected memo's sibling list (the end of the top level when
// nothing is selected) and removes it from the trash; an emptied day group
// stays. Copies get icon 0 and no file link. The note counts as changed:
// otherwise leaving the program would drop the returned memos unasked.
Outcome restore(TreeNode* deleted, TreeView& note);
// t_delcoClick: removes the deleted memo and its branch from the Memo Pad.
Outcome deleteCompletely(TreeNode* deleted);
// t_cliClick: selects the trash and removes everything under it; the trash
// stays, selected and empty. `target` is the node the menu was opened on;
// nothing happens without one.
Outcome emptyTrash(TreeView& memoPad, TreeNode* target);

// The clipboard category: the Memo Pad's second root, or nullptr while it
// has fewer than two.
TreeNode* clipboardCategory(TreeView& memoPad);
// The most of the clipboard's text the clipboard category holds, in bytes.
// A copy of more would cost what the clipboard holds, in time and memory,
// for a category that only shows it.
inline constexpr std::size_t kMirrorBytes = 256 * 1024;

// Puts the clipboard's text (CP932 bytes) into the clipboard category, as
// lines. `whole` says whether `text` is all of the clipboard's text, and
// `wholeBytes` how large all of it is (0: the size of `text`). Beyond
// kMirrorBytes, or when `text` is only the beginning, the category holds
// at most kMirrorBytes of it, cut at a character, after a first line that
// says how much of how much it shows. False (nothing changed) for empty
// text or a Memo Pad without its categories.
bool mirrorClipboard(TreeView& memoPad, std::string_view text, bool whole = true, std::uint64_t wholeBytes = 0);

// "256 KB", "50.0 MB": a size as the clipboard category tells it.
std::string sizeText(std::uint64_t bytes);

}  // namespace bq::memopad
