// Every command item of the main window in one table: the menu bar with its
// menus and submenus, the three toolbars, the popup menus and the controls of
// the Search Pad that act like items. The user interface builds its menus and
// toolbars from this table, "icon.ini" and "key.ini" name items from it, and
// the shipped command catalogue "icon.dat" and the default key bindings are
// generated from it, so none of them can name an item that does not exist.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bq {

enum class ItemKind {
    Item,       // runs a command when chosen
    Submenu,    // holds further items (its children name it as parent)
    Separator,  // a line between groups; counts as an item (icon.ini has keys for them)
    Palette,    // the 3 x 3 icon palette inside an icon submenu
    Label,      // a text that is shown but not chosen
    Edit,       // an edit box; its caption is the text it starts with
};

// Which refusals a command obeys: it does nothing, silently, while the memo
// view window is the active window, or under edit protection (an external
// edit is under way), or in either case.
enum class CommandGuard : unsigned char { none, memoView, editProtection, both };

// True when a command under `guard` must do nothing now. This is the one
// place the rule is written; the window asks it before any command runs.
bool guardRefuses(CommandGuard guard, bool memoViewActive, bool editProtection);

// Every item of the table, by the component name it carries as row data
// (the names "icon.ini", "key.ini" and the catalogue store). The program
// reaches items, submenus and their actions by these ids; a name typed wrong
// does not compile.
// The ids stay packed, many to a line.
// clang-format off
enum class ItemId : unsigned char {
    FileMenu, MemoMenu, ViewMenu, HelpMenu, NewFile, Load, Save, SaveAs, CloseFile, filesep1, layexpo, layimpo,
    opmlexpo, opmlimpo, mdexpo, filesep2, ExitApp, addup, adddown, addright, memosep1, moveup, movedown, moveleft,
    moveright, memosep2, linksub, linkup, linkdown, linkchild, linksep1, linkdel, notesub, noteadd, notedel, memosep3,
    del, capset, iconsub, ToolPalette, prop, memosep4, edits, setout, memosep5, settings, toolsub, vtfile, vview,
    vtmemo, toolsep1, toolbarset, tabsub, notepre, notenex, tabsep1, tabvis, tabsep2, tabup, tabdown, tableft, tabright,
    viewsep1, vsearch, vmemo, hmode, TBXItem1, helpsep1, version, inew, iopen, fsep1, isave, isaveas, ilayex, ilayin,
    iopmlex, iopmlin, imdex, fsep2, iexit, imup, imdown, imleft, imright, msep1, icup, icdown, icchild, msep6, ilinkup,
    ilinkdown, ilinkright, ilinkdel, msep7, inoteadd, inotedel, msep2, iicon, ToolPalette2, msep3, idel, msep4, ieditor,
    icaption, msep5, isetting, inotepre, inotenex, vseps1, tvsearch, tvmemo, p_cup, p_cdown, p_cringht, psep1, p_up,
    p_down, p_left, p_right, psep2, p_copy, sub1, p_treecopy, p_treecut, p_paste, p_addpaste, p_addchild, psep3,
    p_linksub, p_linkup, p_linkdown, p_linkchild, plinksep1, p_linkdel, psep4, p_del, p_capset, p_edit, p_propaty,
    t_rest, t_delco, t_cli, d_open, d_alladd, d_nil, d_linkadd, dsep1, dsub1, d_addup, d_adddown, d_addchild, dsub2,
    d_linkup, d_linkdown, d_linkchild, plabel, pedit, Edit1, searchb, searchsub, rb1, rb2, rb3, rb4, rb5, TBXLabel1,
};
// clang-format on
inline constexpr int kItemCount = static_cast<int>(ItemId::TBXLabel1) + 1;

// The commands the items run, each with one handler that a part of the
// program installs by this id. `none`: the item runs nothing.
// clang-format off
enum class CommandId : unsigned char {
    none, NewFileClick, LoadClick, SaveClick, SaveAsClick, CloseFileClick, layexpoClick, layimpoClick, opmlexpoClick,
    opmlimpoClick, mdexpoClick, ExitAppClick, addupClick, adddownClick, addrightClick, moveupClick, movedownClick,
    moveleftClick, moverightClick, delClick, capsetClick, ToolPaletteCellClick, p_propatyClick, linkupClick,
    linkdelClick, d_nilClick, d_linkaddClick, d_openClick, d_alladdClick, p_copyClick, p_treecopyClick, p_treecutClick,
    p_pasteClick, p_addpasteClick, p_addchildClick, t_restClick, t_delcoClick, t_cliClick, noteaddClick, notedelClick,
    notepreClick, tabvisClick, tabupClick, peditAcceptText, vsearchClick, vmemoClick, vtfileClick, toolbarsetClick,
    hmodeClick, versionClick, msettingClick, editsClick, setoutClick, Edit1KeyPress, searchbClick, searchsubClick,
    rb1Click, rb2Change, rb3Click, TBXLabel1Click,
};
// clang-format on
inline constexpr int kCommandCount = static_cast<int>(CommandId::TBXLabel1Click) + 1;

// One command: the handler's name, as the design names it, and its guard.
struct CommandRow {
    CommandId id;
    const char* name;  // e.g. "NewFileClick"; "" for none
    CommandGuard guard;
};

// The row of a command; every id has one.
const CommandRow& commandRow(CommandId id);

struct CommandItem {
    ItemId id;
    const char* name;    // component name, e.g. "NewFile", "inew", "fsep1"
    const char* parent;  // containing menu, submenu, toolbar, popup menu or panel
    ItemKind kind;
    const char* caption;                      // UTF-8, exactly as the program shows it; "" for separators
    const char* hint;                         // UTF-8 hint text or ""
    CommandId command;                        // what choosing it runs; CommandId::none when nothing
    const char* handler;                      // the command's name, "" when none
    int tag;                                  // tells apart items that share a handler; 0 by default
    bool visible;                             // false for items that exist but are never shown
    bool enabled;                             // false for items that exist but cannot be chosen
    bool checkable;                           // shows a check mark (toggles, radio items)
    int group = 0;                            // radio group: items of one group exclude each other; 0 none
    bool checked = false;                     // check state before settings are applied
    CommandGuard guard = CommandGuard::none;  // the guard of `command`, from its row
};

// The containers that are not items themselves: the menu bar, the three
// toolbars, the popup menus with fixed items and the Search Pad's two panels.
// The menus of the menu bar are items (submenus) whose parent is kMenuBar.
inline constexpr std::string_view kMenuBar = "menu1";
inline constexpr std::string_view kFileToolbar = "vtfilet";
inline constexpr std::string_view kViewToolbar = "vviewt";
inline constexpr std::string_view kMemoToolbar = "vtmemot";
inline constexpr std::string_view kTreePopup = "PopupMenu1";
inline constexpr std::string_view kMemoPadPopup = "PopupMenu2";
inline constexpr std::string_view kDropPopup = "PopupMenu3";
inline constexpr std::string_view kRenamePopup = "PopupMenu6";
inline constexpr std::string_view kSearchBar = "Panel6";
inline constexpr std::string_view kSearchOptions = "Panel10";

// The same containers by id, for the program to reach them.
// clang-format off
enum class ContainerId : unsigned char {
    MenuBar, FileToolbar, ViewToolbar, MemoToolbar, TreePopup,
    MemoPadPopup, DropPopup, RenamePopup, SearchBar, SearchOptions,
};
// clang-format on
std::string_view containerName(ContainerId id);

// The root containers above, in the order the window is described.
const std::vector<std::string_view>& rootContainers();

// All items; within each parent in the order the program shows them.
const std::vector<CommandItem>& commandItems();

// The guard of a command.
CommandGuard handlerGuard(CommandId command);
// The command of a handler name; CommandId::none for a name no row has.
CommandId commandOf(std::string_view handler);

// Every handler name the table's items run, each once, in table order.
std::vector<std::string_view> handlerNames();

// The item of that component name, or nullptr.
const CommandItem* findCommand(std::string_view name);
// The item of an id.
const CommandItem& commandItem(ItemId id);

// The direct children of a container or submenu, in display order.
std::vector<const CommandItem*> childrenOf(std::string_view parent);

// The root container an item sits in, however deep ("menu1" for every item
// of the menu bar); empty when the name is unknown.
std::string_view rootContainerOf(std::string_view name);

// An item's place in menu order, lower first: the menu bar's menus from the
// left, each with its items from the top and a submenu's items where the
// submenu stands; then the toolbars, the popup menus and the Search Pad's
// panels in rootContainers() order. Unknown names come after every item.
int menuOrder(std::string_view name);

// Whether a command may run from a key typed in a text field of the main
// window (the Search Pad's keyword box). Commands of files, of the view and
// of stepping between notes may; commands that change the memos or the
// notes, or act on the selected memo, belong to the note tree, and the field
// keeps their keys.
bool runsFromTextField(CommandId command);

// Index of an item's picture in the toolbar image list, shared by the toolbar
// buttons, the settings dialog's toolbar page and the command catalogue;
// -1 for names that are not buttons of the three toolbars. Indexes 0 and 32
// are never given out: the catalogue uses them to mean "no toolbar item".
int toolbarImageIndex(std::string_view itemName);

// One record of the command catalogue "icon.dat".
struct CatalogueRecord {
    int level;                // 0 category, 1 command
    std::string name;         // UTF-8 display name
    int fkey;                 // 1 bindable command; 0 category or not bindable
    std::string menu;         // menu item that carries the shortcut, or ""
    std::string tool;         // toolbar item, or ""
    int image;                // toolbar image index; 0 when there is no toolbar item
    std::string description;  // UTF-8
};

// The catalogue's records in file order.
std::vector<CatalogueRecord> commandCatalogue();

// "icon.dat": the catalogue as six-line records, CP932 bytes, CR LF lines.
std::string buildIconDat();

struct KeyBinding {
    const char* item;      // menu item component name
    const char* shortcut;  // shortcut text, e.g. "Ctrl+N"
};

// The bindings shipped in the default "key.ini", in file order.
const std::vector<KeyBinding>& defaultKeyBindings();

// The default "key.ini": section "KeyBind", CP932 bytes, CR LF lines.
std::string defaultKeyIni();

}  // namespace bq
