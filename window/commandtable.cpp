#include "window/commandtable.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "model/cp932.h"

namespace bq {

namespace {

#define ID(x) ItemId::x, #x
#define CMD(x) CommandId::x

constexpr CommandGuard kNone = CommandGuard::none;
constexpr CommandGuard kMemoView = CommandGuard::memoView;
constexpr CommandGuard kEditProtection = CommandGuard::editProtection;
constexpr CommandGuard kBoth = CommandGuard::both;

// Every command with its guard: whether it does nothing while the memo view
// window is active, under edit protection, or both. Items that run the same
// command share its row, and so its guard. In CommandId order.
constexpr CommandRow kCommands[] = {
    {CMD(none), "", kNone},
    // The document as a whole and the program.
    {CMD(NewFileClick), "NewFileClick", kBoth},
    {CMD(LoadClick), "LoadClick", kBoth},
    {CMD(SaveClick), "SaveClick", kBoth},
    {CMD(SaveAsClick), "SaveAsClick", kBoth},
    {CMD(CloseFileClick), "CloseFileClick", kBoth},
    {CMD(layexpoClick), "layexpoClick", kBoth},
    {CMD(layimpoClick), "layimpoClick", kBoth},
    {CMD(opmlexpoClick), "opmlexpoClick", kBoth},
    {CMD(opmlimpoClick), "opmlimpoClick", kBoth},
    {CMD(mdexpoClick), "mdexpoClick", kBoth},
    {CMD(ExitAppClick), "ExitAppClick", kBoth},
    // Memos. Neither the caption nor the details touch the memo's text,
    // which the external editor holds; the icon palette works beside the
    // memo view.
    {CMD(addupClick), "addupClick", kBoth},
    {CMD(adddownClick), "adddownClick", kBoth},
    {CMD(addrightClick), "addrightClick", kBoth},
    {CMD(moveupClick), "moveupClick", kBoth},
    {CMD(movedownClick), "movedownClick", kBoth},
    {CMD(moveleftClick), "moveleftClick", kBoth},
    {CMD(moverightClick), "moverightClick", kBoth},
    {CMD(delClick), "delClick", kBoth},
    {CMD(capsetClick), "capsetClick", kMemoView},
    {CMD(ToolPaletteCellClick), "ToolPaletteCellClick", kEditProtection},
    {CMD(p_propatyClick), "p_propatyClick", kMemoView},
    // File links and dropped files.
    {CMD(linkupClick), "linkupClick", kBoth},
    {CMD(linkdelClick), "linkdelClick", kBoth},
    {CMD(d_nilClick), "d_nilClick", kBoth},
    {CMD(d_linkaddClick), "d_linkaddClick", kBoth},
    {CMD(d_openClick), "d_openClick", kMemoView},
    {CMD(d_alladdClick), "d_alladdClick", kMemoView},
    // The clipboard commands only read the note or add to it through the
    // clipboard's own checks.
    {CMD(p_copyClick), "p_copyClick", kNone},
    {CMD(p_treecopyClick), "p_treecopyClick", kNone},
    {CMD(p_treecutClick), "p_treecutClick", kNone},
    {CMD(p_pasteClick), "p_pasteClick", kNone},
    {CMD(p_addpasteClick), "p_addpasteClick", kNone},
    {CMD(p_addchildClick), "p_addchildClick", kNone},
    // The Memo Pad's menu.
    {CMD(t_restClick), "t_restClick", kNone},
    {CMD(t_delcoClick), "t_delcoClick", kNone},
    {CMD(t_cliClick), "t_cliClick", kNone},
    // Notes and their tab strip.
    {CMD(noteaddClick), "noteaddClick", kMemoView},
    {CMD(notedelClick), "notedelClick", kBoth},
    {CMD(notepreClick), "notepreClick", kNone},
    {CMD(tabvisClick), "tabvisClick", kMemoView},
    {CMD(tabupClick), "tabupClick", kMemoView},
    {CMD(peditAcceptText), "peditAcceptText", kNone},
    // The window, its pads and toolbars.
    {CMD(vsearchClick), "vsearchClick", kBoth},
    {CMD(vmemoClick), "vmemoClick", kBoth},
    {CMD(vtfileClick), "vtfileClick", kBoth},
    {CMD(toolbarsetClick), "toolbarsetClick", kMemoView},
    {CMD(hmodeClick), "hmodeClick", kNone},
    {CMD(versionClick), "versionClick", kNone},
    {CMD(msettingClick), "msettingClick", kBoth},
    // The external edit decides for itself what a second call means.
    {CMD(editsClick), "editsClick", kNone},
    {CMD(setoutClick), "setoutClick", kNone},
    // The Search Pad: a search (from the button or the Enter key) waits for
    // the external edit to end; the options panel is always free.
    {CMD(Edit1KeyPress), "Edit1KeyPress", kEditProtection},
    {CMD(searchbClick), "searchbClick", kEditProtection},
    {CMD(searchsubClick), "searchsubClick", kNone},
    {CMD(rb1Click), "rb1Click", kNone},
    {CMD(rb2Change), "rb2Change", kNone},
    {CMD(rb3Click), "rb3Click", kNone},
    {CMD(TBXLabel1Click), "TBXLabel1Click", kNone},
};
static_assert(std::size(kCommands) == kCommandCount);

constexpr bool commandsInIdOrder() {
    for (int i = 0; i < kCommandCount; ++i)
        if (static_cast<int>(kCommands[i].id) != i) return false;
    return true;
}
static_assert(commandsInIdOrder(), "kCommands must list the commands in CommandId order");

constexpr CommandItem row(ItemId id, const char* name, const char* parent, ItemKind kind, const char* caption,
                          const char* hint, CommandId command, int tag) {
    const CommandRow& c = kCommands[static_cast<int>(command)];
    return CommandItem{id,  name, parent, kind,  caption, hint,  command, c.name,
                       tag, true, true,   false, 0,       false, c.guard};
}

constexpr CommandItem item(ItemId id, const char* name, const char* parent, const char* caption, CommandId command,
                           const char* hint = "", int tag = 0) {
    return row(id, name, parent, ItemKind::Item, caption, hint, command, tag);
}

constexpr CommandItem submenu(ItemId id, const char* name, const char* parent, const char* caption,
                              const char* hint = "") {
    return row(id, name, parent, ItemKind::Submenu, caption, hint, CommandId::none, 0);
}

constexpr CommandItem separator(ItemId id, const char* name, const char* parent) {
    return row(id, name, parent, ItemKind::Separator, "", "", CommandId::none, 0);
}

constexpr CommandItem ofKind(ItemKind kind, ItemId id, const char* name, const char* parent, const char* caption,
                             CommandId command) {
    return row(id, name, parent, kind, caption, "", command, 0);
}

constexpr CommandItem hidden(CommandItem c) {
    c.visible = false;
    return c;
}

constexpr CommandItem disabled(CommandItem c) {
    c.enabled = false;
    return c;
}

constexpr CommandItem checkable(CommandItem c, int group = 0, bool checked = false) {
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
constexpr const char* bar = kMenuBar.data();
constexpr const char* fileTb = kFileToolbar.data();
constexpr const char* memoTb = kMemoToolbar.data();
constexpr const char* viewTb = kViewToolbar.data();
constexpr const char* pop = kTreePopup.data();
constexpr const char* pad = kMemoPadPopup.data();
constexpr const char* drop = kDropPopup.data();
constexpr const char* ren = kRenamePopup.data();
constexpr const char* sbar = kSearchBar.data();
constexpr const char* sopt = kSearchOptions.data();

// In ItemId order, which is the order of each parent's items on screen.
constexpr CommandItem kItems[] = {
    // ---- menu bar
    submenu(ID(FileMenu), bar, "ファイル(&F)"),
    submenu(ID(MemoMenu), bar, "メモ(&M)"),
    submenu(ID(ViewMenu), bar, "表示(&V)"),
    submenu(ID(HelpMenu), bar, "ヘルプ(&H)"),

    // File menu: the same order as the file toolbar.
    item(ID(NewFile), "FileMenu", "新規作成(&N)", CMD(NewFileClick)),
    item(ID(Load), "FileMenu", "開く(&O)", CMD(LoadClick)),
    item(ID(Save), "FileMenu", "上書き保存(&S)", CMD(SaveClick)),
    item(ID(SaveAs), "FileMenu", "別名で保存(&A)", CMD(SaveAsClick)),
    // Kept for its handler, which does what New does; never shown.
    hidden(item(ID(CloseFile), "FileMenu", "閉じる(&C)", CMD(CloseFileClick))),
    separator(ID(filesep1), "FileMenu"),
    item(ID(layexpo), "FileMenu", "階層付きテキストで保存(&T)", CMD(layexpoClick)),
    item(ID(layimpo), "FileMenu", "階層付きテキストを開く(&R)", CMD(layimpoClick)),
    item(ID(opmlexpo), "FileMenu", "OPMLで保存(&P)", CMD(opmlexpoClick)),
    item(ID(opmlimpo), "FileMenu", "OPMLを開く(&L)", CMD(opmlimpoClick)),
    item(ID(mdexpo), "FileMenu", "Markdownで保存(&D)", CMD(mdexpoClick)),
    separator(ID(filesep2), "FileMenu"),
    item(ID(ExitApp), "FileMenu", "終了(&E)", CMD(ExitAppClick)),

    // Memo menu: creation, movement, links and notes, then the memo itself.
    item(ID(addup), "MemoMenu", "上に追加(&U)", CMD(addupClick)),
    item(ID(adddown), "MemoMenu", "下に追加(&D)", CMD(adddownClick)),
    item(ID(addright), "MemoMenu", "下の階層に追加(&T)", CMD(addrightClick)),
    separator(ID(memosep1), "MemoMenu"),
    item(ID(moveup), "MemoMenu", "メモを上に移動(&U)", CMD(moveupClick)),
    item(ID(movedown), "MemoMenu", "メモを下に移動(&D)", CMD(movedownClick)),
    item(ID(moveleft), "MemoMenu", "上の階層に移動(&L)", CMD(moveleftClick)),
    item(ID(moveright), "MemoMenu", "下の階層に移動(&R)", CMD(moverightClick)),
    separator(ID(memosep2), "MemoMenu"),
    submenu(ID(linksub), "MemoMenu", "ファイルリンク(&H)"),
    item(ID(linkup), "linksub", "上に追加(&U)", CMD(linkupClick), "", 21),
    item(ID(linkdown), "linksub", "下に追加(&D)", CMD(linkupClick), "", 22),
    item(ID(linkchild), "linksub", "子に追加(&C)", CMD(linkupClick), "", 23),
    separator(ID(linksep1), "linksub"),
    item(ID(linkdel), "linksub", "ファイルリンク解除(&R)", CMD(linkdelClick)),
    submenu(ID(notesub), "MemoMenu", "ノート(&N)"),
    item(ID(noteadd), "notesub", "ノートを追加(&A)", CMD(noteaddClick)),
    item(ID(notedel), "notesub", "ノートを削除(&D)", CMD(notedelClick)),
    separator(ID(memosep3), "MemoMenu"),
    item(ID(del), "MemoMenu", "削除(&D)", CMD(delClick)),
    item(ID(capset), "MemoMenu", "キャプション編集(&C)", CMD(capsetClick)),
    submenu(ID(iconsub), "MemoMenu", "アイコン変更(&S)"),
    ofKind(ItemKind::Palette, ID(ToolPalette), "iconsub", "", CMD(ToolPaletteCellClick)),
    hidden(item(ID(prop), "MemoMenu", "メモの詳細(&P)", CMD(p_propatyClick))),
    separator(ID(memosep4), "MemoMenu"),
    item(ID(edits), "MemoMenu", "テキスト編集(&E)", CMD(editsClick)),
    item(ID(setout), "MemoMenu", "編集保護を解除(&L)", CMD(setoutClick)),
    separator(ID(memosep5), "MemoMenu"),
    item(ID(settings), "MemoMenu", "環境設定(&F)", CMD(msettingClick)),

    // View menu.
    submenu(ID(toolsub), "ViewMenu", "ツールバー(&T)"),
    checkable(item(ID(vtfile), "toolsub", "ファイル(&F)", CMD(vtfileClick))),
    checkable(item(ID(vview), "toolsub", "表示(&V)", CMD(vtfileClick))),
    checkable(item(ID(vtmemo), "toolsub", "メモ(&M)", CMD(vtfileClick))),
    separator(ID(toolsep1), "toolsub"),
    checkable(item(ID(toolbarset), "toolsub", "ツールバーの固定(&S)", CMD(toolbarsetClick))),
    submenu(ID(tabsub), "ViewMenu", "ノートタブ(&L)"),
    item(ID(notepre), "tabsub", "前のノートを表示(&P)", CMD(notepreClick), "", 1),
    item(ID(notenex), "tabsub", "次のノートを表示(&N)", CMD(notepreClick), "", 2),
    separator(ID(tabsep1), "tabsub"),
    checkable(item(ID(tabvis), "tabsub", "ノートタブを表示(&V)", CMD(tabvisClick)), 0, true),
    separator(ID(tabsep2), "tabsub"),
    checkable(item(ID(tabup), "tabsub", "上(&U)", CMD(tabupClick), "", 1), 1, true),
    checkable(item(ID(tabdown), "tabsub", "下(&D)", CMD(tabupClick), "", 2), 1),
    checkable(item(ID(tableft), "tabsub", "左(&L)", CMD(tabupClick), "", 3), 1),
    checkable(item(ID(tabright), "tabsub", "右(&R)", CMD(tabupClick), "", 4), 1),
    separator(ID(viewsep1), "ViewMenu"),
    checkable(item(ID(vsearch), "ViewMenu", "Search Panel(&S)", CMD(vsearchClick))),
    checkable(item(ID(vmemo), "ViewMenu", "Memo Pad(&M)", CMD(vmemoClick))),
    hidden(checkable(item(ID(hmode), "ViewMenu", "AutoHide(&A)", CMD(hmodeClick)))),

    // Help menu.
    disabled(item(ID(TBXItem1), "HelpMenu", "BranchQuill ヘルプ(&H)", CommandId::none)),
    separator(ID(helpsep1), "HelpMenu"),
    item(ID(version), "HelpMenu", "バージョン情報(&V)", CMD(versionClick)),

    // ---- file toolbar
    item(ID(inew), fileTb, "新規作成(&N)", CMD(NewFileClick), "新しいファイルを作成します"),
    item(ID(iopen), fileTb, "開く(&O)", CMD(LoadClick), "ファイルを開きます"),
    separator(ID(fsep1), fileTb),
    item(ID(isave), fileTb, "上書き保存(&S)", CMD(SaveClick), "ファイルを上書き保存します"),
    item(ID(isaveas), fileTb, "別名で保存(&A)", CMD(SaveAsClick), "ファイルに名前を付けて保存します"),
    item(ID(ilayex), fileTb, "階層付きテキストで保存(&L)", CMD(layexpoClick), "階層付きテキストで保存します"),
    item(ID(ilayin), fileTb, "階層付きテキストを開く(&I)", CMD(layimpoClick), "階層付きテキストを開きます"),
    item(ID(iopmlex), fileTb, "OPMLで保存(&P)", CMD(opmlexpoClick), "OPMLで保存します"),
    item(ID(iopmlin), fileTb, "OPMLを開く(&U)", CMD(opmlimpoClick), "OPMLを開きます"),
    item(ID(imdex), fileTb, "Markdownで保存(&D)", CMD(mdexpoClick), "Markdownで保存します"),
    separator(ID(fsep2), fileTb),
    item(ID(iexit), fileTb, "終了(&E)", CMD(ExitAppClick), "BranchQuillを終了します"),

    // ---- memo toolbar
    item(ID(imup), memoTb, "メモを上に移動(&U)", CMD(moveupClick), "上に移動します"),
    item(ID(imdown), memoTb, "メモを下に移動(&D)", CMD(movedownClick), "下に移動します"),
    item(ID(imleft), memoTb, "上の階層に移動(&L)", CMD(moveleftClick), "上の階層に移動します"),
    item(ID(imright), memoTb, "下の階層に移動(&R)", CMD(moverightClick), "下の階層に移動します"),
    separator(ID(msep1), memoTb),
    item(ID(icup), memoTb, "上に追加(&U)", CMD(addupClick), "上に新規メモを作成します"),
    item(ID(icdown), memoTb, "下に追加(&D)", CMD(adddownClick), "下に新規メモを作成します"),
    item(ID(icchild), memoTb, "下の階層に追加(&T)", CMD(addrightClick), "子として新規メモを作成します"),
    separator(ID(msep6), memoTb),
    item(ID(ilinkup), memoTb, "上にリンクを追加(&O)", CMD(linkupClick), "上にファイルリンクを追加します", 21),
    item(ID(ilinkdown), memoTb, "下にリンクを追加(&K)", CMD(linkupClick), "下にファイルリンクを追加します", 22),
    item(ID(ilinkright), memoTb, "子にリンクを追加(&B)", CMD(linkupClick), "子にファイルリンクを追加します", 23),
    item(ID(ilinkdel), memoTb, "リンクを解除(&H)", CMD(linkdelClick), "ファイルリンクを解除します"),
    separator(ID(msep7), memoTb),
    item(ID(inoteadd), memoTb, "ノートを追加(&N)", CMD(noteaddClick), "新しいノートを追加します"),
    item(ID(inotedel), memoTb, "ノートを削除(&M)", CMD(notedelClick), "表示中のノートを削除します"),
    separator(ID(msep2), memoTb),
    submenu(ID(iicon), memoTb, "アイコン変更(&S)", "アイコンを変更します"),
    ofKind(ItemKind::Palette, ID(ToolPalette2), "iicon", "", CMD(ToolPaletteCellClick)),
    separator(ID(msep3), memoTb),
    item(ID(idel), memoTb, "削除(&D)", CMD(delClick), "メモを削除します"),
    separator(ID(msep4), memoTb),
    item(ID(ieditor), memoTb, "テキスト編集(&E)", CMD(editsClick), "外部エディタで編集します"),
    item(ID(icaption), memoTb, "キャプション編集(&C)", CMD(capsetClick), "メモのキャプションを編集します"),
    separator(ID(msep5), memoTb),
    item(ID(isetting), memoTb, "環境設定(&C)", CMD(msettingClick), "環境設定を行います"),

    // ---- view toolbar; its pad buttons show no check state.
    item(ID(inotepre), viewTb, "前のノートを表示", CMD(notepreClick), "前のノートを表示します", 1),
    item(ID(inotenex), viewTb, "次のノートを表示", CMD(notepreClick), "次のノートを表示します", 2),
    separator(ID(vseps1), viewTb),
    item(ID(tvsearch), viewTb, "Search Pad", CMD(vsearchClick), "Search Pad の表示/非表示を行います"),
    item(ID(tvmemo), viewTb, "Memo Pad", CMD(vmemoClick), "Memo Pad の表示/非表示を行います"),

    // ---- memo context menu of the note trees
    item(ID(p_cup), pop, "上に追加(&U)", CMD(addupClick)),
    item(ID(p_cdown), pop, "下に追加(&D)", CMD(adddownClick)),
    item(ID(p_cringht), pop, "下の階層に追加(&T)", CMD(addrightClick)),
    separator(ID(psep1), pop),
    item(ID(p_up), pop, "メモを上に移動(&U)", CMD(moveupClick)),
    item(ID(p_down), pop, "メモを下に移動(&D)", CMD(movedownClick)),
    item(ID(p_left), pop, "上の階層に移動(&L)", CMD(moveleftClick)),
    item(ID(p_right), pop, "下の階層に移動(&R)", CMD(moverightClick)),
    separator(ID(psep2), pop),
    item(ID(p_copy), pop, "コピー(&C)", CMD(p_copyClick)),
    submenu(ID(sub1), pop, "拡張(&P)"),
    item(ID(p_treecopy), "sub1", "ツリーごとコピー(&T)", CMD(p_treecopyClick)),
    item(ID(p_treecut), "sub1", "ツリーごと切り取り(&Y)", CMD(p_treecutClick)),
    item(ID(p_paste), "sub1", "メモ末尾に張り付け(&V)", CMD(p_pasteClick)),
    item(ID(p_addpaste), "sub1", "新規メモに貼り付け(&N)", CMD(p_addpasteClick)),
    item(ID(p_addchild), "sub1", "子のメモを作成して張り付け(&C)", CMD(p_addchildClick)),
    separator(ID(psep3), pop),
    submenu(ID(p_linksub), pop, "ファイルリンク(&F)"),
    item(ID(p_linkup), "p_linksub", "上に追加(&U)", CMD(linkupClick), "", 21),
    item(ID(p_linkdown), "p_linksub", "下に追加(&D)", CMD(linkupClick), "", 22),
    item(ID(p_linkchild), "p_linksub", "子に追加(&C)", CMD(linkupClick), "", 23),
    separator(ID(plinksep1), "p_linksub"),
    item(ID(p_linkdel), "p_linksub", "ファイルリンク解除(&R)", CMD(linkdelClick)),
    separator(ID(psep4), pop),
    item(ID(p_del), pop, "削除(&E)", CMD(delClick)),
    item(ID(p_capset), pop, "キャプション編集(&K)", CMD(capsetClick)),
    item(ID(p_edit), pop, "テキスト編集(&T)", CMD(editsClick)),
    hidden(item(ID(p_propaty), pop, "メモの詳細(&P)", CMD(p_propatyClick))),

    // ---- Memo Pad menu (which items show is decided when it opens)
    item(ID(t_rest), pad, "ノートに戻す(&R)", CMD(t_restClick)),
    item(ID(t_delco), pad, "完全削除(&D)", CMD(t_delcoClick)),
    item(ID(t_cli), pad, "ゴミ箱を空にする(&C)", CMD(t_cliClick)),

    // ---- drop menu (which items show is decided at each drop)
    item(ID(d_open), drop, "ファイルを開く(&O)", CMD(d_openClick), "現在のファイルを閉じて新しいファイルを開きます"),
    item(ID(d_alladd), drop, "全てのメモを追加(&A)", CMD(d_alladdClick)),
    item(ID(d_nil), drop, "ノートに追加(&N)", CMD(d_nilClick), "", 10),
    item(ID(d_linkadd), drop, "ファイルリンクで追加(&L)", CMD(d_linkaddClick)),
    separator(ID(dsep1), drop),
    submenu(ID(dsub1), drop, "追加(&D)"),
    item(ID(d_addup), "dsub1", "上に追加(&U)", CMD(addupClick), "", 10),
    item(ID(d_adddown), "dsub1", "下に追加(&D)", CMD(adddownClick), "", 10),
    item(ID(d_addchild), "dsub1", "子に追加(&C)", CMD(addrightClick), "", 10),
    submenu(ID(dsub2), drop, "ファイルリンク(&F)"),
    item(ID(d_linkup), "dsub2", "上に追加(&U)", CMD(linkupClick), "", 21),
    item(ID(d_linkdown), "dsub2", "下に追加(&D)", CMD(linkupClick), "", 22),
    item(ID(d_linkchild), "dsub2", "子に追加(&C)", CMD(linkupClick), "", 23),

    // ---- rename popup of the note tab strip; the edit box is filled with
    // the title when the popup opens.
    ofKind(ItemKind::Label, ID(plabel), ren, "ノートタイトルの編集", CommandId::none),
    ofKind(ItemKind::Edit, ID(pedit), ren, "", CMD(peditAcceptText)),

    // ---- Search Pad: the search bar and the options panel
    ofKind(ItemKind::Edit, ID(Edit1), sbar, "key words", CMD(Edit1KeyPress)),
    item(ID(searchb), sbar, "検索", CMD(searchbClick)),
    item(ID(searchsub), sbar, "▼", CMD(searchsubClick)),
    checkable(item(ID(rb1), sopt, "全てのノートを検索", CMD(rb1Click)), 2, true),
    checkable(item(ID(rb2), sopt, "編集中のノートを検索", CMD(rb2Change)), 2),
    disabled(checkable(item(ID(rb3), sopt, "選択メモから", CMD(rb3Click)), 3)),
    disabled(checkable(item(ID(rb4), sopt, "全てのメモから", CMD(rb3Click)), 3, true)),
    checkable(item(ID(rb5), sopt, "検索結果の絞り込み", CMD(rb1Click)), 2),
    ofKind(ItemKind::Label, ID(TBXLabel1), sopt, "閉じる　　▼", CMD(TBXLabel1Click)),
};
static_assert(std::size(kItems) == kItemCount);

constexpr bool itemsInIdOrder() {
    for (int i = 0; i < kItemCount; ++i)
        if (static_cast<int>(kItems[i].id) != i) return false;
    return true;
}
static_assert(itemsInIdOrder(), "kItems must list the items in ItemId order");

// Every command some item runs.
constexpr bool everyCommandRun() {
    for (int c = 1; c < kCommandCount; ++c) {
        bool run = false;
        for (const CommandItem& i : kItems) run = run || static_cast<int>(i.command) == c;
        if (!run) return false;
    }
    return true;
}
static_assert(everyCommandRun(), "a command no item runs");

#undef ID
#undef CMD

struct Index {
    std::unordered_map<std::string_view, const CommandItem*> byName;
    std::unordered_map<std::string_view, int> images;
    std::unordered_map<std::string_view, int> menuOrder;
};

const Index& index() {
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
        for (std::string_view toolbar : {kFileToolbar, kMemoToolbar, kViewToolbar}) {
            for (const CommandItem& c : commandItems()) {
                if (c.parent != toolbar || c.kind == ItemKind::Separator) continue;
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
    {1, "OPMLで保存", 1, "opmlexpo", "iopmlex", nullptr},
    {1, "OPMLを開く", 1, "opmlimpo", "iopmlin", nullptr},
    {1, "Markdownで保存", 1, "mdexpo", "imdex", nullptr},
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

const std::vector<std::string_view>& rootContainers() {
    static const std::vector<std::string_view> roots{
        kMenuBar,      kFileToolbar, kViewToolbar, kMemoToolbar, kTreePopup,
        kMemoPadPopup, kDropPopup,   kRenamePopup, kSearchBar,   kSearchOptions,
    };
    return roots;
}

const std::vector<CommandItem>& commandItems() {
    static const std::vector<CommandItem> items(std::begin(kItems), std::end(kItems));
    return items;
}

bool guardRefuses(CommandGuard guard, bool memoViewActive, bool editProtection) {
    const bool byMemoView = guard == CommandGuard::memoView || guard == CommandGuard::both;
    const bool byEditProtection = guard == CommandGuard::editProtection || guard == CommandGuard::both;
    return (byMemoView && memoViewActive) || (byEditProtection && editProtection);
}

std::string_view containerName(ContainerId id) { return rootContainers().at(static_cast<std::size_t>(id)); }

const CommandRow& commandRow(CommandId id) { return kCommands[static_cast<int>(id)]; }

CommandGuard handlerGuard(CommandId command) { return commandRow(command).guard; }

CommandId commandOf(std::string_view handler) {
    for (const CommandRow& c : kCommands)
        if (c.id != CommandId::none && handler == c.name) return c.id;
    return CommandId::none;
}

const CommandItem& commandItem(ItemId id) { return commandItems()[static_cast<std::size_t>(id)]; }

std::vector<std::string_view> handlerNames() {
    std::vector<std::string_view> names;
    for (const CommandItem& c : commandItems())
        if (*c.handler && std::find(names.begin(), names.end(), c.handler) == names.end()) names.push_back(c.handler);
    return names;
}

const CommandItem* findCommand(std::string_view name) {
    const auto& byName = index().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

std::vector<const CommandItem*> childrenOf(std::string_view parent) {
    std::vector<const CommandItem*> children;
    for (const CommandItem& c : commandItems())
        if (c.parent == parent) children.push_back(&c);
    return children;
}

std::string_view rootContainerOf(std::string_view name) {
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

int menuOrder(std::string_view name) {
    const auto& order = index().menuOrder;
    auto it = order.find(name);
    return it == order.end() ? std::numeric_limits<int>::max() : it->second;
}

bool runsFromTextField(CommandId command) {
    // Files, the view, the settings and stepping between notes: none of them
    // touches the memos, and each makes sense while typing a keyword (save
    // now, show the other pad, search in the next note). The external edit
    // counts too: its key is system-wide and works from anywhere anyway.
    using enum CommandId;
    static constexpr CommandId kFromTextField[] = {
        NewFileClick,  LoadClick,     SaveClick,       SaveAsClick,  CloseFileClick, layexpoClick,
        layimpoClick,  opmlexpoClick, opmlimpoClick,   mdexpoClick,  ExitAppClick,   editsClick,
        msettingClick, vtfileClick,   toolbarsetClick, notepreClick, tabvisClick,    tabupClick,
        vsearchClick,  vmemoClick,    hmodeClick,      versionClick,
    };
    return std::find(std::begin(kFromTextField), std::end(kFromTextField), command) != std::end(kFromTextField);
}

int toolbarImageIndex(std::string_view itemName) {
    const auto& images = index().images;
    auto it = images.find(itemName);
    return it == images.end() ? -1 : it->second;
}

std::vector<CatalogueRecord> commandCatalogue() {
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

std::string buildIconDat() {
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
const std::vector<KeyBinding>& defaultKeyBindings() {
    static const std::vector<KeyBinding> bindings{
        {"NewFile", "Ctrl+N"},      {"Load", "Ctrl+O"},       {"Save", "Ctrl+S"},
        {"SaveAs", "Shift+Ctrl+S"}, {"ExitApp", "Ctrl+Q"},    {"addup", "Shift+Ctrl+Enter"},
        {"adddown", "Ctrl+Enter"},  {"addright", "Ins"},      {"moveup", "Alt+Up"},
        {"movedown", "Alt+Down"},   {"moveleft", "Alt+Left"}, {"moveright", "Alt+Right"},
        {"del", "Ctrl+Del"},        {"capset", "F2"},         {"edits", "F8"},
        {"noteadd", "Ctrl+T"},      {"notepre", "Ctrl+PgUp"}, {"notenex", "Ctrl+PgDn"},
        {"vsearch", "Ctrl+F"},
    };
    return bindings;
}

std::string defaultKeyIni() {
    std::vector<std::string> lines{"[KeyBind]"};
    for (const KeyBinding& b : defaultKeyBindings()) lines.push_back(std::string(b.item) + "=" + b.shortcut);
    return cp932::joinLinesCrLf(lines);
}

}  // namespace bq
