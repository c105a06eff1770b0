// The memo commands of the main window: add, move, delete, rename, icon and
// memo details, working on the active note's tree and its selected memo.
//
// The window's handlers (addupClick, moveupClick, delClick ...) run once the
// command table's guard has let them, call the function of the same name
// here and then do what the returned Outcome asks for: set edittree, refit
// the trees, empty the Search Pad's hit list, clear Editor1, repaint. Everything that decides
// where a memo goes or what it holds lives here, so it can be tested without
// a window.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "model/document.h"
#include "model/outcome.h"
#include "model/tree.h"

namespace bq::memocmd {

// Caption of a memo made by the add commands (ASCII, so CP932 as it stands).
inline constexpr const char* kNewMemoCaption = "no caption";
// Tag of the drop menu's items: the add commands then take the dropped file.
inline constexpr int kDropTag = 10;

// ----------------------------------------------------------------- outcome

using Outcome = bq::Outcome;

// -------------------------------------------------------------------- add

// The invoking item of an add command: its Tag, and for Tag 10 the dropped
// file's path (DropName) in the file system's own encoding.
struct AddSource {
    int tag = 0;
    std::string dropName;
};

// A new memo just before the selected memo; on an empty note, the first
// memo. Nothing on a note that has memos but no selection. The selection
// never moves.
Outcome addup(TreeView& tree, const AddSource& src = {});
// The same, just after the selected memo.
Outcome adddown(TreeView& tree, const AddSource& src = {});
// The same, as the last child of the selected memo, which is then expanded.
Outcome addright(TreeView& tree, const AddSource& src = {});

// The caption a dropped file gives its memo: the name without its folder
// (either separator), extension included, in CP932.
std::string dropCaption(const std::string& path);

// ------------------------------------------------------------------- move

// Moves `node` with its subtree, the one way every memo move happens (the
// commands below and dropping a memo on its tree):
//  - the selection stays where it is;
//  - nothing at all happens when the memo would land where it is or inside
//    its own subtree (returns false);
//  - the moved branch is shown collapsed, its Fexpand values kept;
//  - an old parent left without children is collapsed (Fexpand 0);
//  - the new parent is expanded (Fexpand 1) so the memo stays in view.
bool moveMemo(TreeView& tree, TreeNode* node, TreeNode* dest, TNodeAttachMode mode);

// One place up or down among its siblings.
Outcome moveup(TreeView& tree);
Outcome movedown(TreeView& tree);
// Out of its parent P to just after P. When P is the last of its siblings
// the memo goes to the end of that list, which is again just after P.
Outcome moveleft(TreeView& tree);
// Into its previous sibling, as the last child.
Outcome moveright(TreeView& tree);

// A memo of `tree` dragged (`dragnode`) and dropped on the memo `target` of
// the same tree; `ctrl` is the Ctrl key's state at the drop. Ctrl makes it
// target's last child; otherwise it goes just after a childless target, or
// to the end of target's sibling list. Afterwards every memo of every note
// gets its recorded expanded state back. The edit-protection, note-tab-drag
// and right-button checks stay with the drop handler.
Outcome dropMemo(Document& doc, TreeView& tree, TreeNode* dragnode, TreeNode* target, bool ctrl);

// ----------------------------------------------------------------- delete

struct Date {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};
using Clock = std::function<Date()>;
// Today in the local time zone.
Date localToday();

// Caption of the Memo Pad's trash group for that day: "2024年3月5日" (CP932).
std::string dayGroupCaption(const Date& d);

struct DeleteOptions {
    bool delmemo = true;          // Setting.delmemo: file the memo in the Memo Pad's trash
    bool memoPadFocused = false;  // the Memo Pad tree has the keyboard focus
    Clock today = localToday;
};

// Deletes the selected memo with its subtree, first copying it under
// today's group of the trash (newest group first) when delmemo is on.
// Refused while the Memo Pad has the focus: it deletes its own memos.
Outcome del(TreeView& tree, TreeView& memoPad, const DeleteOptions& opt = {});

// ---------------------------------------------------------- caption, icon

// The memo whose caption the in-place editor should open on, or nullptr
// when there is none or the tree does not have the keyboard focus.
TreeNode* capset(const TreeView& tree, bool treeHasFocus);

// The two icon palettes (0: ToolPalette of the menu, 1: ToolPalette2 of the
// memo toolbar), 3 columns by 3 rows; the cell at column c, row r stands
// for icon r * 3 + c.
struct IconPalettes {
    static constexpr int kColumns = 3;
    static constexpr int kRows = 3;
    struct Cell {
        int col = 0;
        int row = 0;
        bool operator==(const Cell&) const = default;
    };
    std::array<std::optional<Cell>, 2> selected{};  // the cell each palette shows selected
    std::optional<int> submenuIcon;                 // image of iconsub and iicon
    // Start-up: both palettes on their first cell, the submenus showing its icon.
    static IconPalettes atStart() {
        IconPalettes p;
        p.selected = {Cell{0, 0}, Cell{0, 0}};
        p.submenuIcon = 0;
        return p;
    }
};

// A click on a palette cell: the selected memo gets that icon (and selected
// icon), both submenus show it and both palettes show that cell selected.
// A memo whose icon changed marks the document modified. Nothing without a
// selected memo or for a cell outside the palette.
Outcome toolPaletteCell(TreeView& tree, IconPalettes& palettes, int palette, int col, int row);

// ----------------------------------------------------------- memo details

struct MemoSize {
    std::size_t bytes = 0;  // CP932 bytes, up to the first NUL
    std::size_t chars = 0;  // UTF-16 code units
};
// Size of the memo's text taken as one string, each line followed by CR LF.
MemoSize memoSize(const TreeNode& memo);
// The memo details message for the selected memo (UTF-8, shown with button
// set 2), or nothing without a selected memo.
std::optional<std::string> propaty(const TreeView& tree);

}  // namespace bq::memocmd
