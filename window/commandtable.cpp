#include "window/commandtable.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "model/cp932.h"

namespace bq {

namespace {

CommandItem item(const char* name, const char* parent, const char* caption, const char* handler,
                 const char* hint = "", int tag = 0)
{
    return CommandItem{name, parent, ItemKind::Item, caption, hint, handler, tag, true, true, false};
}

CommandItem submenu(const char* name, const char* parent, const char* caption, const char* hint = "")
{
    return CommandItem{name, parent, ItemKind::Submenu, caption, hint, "", 0, true, true, false};
}

CommandItem separator(const char* name, const char* parent)
{
    return CommandItem{name, parent, ItemKind::Separator, "", "", "", 0, true, true, false};
}

CommandItem ofKind(ItemKind kind, const char* name, const char* parent, const char* caption,
                   const char* handler)
{
    return CommandItem{name, parent, kind, caption, "", handler, 0, true, true, false};
}

CommandItem hidden(CommandItem c)
{
    c.visible = false;
    return c;
}

CommandItem disabled(CommandItem c)
{
    c.enabled = false;
    return c;
}

CommandItem checkable(CommandItem c, int group = 0, bool checked = false)
{
    c.checkable = true;
    c.group = group;
    c.checked = checked;
    return c;
}

// Names of the menus and submenus that no other file names:
//   FileMenu, MemoMenu, ViewMenu, HelpMenu (the menus of the menu bar),
//   notesub, linksub (submenus of the memo menu), toolsub, tabsub (of the
//   view menu), p_linksub (of the tree popup) and every separator of a menu
//   or popup (filesep*, memosep*, linksep1, toolsep1, tabsep*, viewsep1,
//   helpsep1, psep*, plinksep1, dsep1). The toolbar separators keep the names
//   that "icon.ini" stores.
std::vector<CommandItem> buildItems()
{
    const char* bar = kMenuBar.data();
    const char* fileTb = kFileToolbar.data();
    const char* memoTb = kMemoToolbar.data();
    const char* viewTb = kViewToolbar.data();
    const char* pop = kTreePopup.data();
    const char* pad = kMemoPadPopup.data();
    const char* drop = kDropPopup.data();
    const char* ren = kRenamePopup.data();
    const char* sbar = kSearchBar.data();
    const char* sopt = kSearchOptions.data();

    return {
        // ---- menu bar
        submenu("FileMenu", bar, "ファイル(&F)"),
        submenu("MemoMenu", bar, "メモ(&M)"),
        submenu("ViewMenu", bar, "表示(&V)"),
        submenu("HelpMenu", bar, "ヘルプ(&H)"),

        // File menu: the same order as the file toolbar.
        item("NewFile", "FileMenu", "新規作成(&N)", "NewFileClick"),
        item("Load", "FileMenu", "開く(&O)", "LoadClick"),
        item("Save", "FileMenu", "上書き保存(&S)", "SaveClick"),
        item("SaveAs", "FileMenu", "別名で保存(&A)", "SaveAsClick"),
        // Kept for its handler, which does what New does; never shown.
        hidden(item("CloseFile", "FileMenu", "閉じる(&C)", "CloseFileClick")),
        separator("filesep1", "FileMenu"),
        item("layexpo", "FileMenu", "階層付きテキストで保存(&T)", "layexpoClick"),
        item("layimpo", "FileMenu", "階層付きテキストを開く(&R)", "layimpoClick"),
        separator("filesep2", "FileMenu"),
        item("ExitApp", "FileMenu", "終了(&E)", "ExitAppClick"),

        // Memo menu: creation, movement, links and notes, then the memo itself.
        item("addup", "MemoMenu", "上に追加(&U)", "addupClick"),
        item("adddown", "MemoMenu", "下に追加(&D)", "adddownClick"),
        item("addright", "MemoMenu", "下の階層に追加(&T)", "addrightClick"),
        separator("memosep1", "MemoMenu"),
        item("moveup", "MemoMenu", "メモを上に移動(&U)", "moveupClick"),
        item("movedown", "MemoMenu", "メモを下に移動(&D)", "movedownClick"),
        item("moveleft", "MemoMenu", "上の階層に移動(&L)", "moveleftClick"),
        item("moveright", "MemoMenu", "下の階層に移動(&R)", "moverightClick"),
        separator("memosep2", "MemoMenu"),
        submenu("linksub", "MemoMenu", "ファイルリンク(&H)"),
        item("linkup", "linksub", "上に追加(&U)", "linkupClick", "", 21),
        item("linkdown", "linksub", "下に追加(&D)", "linkupClick", "", 22),
        item("linkchild", "linksub", "子に追加(&C)", "linkupClick", "", 23),
        separator("linksep1", "linksub"),
        item("linkdel", "linksub", "ファイルリンク解除(&R)", "linkdelClick"),
        submenu("notesub", "MemoMenu", "ノート(&N)"),
        item("noteadd", "notesub", "ノートを追加(&A)", "noteaddClick"),
        item("notedel", "notesub", "ノートを削除(&D)", "notedelClick"),
        separator("memosep3", "MemoMenu"),
        item("del", "MemoMenu", "削除(&D)", "delClick"),
        item("capset", "MemoMenu", "キャプション編集(&C)", "capsetClick"),
        submenu("iconsub", "MemoMenu", "アイコン変更(&S)"),
        ofKind(ItemKind::Palette, "ToolPalette", "iconsub", "", "ToolPaletteCellClick"),
        hidden(item("prop", "MemoMenu", "メモの詳細(&P)", "p_propatyClick")),
        separator("memosep4", "MemoMenu"),
        item("edits", "MemoMenu", "テキスト編集(&E)", "editsClick"),
        item("setout", "MemoMenu", "編集保護を解除(&L)", "setoutClick"),
        separator("memosep5", "MemoMenu"),
        item("settings", "MemoMenu", "環境設定(&F)", "msettingClick"),

        // View menu.
        submenu("toolsub", "ViewMenu", "ツールバー(&T)"),
        checkable(item("vtfile", "toolsub", "ファイル(&F)", "vtfileClick")),
        checkable(item("vview", "toolsub", "表示(&V)", "vtfileClick")),
        checkable(item("vtmemo", "toolsub", "メモ(&M)", "vtfileClick")),
        separator("toolsep1", "toolsub"),
        checkable(item("toolbarset", "toolsub", "ツールバーの固定(&S)", "toolbarsetClick")),
        submenu("tabsub", "ViewMenu", "ノートタブ(&L)"),
        item("notepre", "tabsub", "前のノートを表示(&P)", "notepreClick", "", 1),
        item("notenex", "tabsub", "次のノートを表示(&N)", "notepreClick", "", 2),
        separator("tabsep1", "tabsub"),
        checkable(item("tabvis", "tabsub", "ノートタブを表示(&V)", "tabvisClick"), 0, true),
        separator("tabsep2", "tabsub"),
        checkable(item("tabup", "tabsub", "上(&U)", "tabupClick", "", 1), 1, true),
        checkable(item("tabdown", "tabsub", "下(&D)", "tabupClick", "", 2), 1),
        checkable(item("tableft", "tabsub", "左(&L)", "tabupClick", "", 3), 1),
        checkable(item("tabright", "tabsub", "右(&R)", "tabupClick", "", 4), 1),
        separator("viewsep1", "ViewMenu"),
        checkable(item("vsearch", "ViewMenu", "Search Panel(&S)", "vsearchClick")),
        checkable(item("vmemo", "ViewMenu", "Memo Pad(&M)", "vmemoClick")),
        hidden(checkable(item("hmode", "ViewMenu", "AutoHide(&A)", "hmodeClick"))),

        // Help menu.
        disabled(item("TBXItem1", "HelpMenu", "BranchQuill ヘルプ(&H)", "")),
        separator("helpsep1", "HelpMenu"),
        item("version", "HelpMenu", "バージョン情報(&V)", "versionClick"),

        // ---- file toolbar
        item("inew", fileTb, "新規作成(&N)", "NewFileClick", "新しいファイルを作成します"),
        item("iopen", fileTb, "開く(&O)", "LoadClick", "ファイルを開きます"),
        separator("fsep1", fileTb),
        item("isave", fileTb, "上書き保存(&S)", "SaveClick", "ファイルを上書き保存します"),
        item("isaveas", fileTb, "別名で保存(&A)", "SaveAsClick", "ファイルに名前を付けて保存します"),
        item("ilayex", fileTb, "階層付きテキストで保存(&L)", "layexpoClick", "階層付きテキストで保存します"),
        item("ilayin", fileTb, "階層付きテキストを開く(&I)", "layimpoClick", "階層付きテキストを開きます"),
        separator("fsep2", fileTb),
        item("iexit", fileTb, "終了(&E)", "ExitAppClick", "BranchQuillを終了します"),

        // ---- memo toolbar
        item("imup", memoTb, "メモを上に移動(&U)", "moveupClick", "上に移動します"),
        item("imdown", memoTb, "メモを下に移動(&D)", "movedownClick", "下に移動します"),
        item("imleft", memoTb, "上の階層に移動(&L)", "moveleftClick", "上の階層に移動します"),
        item("imright", memoTb, "下の階層に移動(&R)", "moverightClick", "下の階層に移動します"),
        separator("msep1", memoTb),
        item("icup", memoTb, "上に追加(&U)", "addupClick", "上に新規メモを作成します"),
        item("icdown", memoTb, "下に追加(&D)", "adddownClick", "下に新規メモを作成します"),
        item("icchild", memoTb, "下の階層に追加(&T)", "addrightClick", "子として新規メモを作成します"),
        separator("msep6", memoTb),
        item("ilinkup", memoTb, "上にリンクを追加(&O)", "linkupClick", "上にファイルリンクを追加します", 21),
        item("ilinkdown", memoTb, "下にリンクを追加(&K)", "linkupClick", "下にファイルリンクを追加します", 22),
        item("ilinkright", memoTb, "子にリンクを追加(&B)", "linkupClick", "子にファイルリンクを追加します", 23),
        item("ilinkdel", memoTb, "リンクを解除(&H)", "linkdelClick", "ファイルリンクを解除します"),
        separator("msep7", memoTb),
        item("inoteadd", memoTb, "ノートを追加(&N)", "noteaddClick", "新しいノートを追加します"),
        item("inotedel", memoTb, "ノートを削除(&M)", "notedelClick", "表示中のノートを削除します"),
        separator("msep2", memoTb),
        submenu("iicon", memoTb, "アイコン変更(&S)", "アイコンを変更します"),
        ofKind(ItemKind::Palette, "ToolPalette2", "iicon", "", "ToolPaletteCellClick"),
        separator("msep3", memoTb),
        item("idel", memoTb, "削除(&D)", "delClick", "メモを削除します"),
        separator("msep4", memoTb),
        item("ieditor", memoTb, "テキスト編集(&E)", "editsClick", "外部エディタで編集します"),
        item("icaption", memoTb, "キャプション編集(&C)", "capsetClick", "メモのキャプションを編集します"),
        separator("msep5", memoTb),
        item("isetting", memoTb, "環境設定(&C)", "msettingClick", "環境設定を行います"),

        // ---- view toolbar; its pad buttons show no check state.
        item("inotepre", viewTb, "前のノートを表示", "notepreClick", "前のノートを表示します", 1),
        item("inotenex", viewTb, "次のノートを表示", "notepreClick", "次のノートを表示します", 2),
        separator("vseps1", viewTb),
        item("tvsearch", viewTb, "Search Pad", "vsearchClick", "Search Pad の表示/非表示を行います"),
        item("tvmemo", viewTb, "Memo Pad", "vmemoClick", "Memo Pad の表示/非表示を行います"),

        // ---- memo context menu of the note trees
        item("p_cup", pop, "上に追加(&U)", "addupClick"),
        item("p_cdown", pop, "下に追加(&D)", "adddownClick"),
        item("p_cringht", pop, "下の階層に追加(&T)", "addrightClick"),
        separator("psep1", pop),
        item("p_up", pop, "メモを上に移動(&U)", "moveupClick"),
        item("p_down", pop, "メモを下に移動(&D)", "movedownClick"),
        item("p_left", pop, "上の階層に移動(&L)", "moveleftClick"),
        item("p_right", pop, "下の階層に移動(&R)", "moverightClick"),
        separator("psep2", pop),
        item("p_copy", pop, "コピー(&C)", "p_copyClick"),
        submenu("sub1", pop, "拡張(&P)"),
        item("p_treecopy", "sub1", "ツリーごとコピー(&T)", "p_treecopyClick"),
        item("p_treecut", "sub1", "ツリーごと切り取り(&Y)", "p_treecutClick"),
        item("p_paste", "sub1", "メモ末尾に張り付け(&V)", "p_pasteClick"),
        item("p_addpaste", "sub1", "新規メモに貼り付け(&N)", "p_addpasteClick"),
        item("p_addchild", "sub1", "子のメモを作成して張り付け(&C)", "p_addchildClick"),
        separator("psep3", pop),
        submenu("p_linksub", pop, "ファイルリンク(&F)"),
        item("p_linkup", "p_linksub", "上に追加(&U)", "linkupClick", "", 21),
        item("p_linkdown", "p_linksub", "下に追加(&D)", "linkupClick", "", 22),
        item("p_linkchild", "p_linksub", "子に追加(&C)", "linkupClick", "", 23),
        separator("plinksep1", "p_linksub"),
        item("p_linkdel", "p_linksub", "ファイルリンク解除(&R)", "linkdelClick"),
        separator("psep4", pop),
        item("p_del", pop, "削除(&E)", "delClick"),
        item("p_capset", pop, "キャプション編集(&K)", "capsetClick"),
        item("p_edit", pop, "テキスト編集(&T)", "editsClick"),
        hidden(item("p_propaty", pop, "メモの詳細(&P)", "p_propatyClick")),

        // ---- Memo Pad menu (which items show is decided when it opens)
        item("t_rest", pad, "ノートに戻す(&R)", "t_restClick"),
        item("t_delco", pad, "完全削除(&D)", "t_delcoClick"),
        item("t_cli", pad, "ゴミ箱を空にする(&C)", "t_cliClick"),

        // ---- drop menu (which items show is decided at each drop)
        item("d_open", drop, "ファイルを開く(&O)", "d_openClick",
             "現在のファイルを閉じて新しいファイルを開きます"),
        item("d_alladd", drop, "全てのメモを追加(&A)", "d_alladdClick"),
        item("d_nil", drop, "ノートに追加(&N)", "d_nilClick", "", 10),
        item("d_linkadd", drop, "ファイルリンクで追加(&L)", "d_linkaddClick"),
        separator("dsep1", drop),
        submenu("dsub1", drop, "追加(&D)"),
        item("d_addup", "dsub1", "上に追加(&U)", "addupClick", "", 10),
        item("d_adddown", "dsub1", "下に追加(&D)", "adddownClick", "", 10),
        item("d_addchild", "dsub1", "子に追加(&C)", "addrightClick", "", 10),
        submenu("dsub2", drop, "ファイルリンク(&F)"),
        item("d_linkup", "dsub2", "上に追加(&U)", "linkupClick", "", 21),
        item("d_linkdown", "dsub2", "下に追加(&D)", "linkupClick", "", 22),
        item("d_linkchild", "dsub2", "子に追加(&C)", "linkupClick", "", 23),

        // ---- rename popup of the note tab strip; the edit box is filled with
        // the title when the popup opens.
        ofKind(ItemKind::Label, "plabel", ren, "ノートタイトルの編集", ""),
        ofKind(ItemKind::Edit, "pedit", ren, "", "peditAcceptText"),

        // ---- Search Pad: the search bar and the options panel
        ofKind(ItemKind::Edit, "Edit1", sbar, "key words", "Edit1KeyPress"),
        item("searchb", sbar, "検索", "searchbClick"),
        item("searchsub", sbar, "▼", "searchsubClick"),
        checkable(item("rb1", sopt, "全てのノートを検索", "rb1Click"), 2, true),
        checkable(item("rb2", sopt, "編集中のノートを検索", "rb2Change"), 2),
        disabled(checkable(item("rb3", sopt, "選択メモから", "rb3Click"), 3)),
        disabled(checkable(item("rb4", sopt, "全てのメモから", "rb3Click"), 3, true)),
        checkable(item("rb5", sopt, "検索結果の絞り込み", "rb1Click"), 2),
        ofKind(ItemKind::Label, "TBXLabel1", sopt, "閉じる　　▼", "TBXLabel1Click"),
    };
}

// The guard of every command, by the handler that runs it: whether it does
// nothing while the memo view window is active, under edit protection, or
// both. Items that share a handler share its guard.
struct HandlerGuard {
    const char* handler;
    CommandGuard guard;
};

constexpr CommandGuard kNone = CommandGuard::none;
constexpr CommandGuard kMemoView = CommandGuard::memoView;
constexpr CommandGuard kEditProtection = CommandGuard::editProtection;
constexpr CommandGuard kBoth = CommandGuard::both;

constexpr HandlerGuard kHandlerGuards[] = {
    // The document as a whole and the program.
    {"NewFileClick", kBoth},
    {"LoadClick", kBoth},
    {"SaveClick", kBoth},
    {"SaveAsClick", kBoth},
    {"CloseFileClick", kBoth},
    {"layexpoClick", kBoth},
    {"layimpoClick", kBoth},
    {"ExitAppClick", kBoth},
    // Memos. Neither the caption nor the details touch the memo's text,
    // which the external editor holds; the icon palette works beside the
    // memo view.
    {"addupClick", kBoth},
    {"adddownClick", kBoth},
    {"addrightClick", kBoth},
    {"moveupClick", kBoth},
    {"movedownClick", kBoth},
    {"moveleftClick", kBoth},
    {"moverightClick", kBoth},
    {"delClick", kBoth},
    {"capsetClick", kMemoView},
    {"ToolPaletteCellClick", kEditProtection},
    {"p_propatyClick", kMemoView},
    // File links and dropped files.
    {"linkupClick", kBoth},
    {"linkdelClick", kBoth},
    {"d_nilClick", kBoth},
    {"d_linkaddClick", kBoth},
    {"d_openClick", kMemoView},
    {"d_alladdClick", kMemoView},
    // The clipboard commands only read the note or add to it through the
    // clipboard's own checks.
    {"p_copyClick", kNone},
    {"p_treecopyClick", kNone},
    {"p_treecutClick", kNone},
    {"p_pasteClick", kNone},
    {"p_addpasteClick", kNone},
    {"p_addchildClick", kNone},
    // The Memo Pad's menu.
    {"t_restClick", kNone},
    {"t_delcoClick", kNone},
    {"t_cliClick", kNone},
    // Notes and their tab strip.
    {"noteaddClick", kMemoView},
    {"notedelClick", kBoth},
    {"notepreClick", kNone},
    {"tabvisClick", kMemoView},
    {"tabupClick", kMemoView},
    {"peditAcceptText", kNone},
    // The window, its pads and toolbars.
    {"vsearchClick", kBoth},
    {"vmemoClick", kBoth},
    {"vtfileClick", kBoth},
    {"toolbarsetClick", kMemoView},
    {"hmodeClick", kNone},
    {"versionClick", kNone},
    {"msettingClick", kBoth},
    // The external edit decides for itself what a second call means.
    {"editsClick", kNone},
    {"setoutClick", kNone},
    // The Search Pad: a search (from the button or the Enter key) waits for
    // the external edit to end; the options panel is always free.
    {"Edit1KeyPress", kEditProtection},
    {"searchbClick", kEditProtection},
    {"searchsubClick", kNone},
    {"rb1Click", kNone},
    {"rb2Change", kNone},
    {"rb3Click", kNone},
    {"TBXLabel1Click", kNone},
};

const HandlerGuard* findGuard(std::string_view handler)
{
    for (const HandlerGuard& g : kHandlerGuards)
        if (handler == g.handler) return &g;
    return nullptr;
}

std::vector<CommandItem> guardedItems()
{
    std::vector<CommandItem> items = buildItems();
    for (CommandItem& c : items) {
        if (!*c.handler) continue;
        const HandlerGuard* g = findGuard(c.handler);
        if (!g) throw std::logic_error(std::string("no guard for handler ") + c.handler);
        c.guard = g->guard;
    }
    for (const HandlerGuard& g : kHandlerGuards) {
        const bool named = std::any_of(items.begin(), items.end(),
                                       [&](const CommandItem& c) { return std::string_view(c.handler) == g.handler; });
        if (!named) throw std::logic_error(std::string("guard for a handler no item runs: ") + g.handler);
    }
    return items;
}

struct Index {
    std::unordered_map<std::string_view, const CommandItem*> byName;
    std::unordered_map<std::string_view, int> images;
    std::unordered_map<std::string_view, int> menuOrder;
};

const Index& index()
{
    static const Index idx = [] {
        Index built;
        for (const CommandItem& c : commandItems()) {
            if (!built.byName.emplace(c.name, &c).second)
                throw std::logic_error(std::string("duplicate command item ") + c.name);
        }
        // Menu order: each container's items from the top, a submenu's own
        // items right after the submenu, the containers one after another.
        std::function<void(std::string_view)> walk = [&](std::string_view parent) {
            for (const CommandItem& c : commandItems()) {
                if (c.parent != parent) continue;
                const int at = static_cast<int>(built.menuOrder.size());
                if (!built.menuOrder.emplace(c.name, at).second) continue;
                if (c.kind == ItemKind::Submenu) walk(c.name);
            }
        };
        for (std::string_view root : rootContainers()) walk(root);
        // Buttons are numbered in "icon.ini" order (file, memo, view); the
        // first picture of the list stays blank so that 0 can mean "none".
        int next = 1;
        for (std::string_view bar : {kFileToolbar, kMemoToolbar, kViewToolbar}) {
            for (const CommandItem& c : commandItems()) {
                if (c.parent != bar || c.kind == ItemKind::Separator) continue;
                if (next == 32) ++next;
                built.images.emplace(c.name, next++);
            }
        }
        return built;
    }();
    return idx;
}

// The command catalogue. A record without a description takes the hint of
// its toolbar item, so toolbar and catalogue say the same thing.
//
// Categories follow the menus and toolbars a user sees: "ファイル" (the file
// menu and toolbar), "メモ" (creating, moving, deleting and editing memos),
// "リンク" (file links), "ノート" (adding, deleting and stepping through notes),
// "表示" (the two pads) and "ツール" (the settings). Category names stay
// within the width of "ファイル", for which the toolbar page sizes its column.
// Display names are the menu captions without their access keys; the link
// commands take the toolbar captions, which say what is linked, and the text
// edit command is "テキスト編集", which the key-binding page recognises.
// No display name starts with another, since the key-binding page finds a
// command's row by the start of its name.
struct CatalogueSpec {
    int level;
    const char* name;
    int fkey;
    const char* menu;
    const char* tool;
    const char* description;  // nullptr: the toolbar item's hint
};

constexpr CatalogueSpec kCatalogue[] = {
    {0, "ファイル", 0, "", "", "ファイルの作成・読み込み・保存"},
    {1, "新規作成", 1, "NewFile", "inew", nullptr},
    {1, "開く", 1, "Load", "iopen", nullptr},
    {1, "上書き保存", 1, "Save", "isave", nullptr},
    {1, "別名で保存", 1, "SaveAs", "isaveas", nullptr},
    {1, "階層付きテキストで保存", 1, "layexpo", "ilayex", nullptr},
    {1, "階層付きテキストを開く", 1, "layimpo", "ilayin", nullptr},
    {1, "終了", 1, "ExitApp", "iexit", nullptr},

    {0, "メモ", 0, "", "", "メモの作成・移動・削除・編集"},
    {1, "上に追加", 1, "addup", "icup", nullptr},
    {1, "下に追加", 1, "adddown", "icdown", nullptr},
    {1, "下の階層に追加", 1, "addright", "icchild", nullptr},
    {1, "メモを上に移動", 1, "moveup", "imup", nullptr},
    {1, "メモを下に移動", 1, "movedown", "imdown", nullptr},
    {1, "上の階層に移動", 1, "moveleft", "imleft", nullptr},
    {1, "下の階層に移動", 1, "moveright", "imright", nullptr},
    {1, "削除", 1, "del", "idel", nullptr},
    {1, "キャプション編集", 1, "capset", "icaption", nullptr},
    // The icon is chosen on a palette, so there is nothing to bind a key to;
    // the record only lets the toolbar page show or hide the button.
    {1, "アイコン変更", 0, "iconsub", "iicon", nullptr},
    {1, "テキスト編集", 1, "edits", "ieditor", nullptr},
    {1, "編集保護を解除", 1, "setout", "", "外部エディタでの編集を終えて、テキストを読み戻します"},

    {0, "リンク", 0, "", "", "ファイルリンクの追加と解除"},
    {1, "上にリンクを追加", 1, "linkup", "ilinkup", nullptr},
    {1, "下にリンクを追加", 1, "linkdown", "ilinkdown", nullptr},
    {1, "子にリンクを追加", 1, "linkchild", "ilinkright", nullptr},
    {1, "リンクを解除", 1, "linkdel", "ilinkdel", nullptr},

    {0, "ノート", 0, "", "", "ノートの追加・削除・切り替え"},
    {1, "ノートを追加", 1, "noteadd", "inoteadd", nullptr},
    {1, "ノートを削除", 1, "notedel", "inotedel", nullptr},
    {1, "前のノートを表示", 1, "notepre", "inotepre", nullptr},
    {1, "次のノートを表示", 1, "notenex", "inotenex", nullptr},

    {0, "表示", 0, "", "", "Search Pad と Memo Pad の表示"},
    {1, "Search Pad", 1, "vsearch", "tvsearch", nullptr},
    {1, "Memo Pad", 1, "vmemo", "tvmemo", nullptr},

    {0, "ツール", 0, "", "", "環境設定"},
    {1, "環境設定", 1, "settings", "isetting", nullptr},
};

}  // namespace

const std::vector<std::string_view>& rootContainers()
{
    static const std::vector<std::string_view> roots{
        kMenuBar,      kFileToolbar, kViewToolbar, kMemoToolbar, kTreePopup,
        kMemoPadPopup, kDropPopup,   kRenamePopup, kSearchBar,   kSearchOptions,
    };
    return roots;
}

const std::vector<CommandItem>& commandItems()
{
    static const std::vector<CommandItem> items = guardedItems();
    return items;
}

bool guardRefuses(CommandGuard guard, bool memoViewActive, bool editProtection)
{
    const bool byMemoView = guard == CommandGuard::memoView || guard == CommandGuard::both;
    const bool byEditProtection = guard == CommandGuard::editProtection || guard == CommandGuard::both;
    return (byMemoView && memoViewActive) || (byEditProtection && editProtection);
}

CommandGuard handlerGuard(std::string_view handler)
{
    // The items carry the guards, so a name no item runs has none.
    for (const CommandItem& c : commandItems())
        if (handler == c.handler && !handler.empty()) return c.guard;
    throw std::out_of_range(std::string("no command runs handler ") + std::string(handler));
}

std::vector<std::string_view> handlerNames()
{
    std::vector<std::string_view> names;
    for (const CommandItem& c : commandItems())
        if (*c.handler && std::find(names.begin(), names.end(), c.handler) == names.end())
            names.push_back(c.handler);
    return names;
}

const CommandItem* findCommand(std::string_view name)
{
    const auto& byName = index().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

std::vector<const CommandItem*> childrenOf(std::string_view parent)
{
    std::vector<const CommandItem*> children;
    for (const CommandItem& c : commandItems())
        if (c.parent == parent) children.push_back(&c);
    return children;
}

std::string_view rootContainerOf(std::string_view name)
{
    const CommandItem* c = findCommand(name);
    if (!c) return {};
    // The table is a tree; the bound only guards against a broken edit.
    for (std::size_t depth = 0; depth <= commandItems().size(); ++depth) {
        const CommandItem* up = findCommand(c->parent);
        if (!up) return c->parent;
        c = up;
    }
    return {};
}

int menuOrder(std::string_view name)
{
    const auto& order = index().menuOrder;
    auto it = order.find(name);
    return it == order.end() ? std::numeric_limits<int>::max() : it->second;
}

bool runsFromTextField(std::string_view handler)
{
    // Files, the view, the settings and stepping between notes: none of them
    // touches the memos, and each makes sense while typing a keyword (save
    // now, show the other pad, search in the next note). The external edit
    // counts too: its key is system-wide and works from anywhere anyway.
    static constexpr std::string_view kFromTextField[] = {
        "NewFileClick",  "LoadClick",        "SaveClick",      "SaveAsClick",  "CloseFileClick",
        "layexpoClick",  "layimpoClick",     "ExitAppClick",   "editsClick",   "msettingClick",
        "vtfileClick",   "toolbarsetClick",  "notepreClick",   "tabvisClick",  "tabupClick",
        "vsearchClick",  "vmemoClick",       "hmodeClick",     "versionClick",
    };
    return std::find(std::begin(kFromTextField), std::end(kFromTextField), handler) != std::end(kFromTextField);
}

int toolbarImageIndex(std::string_view itemName)
{
    const auto& images = index().images;
    auto it = images.find(itemName);
    return it == images.end() ? -1 : it->second;
}

std::vector<CatalogueRecord> commandCatalogue()
{
    std::vector<CatalogueRecord> records;
    for (const CatalogueSpec& s : kCatalogue) {
        CatalogueRecord r{s.level, s.name, s.fkey, s.menu, s.tool, 0, ""};
        if (*s.tool) {
            const CommandItem* button = findCommand(s.tool);
            if (!button || toolbarImageIndex(s.tool) < 0)
                throw std::logic_error(std::string("catalogue names no toolbar item ") + s.tool);
            r.image = toolbarImageIndex(s.tool);
            r.description = button->hint;
        }
        if (s.description) r.description = s.description;
        records.push_back(std::move(r));
    }
    return records;
}

std::string buildIconDat()
{
    std::vector<std::string> lines;
    for (const CatalogueRecord& r : commandCatalogue()) {
        lines.push_back(cp932::fromUtf8(std::string(r.level + 1, '.') + r.name));
        lines.push_back(std::to_string(r.fkey));
        lines.push_back(r.menu);
        lines.push_back(r.tool);
        lines.push_back(std::to_string(r.image));
        lines.push_back(cp932::fromUtf8(r.description));
    }
    return cp932::joinLinesCrLf(lines);
}

// Default bindings. Plain arrows, Enter, Space, Home, End and the page keys
// stay with the tree; the edit boxes of the main window (caption editor,
// search box) keep Del, BkSp and the clipboard keys, since a menu shortcut
// wins over the focused control. Moves use Alt with the arrows, which neither
// the tree nor an edit box uses. The text edit command becomes a system-wide
// hot key and the key-binding page lets it take only a plain F1 ... F12, so it
// gets F8, which few programs use (F5 would take refresh and Notepad's date).
const std::vector<KeyBinding>& defaultKeyBindings()
{
    static const std::vector<KeyBinding> bindings{
        {"NewFile", "Ctrl+N"},
        {"Load", "Ctrl+O"},
        {"Save", "Ctrl+S"},
        {"SaveAs", "Shift+Ctrl+S"},
        {"ExitApp", "Ctrl+Q"},
        {"addup", "Shift+Ctrl+Enter"},
        {"adddown", "Ctrl+Enter"},
        {"addright", "Ins"},
        {"moveup", "Alt+Up"},
        {"movedown", "Alt+Down"},
        {"moveleft", "Alt+Left"},
        {"moveright", "Alt+Right"},
        {"del", "Ctrl+Del"},
        {"capset", "F2"},
        {"edits", "F8"},
        {"noteadd", "Ctrl+T"},
        {"notepre", "Ctrl+PgUp"},
        {"notenex", "Ctrl+PgDn"},
        {"vsearch", "Ctrl+F"},
    };
    return bindings;
}

std::string defaultKeyIni()
{
    std::vector<std::string> lines{"[KeyBind]"};
    for (const KeyBinding& b : defaultKeyBindings())
        lines.push_back(std::string(b.item) + "=" + b.shortcut);
    return cp932::joinLinesCrLf(lines);
}

}  // namespace bq
