// The command catalogue "icon.dat": the list of commands from which the
// settings dialog builds its command chooser (key-binding page) and its
// toolbar page.
//
// The file is a run of six-line records (CP932, CR LF):
//   1  one or more periods and a name: one period a category, two a command
//      in the last category, and so on (level = periods - 1)
//   2  Fkey: 1 for a command that can take a key binding; 0 keeps a command
//      (level 1 or deeper) out of the chooser
//   3  Fmenu: the menu item carrying the command's shortcut (may be empty)
//   4  Ftool: the command's toolbar item
//   5  the picture's index in the toolbar image list; 0 and 32: no toolbar item
//   6  Fhint: the command's description
// A record whose first line is empty is skipped. A first line that does not
// start with a period ends the reading: the chooser keeps what was read and
// the toolbar page stays empty.
//
// Chooser placement follows the level of the record placed before (lo), by
// the pre-order position of the last item made at each level (0, the first
// item, for a level never made): a category is a root; a command at lo goes
// after the last item made at lo, one deeper than lo under it, one
// shallower after the last item made at its own level. With no item at all
// yet, a command becomes a root. A command left out for Fkey 0 leaves lo as
// it was: counting its level would put the command after a category's
// first, unbindable, command into the category before.
//
// Malformed content (not a number on line 2 or 5, a last record short of
// six lines) is reported with its line; such a record is left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bq {

// What a command chooser item carries.
struct TNodeSet {
    std::string Fmenu;  // menu item component name
    std::string Ftool;  // toolbar item component name
    int Fkey = 0;       // 1: the command can take a key binding
    int FHotKey = 0;    // never set
    std::string Fhint;  // description (CP932)
};

namespace catalogue {

// One item of the command chooser; the chooser is a list in pre-order.
struct ChooserItem {
    std::string name;       // CP932
    int level = 0;          // 0 for a root
    int parent = -1;        // index in the list of the item it lies under; -1 for a root
    int imageIndex = -1;    // line 5 when Fmenu is not empty; -1 for no picture
    int selectedIndex = 0;  // line 5
    TNodeSet data;
};

// One row of the toolbar page.
struct ToolbarRow {
    std::string name;      // column 0 (CP932)
    std::string category;  // the last category's name; column 1 shows "-  " + category
    std::string menu;      // column 2
    std::string tool;      // column 3: the toolbar item whose visibility the check box shows
    std::string hint;      // column 4: the description
    int image = 0;         // picture in front of column 0
};

struct Problem {
    int line = 0;         // 1-based
    std::string message;  // UTF-8
};

struct CommandCatalogue {
    std::vector<ChooserItem> chooser;
    std::vector<ToolbarRow> toolbar;
    std::vector<Problem> problems;
    std::string error;   // UTF-8: the file could not be read at all
    std::string detail;  // the system's reason, with the path
    bool ok() const { return error.empty() && problems.empty(); }
};

// The category text before the first category record: "ファイル" (CP932).
std::string firstCategory();

CommandCatalogue readCommandCatalogue(std::string_view bytes);
// "icon.dat" from the default settings folder; a missing or unreadable file
// gives an empty catalogue and `error`.
CommandCatalogue readCommandCatalogueFile(const std::string& path);

}  // namespace catalogue
}  // namespace bq
