// File links: memos whose text is the content of a text file, and the
// commands that make and remove them (linkupClick, linkdelClick and the drop
// menu's d_linkaddClick and d_nilClick).
//
// A link memo is captioned with the file's name (folder removed, extension
// kept), has icon 5, holds the file's lines in FText and the path in FFile,
// exactly as the dialog or the drop gave it. Paths are the file system's own
// bytes and are never converted. Within one note a file is linked once: two
// memos of a note never hold the same FFile (compared byte for byte).
//
// Files are read whole before anything changes, their encoding told from
// their bytes (a link keeps it; a plain memo's text is re-encoded into its
// tree's, `textLost` naming what that could not hold): lines split at CR LF,
// CR or LF, the text ending at a NUL byte, at most kMaxTextFileBytes. A file
// that cannot be read makes no link, since saving a link writes its memo's
// text back into the file, and an empty memo would empty the file.
//
// What stays with the UI: the guards, the file-open dialog
// ("テキストファイル(*.txt)|*.txt"), showing `message` (with `detail`) through
// the message box with button set 2, and doing what the Outcome asks for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/outcome.h"
#include "model/textfile.h"
#include "model/tree.h"

namespace bq::links {

// Tags of the link commands' items.
inline constexpr int kLinkAbove = 21;
inline constexpr int kLinkBelow = 22;
inline constexpr int kLinkChild = 23;
inline constexpr int kLinkIcon = 5;

using Outcome = bq::Outcome;

// The memo of `tree` that links `path` already, first in pre-order; nullptr
// when none does.
TreeNode* findLink(const TreeView& tree, const std::string& path);
// "「" + that memo's caption + "」で使用されているファイルです" (UTF-8).
std::string linkedByMessage(const TreeNode& memo);

// Makes `memo` a link to `path` holding `lines`.
void fillLink(TreeNode& memo, const std::string& path, const MemoLines& lines);
// The same for a file as read: the memo keeps its lines in the file's own
// encoding and writes them back with its mark and line ends.
void fillLink(TreeNode& memo, const std::string& path, const TextFileLines& file);

// linkupClick for the file `path`, by the item's Tag, relative to the
// tree's selected memo S: 21 just before S; 22 just after S (at the end of
// its sibling list when it is the last); 23 as S's last child, S then
// expanded. Without S the link goes to the end of the top level, also when
// the note has other memos. Nothing for another Tag. A file this note links
// already, or one that cannot be read, is reported in `message` and makes
// nothing.
Outcome linkup(TreeView& tree, int tag, const std::string& path);
// d_linkaddClick: the same, always at the end of the top level.
Outcome linkAtEnd(TreeView& tree, const std::string& path);

// linkdelClick on the selected memo S, when S is a file link (a plain memo
// is left alone: deleting it would lose the user's text). The link and the
// text go; S stays, with icon 0 and no text, when it has children, and is
// deleted for good otherwise. The linked file is never touched. The
// document counts as modified, so that leaving the program asks before the
// removal is dropped and the link comes back with the next opening.
Outcome linkdel(TreeView& tree);

// d_nilClick: a plain memo at the end of the top level, captioned with the
// file's name and holding its lines; icon 0, no link. A file that cannot be
// read is reported in `message` and makes nothing, as for a link.
Outcome addFileMemo(TreeView& tree, const std::string& path);

// ------------------------------------------------------------ dropped files

// What a file dropped on a note tree is, by its extension compared byte for
// byte: exactly ".txt" is a text file, exactly ".bqn" a note file, exactly
// ".opml" an OPML file (opened or added as a note file is), anything else
// (".TXT" included) is not taken.
enum class DropKind { Ignored, TextFile, NoteFile, Opml };
DropKind dropKind(std::string_view path);

// The items of the drop menu PopupMenu3 shown for a drop. A note file is
// opened or added wherever it lands; a text file is added to the note or
// linked, and only on a memo also placed around that memo.
struct DropMenuItems {
    bool d_open = false;
    bool d_alladd = false;
    bool d_nil = false;
    bool d_linkadd = false;
    bool dsub1 = false;  // the add submenu
    bool dsub2 = false;  // the file link submenu
    bool operator==(const DropMenuItems&) const = default;
};
DropMenuItems dropMenuItems(DropKind kind, bool onMemo);

}  // namespace bq::links
