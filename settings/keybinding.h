// Key bindings: "key.ini" read at start-up and written from the key-binding
// page, and the page's binding list with its rules, free of widgets.
//
// "key.ini" has one section, "KeyBind": one line per binding, the menu
// item's component name = the shortcut text ("edits=F8").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/inifile.h"
#include "settings/catalogue.h"
#include "settings/shortcut.h"

namespace bq::keybinding {

inline constexpr std::string_view kSection = "KeyBind";

// The bindings of "key.ini" in file order: each key name of the section
// with the value that key reads (the first of its lines when a name comes
// twice) turned into a shortcut; a text that does not parse gives 0.
std::vector<std::pair<std::string, ShortCut>> bindingsOf(const IniFile& ini);

// One key runs one command. The menu bar's menus keep Alt with their access
// letters (Alt+F opens the file menu); of the bindings that give any other
// key to several items, the item first in menu order (menuOrder) runs it.
// For each binding, in the order given: the name of the item or menu that
// runs its key instead, or "" when its own item does (or it binds no key).
std::vector<std::string> keyWinners(const std::vector<std::pair<std::string, ShortCut>>& bindings);

// The menu bar's menus with their keys: Alt and their access letters.
std::vector<std::pair<std::string, ShortCut>> menuBarKeys();

// One row of the binding list.
struct Row {
    std::string caption;  // the command's display name (CP932)
    std::string keyText;  // shortcut text
    std::string menu;     // the menu item's component name
    int image = -1;       // the command chooser node's picture
    bool operator==(const Row&) const = default;
};

// The list as the page shows it on opening: every chooser item with Fkey 1,
// in tree order, whose menu item has a shortcut with a text.
std::vector<Row> rebuild(const std::vector<catalogue::ChooserItem>& chooser,
                         const std::function<ShortCut(std::string_view menu)>& shortcutOf);

// The first row from the top whose caption begins with `name`, letters
// compared without regard to case; -1 for none.
int findRowStartingWith(const std::vector<Row>& rows, std::string_view name);

// "追加/変更": the command chosen (its display name and menu item) and the
// captured key.
struct AddOutcome {
    enum Kind {
        Nothing,   // no command chosen or no key
        Changed,   // the row of the command took the key
        Conflict,  // an earlier row uses the key: `usedBy` is its caption
        Appended,  // a new row at the end
    } kind = Nothing;
    int row = -1;
    std::string usedBy;
};
// Walks the rows from the first: a row of the chosen menu item takes the
// key; before that, a row that uses the key is a conflict. The first row
// meeting either test ends the walk. No such row: a row is appended.
// `noCommand` is true while the chooser label shows no command.
AddOutcome addOrChange(std::vector<Row>& rows, bool noCommand, std::string_view caption, std::string_view menu,
                       std::string_view keyText, int image);

// For each row, the name (CP932) of the command or menu that runs its key
// instead (keyWinners over the rows' items and keys): that row's caption, or
// the menu's caption without its access key; "" when its own command does.
std::vector<std::string> shadowingNames(const std::vector<Row>& rows);

// What the key column shows for a row whose key runs something else: its
// key, then "（「" + that name + "」が優先）" (CP932).
std::string shadowedKeyText(const Row& row, std::string_view winner);

// "”" + caption + "”で使用されているキーです" (CP932).
std::string keyUsedMessage(std::string_view caption);

// `ini` with section "KeyBind" rewritten from the rows in list order (the
// other sections kept).
void writeRows(IniFile& ini, const std::vector<Row>& rows);

}  // namespace bq::keybinding
