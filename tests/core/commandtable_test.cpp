/*
 * Tests the static command table of menu, toolbar, popup and panel items, with their parents,
 * kinds, captions, handlers, tags, guards and toolbar images. It also tests the icon.dat bytes
 * from buildIconDat and the default key.ini from defaultKeyIni against that table. parseIconDat
 * and parseKeyIni read those files more strictly than the program does, and parseShortcut accepts
 * only texts that the key-capture fields can write. The catalogue records link each command to a
 * menu item and a toolbar button by name, so several tests resolve those names through findCommand
 * and childrenOf.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/cp932.h"
#include "window/commandtable.h"

using namespace bq;

namespace {

// Keeps the items' order, so comparing these names also checks display order.
std::vector<std::string> namesOf(const std::vector<const CommandItem*>& items) {
    std::vector<std::string> names;
    for (const CommandItem* c : items) names.push_back(c->name);
    return names;
}

// An item counts as a menu item when its chain of parents ends at the menu bar.
bool isMenuItem(std::string_view name) { return rootContainerOf(name) == kMenuBar; }

// True only for the three toolbar containers.
bool isToolbar(std::string_view parent) {
    return parent == kFileToolbar || parent == kMemoToolbar || parent == kViewToolbar;
}

// ---------------------------------------------------------------- the table

TEST(CommandTable, NamesAreUniqueAndEveryParentExists) {
    // Each name must appear once and be found by findCommand as this very row. Its parent must be
    // a root container or a Submenu item, and every item must lead up to some root.
    std::set<std::string> seen;
    for (const CommandItem& c : commandItems()) {
        EXPECT_TRUE(seen.insert(c.name).second) << "duplicate " << c.name;
        EXPECT_EQ(findCommand(c.name), &c) << c.name;
        const CommandItem* parent = findCommand(c.parent);
        const auto& roots = rootContainers();
        const bool isRoot = std::find(roots.begin(), roots.end(), c.parent) != roots.end();
        EXPECT_TRUE(isRoot || (parent && parent->kind == ItemKind::Submenu)) << c.name << " sits in " << c.parent;
        EXPECT_FALSE(rootContainerOf(c.name).empty()) << c.name;
    }
    // Unknown and empty names find nothing, and an unknown container has no children.
    EXPECT_EQ(findCommand("nosuchitem"), nullptr);
    EXPECT_EQ(findCommand(""), nullptr);
    EXPECT_TRUE(childrenOf("nosuchmenu").empty());
}

TEST(CommandTable, EveryContainerHoldsItemsAndEverySubmenuIsReached) {
    // No root container and no submenu may be empty.
    for (std::string_view root : rootContainers()) EXPECT_FALSE(childrenOf(root).empty()) << root;
    for (const CommandItem& c : commandItems())
        if (c.kind == ItemKind::Submenu) {
            EXPECT_FALSE(childrenOf(c.name).empty()) << c.name;
        }
}

TEST(CommandTable, KindsCarryConsistentFields) {
    for (const CommandItem& c : commandItems()) {
        // The caption is copied into a std::string so that EXPECT_EQ compares text and not
        // pointers; handlers are compared with EXPECT_STREQ for the same reason.
        std::string caption = c.caption;
        switch (c.kind) {
            case ItemKind::Separator:
                // A separator has no caption, no handler and no check mark.
                EXPECT_EQ(caption, "") << c.name;
                EXPECT_STREQ(c.handler, "") << c.name;
                EXPECT_FALSE(c.checkable) << c.name;
                break;
            case ItemKind::Palette:
                // Every palette cell runs the one palette handler.
                EXPECT_STREQ(c.handler, "ToolPaletteCellClick") << c.name;
                break;
            case ItemKind::Item:
                EXPECT_NE(caption, "") << c.name;
                // Only the disabled help item has nothing to run.
                EXPECT_TRUE(*c.handler || !c.enabled) << c.name;
                break;
            case ItemKind::Submenu:
            case ItemKind::Label:
                EXPECT_NE(caption, "") << c.name;
                break;
            case ItemKind::Edit:
                break;
        }
        // A radio group or a starting check mark is valid only on a checkable item.
        if (c.group != 0) {
            EXPECT_TRUE(c.checkable) << c.name;
        }
        if (c.checked) {
            EXPECT_TRUE(c.checkable) << c.name;
        }
    }
}

TEST(CommandTable, TextsAreWritableInTheProgramsCodePage) {
    for (const CommandItem& c : commandItems()) {
        // Each caption and hint must map to CP932 with nothing unmappable and come back from CP932
        // unchanged.
        for (const char* text : {c.caption, c.hint}) {
            std::vector<char32_t> unmappable;
            const std::string bytes = cp932::fromUtf8(text, &unmappable);
            EXPECT_TRUE(unmappable.empty()) << c.name << ": " << text;
            EXPECT_EQ(cp932::toUtf8(bytes), text) << c.name;
        }
        // An access key is written once, at the end: "(&X)".
        const std::string caption = c.caption;
        const auto amp = caption.find('&');
        if (amp != std::string::npos) {
            // For '新規作成(&N)' the '&' is followed by 'N' and ')', so the size is its index plus 3
            // and the byte before it is '('. ASSERT_GT keeps amp - 1 from wrapping below 0 before
            // substr reads it.
            ASSERT_GT(amp, 0u) << c.name;
            EXPECT_EQ(caption.size(), amp + 3) << c.name;
            EXPECT_EQ(caption.substr(amp - 1, 2), "(&") << c.name;
            EXPECT_EQ(caption.back(), ')') << c.name;
        }
    }
}

// The item order of each toolbar is the key order of "icon.ini".
TEST(CommandTable, ToolbarsHoldTheirItemsInIconIniOrder) {
    const std::map<std::string_view, std::vector<std::string>> expected{
        {kFileToolbar,
         {"inew", "iopen", "fsep1", "isave", "isaveas", "ilayex", "ilayin", "iopmlex", "iopmlin", "imdex", "fsep2",
          "iexit"}},
        {kMemoToolbar,
         {"imup",    "imdown",    "imleft",     "imright",  "msep1",    "icup",     "icdown",   "icchild", "msep6",
          "ilinkup", "ilinkdown", "ilinkright", "ilinkdel", "msep7",    "inoteadd", "inotedel", "msep2",   "iicon",
          "msep3",   "idel",      "msep4",      "ieditor",  "icaption", "msep5",    "isetting"}},
        {kViewToolbar, {"inotepre", "inotenex", "vseps1", "tvsearch", "tvmemo"}},
    };
    for (const auto& [bar, names] : expected) {
        // A toolbar must hold exactly these names, no more and no fewer.
        EXPECT_EQ(namesOf(childrenOf(bar)), names) << bar;
        for (const std::string& name : names) {
            // Separators are recognised by 'sep' in their name, and that must agree with their
            // kind.
            const bool isSeparator = name.find("sep") != std::string::npos;
            EXPECT_EQ(findCommand(name)->kind == ItemKind::Separator, isSeparator) << name;
        }
    }
}

TEST(CommandTable, MenusAndPopupsInDisplayOrder) {
    const std::map<std::string, std::vector<std::string>> expected{
        {"menu1", {"FileMenu", "MemoMenu", "ViewMenu", "HelpMenu"}},
        {"FileMenu",
         {"NewFile", "Load", "Save", "SaveAs", "CloseFile", "filesep1", "layexpo", "layimpo", "opmlexpo", "opmlimpo",
          "mdexpo", "filesep2", "ExitApp"}},
        {"tabsub", {"notepre", "notenex", "tabsep1", "tabvis", "tabsep2", "tabup", "tabdown", "tableft", "tabright"}},
        {"toolsub", {"vtfile", "vview", "vtmemo", "toolsep1", "toolbarset"}},
        {"HelpMenu", {"TBXItem1", "helpsep1", "version"}},
        {"sub1", {"p_treecopy", "p_treecut", "p_paste", "p_addpaste", "p_addchild"}},
        {"PopupMenu2", {"t_rest", "t_delco", "t_cli"}},
        {"PopupMenu3", {"d_open", "d_alladd", "d_nil", "d_linkadd", "dsep1", "dsub1", "dsub2"}},
        {"dsub1", {"d_addup", "d_adddown", "d_addchild"}},
        {"dsub2", {"d_linkup", "d_linkdown", "d_linkchild"}},
        {"PopupMenu6", {"plabel", "pedit"}},
        {"iconsub", {"ToolPalette"}},
        {"iicon", {"ToolPalette2"}},
        {"Panel10", {"rb1", "rb2", "rb3", "rb4", "rb5", "TBXLabel1"}},
    };
    // Each container must hold exactly the listed children in this order.
    for (const auto& [parent, names] : expected) EXPECT_EQ(namesOf(childrenOf(parent)), names) << parent;
}

struct ItemFacts {
    const char* name;
    const char* parent;
    const char* caption;
    const char* handler;
    int tag;
    bool visible;
    bool enabled;
    bool checkable;
};

// Menu order: the menus from the left, a submenu's items where the submenu
// stands, then the toolbars and the popups.
TEST(CommandTable, MenuOrderWalksTheMenusThenTheOtherContainers) {
    const std::vector<std::string_view> inOrder = {
        "FileMenu", "NewFile",  "Load",     "ExitApp",  // File
        "MemoMenu", "addup",    "linksub",  "linkup",   // Memo, into its submenu
        "linkdel",  "notesub",  "noteadd",  "del",      // and out again
        "settings", "ViewMenu", "toolsub",  "notenex",  "vsearch", "HelpMenu",
        "version",  "inew",     "inotepre", "isetting", "p_cup",  // toolbars, then the tree's popup
    };
    // Each name must sort strictly before the next. The list samples the menus, a submenu's items
    // between their neighbours, the toolbars, and a popup.
    for (std::size_t i = 1; i < inOrder.size(); ++i)
        EXPECT_LT(menuOrder(inOrder[i - 1]), menuOrder(inOrder[i])) << inOrder[i - 1] << " before " << inOrder[i];
    std::set<int> places;
    // Every item gets its own place in menuOrder.
    for (const CommandItem& c : commandItems()) EXPECT_TRUE(places.insert(menuOrder(c.name)).second) << c.name;
    // An unknown name sorts after every real item.
    EXPECT_GT(menuOrder("nosuchitem"), *places.rbegin());
}

// What may run from a key typed in a text field: nothing that changes the
// memos or the notes or acts on the selected memo.
TEST(CommandTable, OnlyCommandsThatLeaveTheMemosRunFromATextField) {
    // runsFromTextField takes a command id, and commandOf maps a handler name to that id.
    for (const char* h : {"SaveClick", "LoadClick", "NewFileClick", "ExitAppClick", "vsearchClick", "vmemoClick",
                          "notepreClick", "msettingClick", "editsClick"})
        EXPECT_TRUE(runsFromTextField(commandOf(h))) << h;
    // The empty name maps to CommandId::none, and none must not run from a text field either.
    for (const char* h : {"addupClick", "adddownClick", "addrightClick", "moveupClick", "delClick", "capsetClick",
                          "noteaddClick", "notedelClick", "linkupClick", "ToolPaletteCellClick", "p_pasteClick", ""})
        EXPECT_FALSE(runsFromTextField(commandOf(h))) << h;
    // Every name it allows is a handler of the table.
    const std::vector<std::string_view> handlers = handlerNames();
    for (const char* h :
         {"NewFileClick",  "LoadClick",     "SaveClick",       "SaveAsClick",  "CloseFileClick", "layexpoClick",
          "layimpoClick",  "opmlexpoClick", "opmlimpoClick",   "mdexpoClick",  "ExitAppClick",   "editsClick",
          "msettingClick", "vtfileClick",   "toolbarsetClick", "notepreClick", "tabvisClick",    "tabupClick",
          "vsearchClick",  "vmemoClick",    "hmodeClick",      "versionClick"})
        EXPECT_NE(std::find(handlers.begin(), handlers.end(), h), handlers.end()) << h;
}

TEST(CommandTable, ItemsCarryTheirCaptionsHandlersAndStates) {
    // Menu, popup, toolbar and drop-menu items for one action share a handler and differ in
    // caption, access key and tag; for example addright, p_cringht and d_addchild all run
    // addrightClick. Items that are not visible, such as CloseFile and prop, still carry their
    // handlers.
    const ItemFacts facts[] = {
        {"NewFile", "FileMenu", "新規作成(&N)", "NewFileClick", 0, true, true, false},
        {"CloseFile", "FileMenu", "閉じる(&C)", "CloseFileClick", 0, false, true, false},
        {"layexpo", "FileMenu", "階層付きテキストで保存(&T)", "layexpoClick", 0, true, true, false},
        {"ilayin", "vtfilet", "階層付きテキストを開く(&I)", "layimpoClick", 0, true, true, false},
        {"opmlimpo", "FileMenu", "OPMLを開く(&L)", "opmlimpoClick", 0, true, true, false},
        {"imdex", "vtfilet", "Markdownで保存(&D)", "mdexpoClick", 0, true, true, false},
        {"iexit", "vtfilet", "終了(&E)", "ExitAppClick", 0, true, true, false},
        {"addright", "MemoMenu", "下の階層に追加(&T)", "addrightClick", 0, true, true, false},
        {"p_cringht", "PopupMenu1", "下の階層に追加(&T)", "addrightClick", 0, true, true, false},
        {"d_addchild", "dsub1", "子に追加(&C)", "addrightClick", 10, true, true, false},
        {"d_nil", "PopupMenu3", "ノートに追加(&N)", "d_nilClick", 10, true, true, false},
        {"p_del", "PopupMenu1", "削除(&E)", "delClick", 0, true, true, false},
        {"p_capset", "PopupMenu1", "キャプション編集(&K)", "capsetClick", 0, true, true, false},
        {"prop", "MemoMenu", "メモの詳細(&P)", "p_propatyClick", 0, false, true, false},
        {"p_propaty", "PopupMenu1", "メモの詳細(&P)", "p_propatyClick", 0, false, true, false},
        {"edits", "MemoMenu", "テキスト編集(&E)", "editsClick", 0, true, true, false},
        {"p_edit", "PopupMenu1", "テキスト編集(&T)", "editsClick", 0, true, true, false},
        {"setout", "MemoMenu", "編集保護を解除(&L)", "setoutClick", 0, true, true, false},
        {"settings", "MemoMenu", "環境設定(&F)", "msettingClick", 0, true, true, false},
        {"isetting", "vtmemot", "環境設定(&C)", "msettingClick", 0, true, true, false},
        {"linkchild", "linksub", "子に追加(&C)", "linkupClick", 23, true, true, false},
        {"ilinkright", "vtmemot", "子にリンクを追加(&B)", "linkupClick", 23, true, true, false},
        {"p_linkdel", "p_linksub", "ファイルリンク解除(&R)", "linkdelClick", 0, true, true, false},
        {"noteadd", "notesub", "ノートを追加(&A)", "noteaddClick", 0, true, true, false},
        {"inotedel", "vtmemot", "ノートを削除(&M)", "notedelClick", 0, true, true, false},
        {"notenex", "tabsub", "次のノートを表示(&N)", "notepreClick", 2, true, true, false},
        {"inotepre", "vviewt", "前のノートを表示", "notepreClick", 1, true, true, false},
        {"tableft", "tabsub", "左(&L)", "tabupClick", 3, true, true, true},
        {"tabvis", "tabsub", "ノートタブを表示(&V)", "tabvisClick", 0, true, true, true},
        {"vview", "toolsub", "表示(&V)", "vtfileClick", 0, true, true, true},
        {"toolbarset", "toolsub", "ツールバーの固定(&S)", "toolbarsetClick", 0, true, true, true},
        {"vsearch", "ViewMenu", "Search Panel(&S)", "vsearchClick", 0, true, true, true},
        {"tvmemo", "vviewt", "Memo Pad", "vmemoClick", 0, true, true, false},
        {"hmode", "ViewMenu", "AutoHide(&A)", "hmodeClick", 0, false, true, true},
        {"TBXItem1", "HelpMenu", "BranchQuill ヘルプ(&H)", "", 0, true, false, false},
        {"version", "HelpMenu", "バージョン情報(&V)", "versionClick", 0, true, true, false},
        {"sub1", "PopupMenu1", "拡張(&P)", "", 0, true, true, false},
        {"p_addchild", "sub1", "子のメモを作成して張り付け(&C)", "p_addchildClick", 0, true, true, false},
        {"t_cli", "PopupMenu2", "ゴミ箱を空にする(&C)", "t_cliClick", 0, true, true, false},
        {"plabel", "PopupMenu6", "ノートタイトルの編集", "", 0, true, true, false},
        {"pedit", "PopupMenu6", "", "peditAcceptText", 0, true, true, false},
        {"rb4", "Panel10", "全てのメモから", "rb3Click", 0, true, false, true},
        {"TBXLabel1", "Panel10", "閉じる　　▼", "TBXLabel1Click", 0, true, true, false},
    };
    for (const ItemFacts& f : facts) {
        const CommandItem* c = findCommand(f.name);
        // ASSERT_NE ends the test at the first unknown name, so a missing item's fields are never
        // read.
        ASSERT_NE(c, nullptr) << f.name;
        EXPECT_STREQ(c->parent, f.parent) << f.name;
        EXPECT_STREQ(c->caption, f.caption) << f.name;
        EXPECT_STREQ(c->handler, f.handler) << f.name;
        EXPECT_EQ(c->tag, f.tag) << f.name;
        EXPECT_EQ(c->visible, f.visible) << f.name;
        EXPECT_EQ(c->enabled, f.enabled) << f.name;
        EXPECT_EQ(c->checkable, f.checkable) << f.name;
    }
    // Hints are checked on three items: two on the memo toolbar and one in the drop menu.
    EXPECT_STREQ(findCommand("icchild")->hint, "子として新規メモを作成します");
    EXPECT_STREQ(findCommand("d_open")->hint, "現在のファイルを閉じて新しいファイルを開きます");
    EXPECT_STREQ(findCommand("iicon")->hint, "アイコンを変更します");
}

// The guard rule itself: which guard refuses in which state.
TEST(CommandGuards, RefuseOnlyInTheStatesTheyName) {
    using G = CommandGuard;
    // Each row says whether a guard refuses in memo view and whether it refuses under edit
    // protection. guardRefuses takes the guard, then the memo-view state, then the edit-protection
    // state.
    struct Row {
        G guard;
        bool byMemoView, byEditProtection;
    } rows[] = {
        {G::none, false, false}, {G::memoView, true, false}, {G::editProtection, false, true}, {G::both, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.guard));
        // With neither state on, no guard refuses.
        EXPECT_FALSE(guardRefuses(r.guard, false, false));
        EXPECT_EQ(guardRefuses(r.guard, true, false), r.byMemoView);
        EXPECT_EQ(guardRefuses(r.guard, false, true), r.byEditProtection);
        // With both states on, a guard refuses if it names either state.
        EXPECT_EQ(guardRefuses(r.guard, true, true), r.byMemoView || r.byEditProtection);
    }
}

// Most commands obey both guards; these are the ones that do not, and a few
// that do, across every area of the window.
TEST(CommandGuards, EachCommandCarriesItsOwnGuard) {
    using G = CommandGuard;
    // Each pair holds a handler name and the guard that handlerGuard must give for the command
    // commandOf finds.
    const std::pair<const char*, G> expected[] = {
        {"SaveClick", G::both},
        {"ExitAppClick", G::both},
        {"delClick", G::both},
        {"capsetClick", G::memoView},
        {"p_propatyClick", G::memoView},
        {"ToolPaletteCellClick", G::editProtection},
        {"noteaddClick", G::memoView},
        {"notedelClick", G::both},
        {"tabupClick", G::memoView},
        {"tabvisClick", G::memoView},
        {"notepreClick", G::none},
        {"peditAcceptText", G::none},
        {"toolbarsetClick", G::memoView},
        {"vtfileClick", G::both},
        {"versionClick", G::none},
        {"p_copyClick", G::none},
        {"p_addchildClick", G::none},
        {"t_restClick", G::none},
        {"d_openClick", G::memoView},
        {"d_alladdClick", G::memoView},
        {"d_nilClick", G::both},
        {"linkupClick", G::both},
        {"searchbClick", G::editProtection},
        {"searchsubClick", G::none},
        {"setoutClick", G::none},
    };
    for (const auto& [handler, guard] : expected) EXPECT_EQ(handlerGuard(commandOf(handler)), guard) << handler;
    // Unknown and empty handler names both map to CommandId::none.
    EXPECT_EQ(commandOf("noSuchClick"), CommandId::none);
    EXPECT_EQ(commandOf(""), CommandId::none);
}

// Ids, rows and names agree: an item's id finds its own row, its command's
// row carries the handler name and the guard the item runs under.
TEST(CommandTable, IdsFindTheirOwnRows) {
    // The table holds exactly kItemCount rows.
    ASSERT_EQ(static_cast<int>(commandItems().size()), kItemCount);
    for (const CommandItem& c : commandItems()) {
        // commandItem(id) must return the very row that carries that id, and findCommand by name
        // must land on the same row.
        EXPECT_EQ(&commandItem(c.id), &c) << c.name;
        EXPECT_EQ(findCommand(c.name), &c) << c.name;
        // The command row of each item carries the item's handler name and guard, so an item's
        // guard always equals its command's guard.
        EXPECT_STREQ(commandRow(c.command).name, c.handler) << c.name;
        EXPECT_EQ(commandRow(c.command).guard, c.guard) << c.name;
        // Every item that has a command can be found again from its handler name.
        if (c.command != CommandId::none) EXPECT_EQ(commandOf(c.handler), c.command) << c.name;
    }
    // Command rows are stored in id order: row i has id i for every i below kCommandCount.
    for (int i = 0; i < kCommandCount; ++i) EXPECT_EQ(static_cast<int>(commandRow(static_cast<CommandId>(i)).id), i);
    EXPECT_EQ(containerName(ContainerId::RenamePopup), kRenamePopup);
    EXPECT_EQ(containerName(ContainerId::SearchOptions), kSearchOptions);
}

TEST(CommandTable, HandlerNamesAreListedOnceEach) {
    // Each handler name is listed once, and the empty name of items without a handler is not
    // listed.
    const std::vector<std::string_view> names = handlerNames();
    const std::set<std::string_view> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    for (const char* h : {"NewFileClick", "linkupClick", "ToolPaletteCellClick", "peditAcceptText", "TBXLabel1Click"})
        EXPECT_TRUE(distinct.count(h)) << h;
    EXPECT_FALSE(distinct.count(""));
}

// Items that share a handler are told apart by their tags.
TEST(CommandTable, SharedHandlersUseTheirTags) {
    // Tags that the items of each shared handler may carry.
    const std::map<std::string, std::set<int>> allowed{
        {"linkupClick", {21, 22, 23}},
        {"notepreClick", {1, 2}},
        {"tabupClick", {1, 2, 3, 4}},
    };
    // A multiset keeps repeats, so the number of items per tag can be counted afterwards.
    std::map<std::string, std::multiset<int>> seen;
    for (const CommandItem& c : commandItems()) {
        const std::string handler = c.handler;
        if (allowed.count(handler)) {
            EXPECT_TRUE(allowed.at(handler).count(c.tag)) << c.name;
            seen[handler].insert(c.tag);
        }
        // The add commands read the dropped file exactly for the drop menu's items.
        if (handler == "addupClick" || handler == "adddownClick" || handler == "addrightClick") {
            // Among the three add handlers, tag 10 marks exactly the items whose names start with
            // 'd_'; for example d_addchild has 10 and addright has 0.
            EXPECT_EQ(c.tag == 10, std::string(c.name).rfind("d_", 0) == 0) << c.name;
        }
        // The link command takes the dropped file for every name beginning with d.
        if (handler == "linkupClick") {
            EXPECT_EQ(c.name[0] == 'd', c.parent == std::string("dsub2")) << c.name;
        }
    }
    // Each link placement exists in the menu, the toolbar, the popup and the drop menu.
    for (int tag : {21, 22, 23}) EXPECT_EQ(seen["linkupClick"].count(tag), 4u) << tag;
    // Four items use tabupClick in all; the set check above already limits their tags to 1–4.
    EXPECT_EQ(seen["tabupClick"].size(), 4u);

    // One radio group holds the four sides, and exactly one side starts checked.
    int checkedSides = 0;
    for (const CommandItem* c : childrenOf("tabsub")) {
        // Only tabsub's items that run tabupClick are counted. checked is a bool, so adding it
        // counts the items that start checked.
        if (std::string(c->handler) == "tabupClick") {
            EXPECT_EQ(c->group, 1) << c->name;
            checkedSides += c->checked;
        }
    }
    EXPECT_EQ(checkedSides, 1);
    EXPECT_TRUE(findCommand("tabup")->checked);
}

TEST(CommandTable, ToolbarImagesAreDistinctAndSkipTheNoneValues) {
    // Images are collected across all three toolbars, so two buttons on different toolbars may not
    // share one either.
    std::set<int> images;
    for (std::string_view bar : {kFileToolbar, kMemoToolbar, kViewToolbar}) {
        for (const CommandItem* c : childrenOf(bar)) {
            const int image = toolbarImageIndex(c->name);
            // A separator has no image and reports -1.
            if (c->kind == ItemKind::Separator) {
                EXPECT_EQ(image, -1) << c->name;
                continue;
            }
            // 0 and 32 are the image values for which catalogue reading gives no toolbar row, so a
            // button may use neither.
            EXPECT_NE(image, 0) << c->name;
            EXPECT_NE(image, 32) << c->name;
            EXPECT_GT(image, 0) << c->name;
            EXPECT_TRUE(images.insert(image).second) << c->name;
        }
    }
    // Items that are not on a toolbar, here a menu item and a palette, also report -1.
    EXPECT_EQ(toolbarImageIndex("NewFile"), -1);
    EXPECT_EQ(toolbarImageIndex("ToolPalette2"), -1);
}

// ------------------------------------------------------------- icon.dat

struct ParsedRecord {
    // The level is the number of leading periods minus one, so one period marks a category at
    // level 0.
    int level;
    std::string name;  // UTF-8
    // fkey and image read -1 when their line is not a decimal number.
    int fkey;
    // menu and tool keep the file's bytes as they are; each names an item of the command table or
    // is empty.
    std::string menu;
    std::string tool;
    int image;
    std::string description;  // UTF-8
};

// Accepts only a non-empty run of ASCII digits, so a sign, a space or '#3' gives nullopt.
std::optional<int> decimal(const std::string& s) {
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isdigit(ch); }))
        return std::nullopt;
    return std::stoi(s);
}

// Reads the file the way the settings dialog does, but strictly: every line
// must be where the six-line form puts it.
std::vector<ParsedRecord> parseIconDat(const std::string& bytes) {
    std::vector<ParsedRecord> records;
    const std::vector<std::string> lines = cp932::splitLines(bytes);
    // A trailing partial record fails this check, and the loop bound then drops it.
    EXPECT_EQ(lines.size() % 6, 0u);
    for (std::size_t r = 0; r + 6 <= lines.size(); r += 6) {
        const std::string& head = lines[r];
        // find_first_not_of gives the number of leading periods. It is 0 for a head without a
        // period and npos for a head of periods only, and both cases are reported and skipped.
        const auto periods = head.find_first_not_of('.');
        EXPECT_GT(periods, 0u) << "record " << r / 6 << " starts without a period";
        EXPECT_NE(periods, std::string::npos) << "record " << r / 6 << " has no name";
        if (periods == 0 || periods == std::string::npos) continue;
        const auto fkey = decimal(lines[r + 1]);
        const auto image = decimal(lines[r + 4]);
        // A number that fails is still kept as -1 so that the remaining fields can be compared.
        EXPECT_TRUE(fkey && image) << "record " << r / 6 << " has a line that is not a number";
        // The level is periods - 1, so '..テキスト編集' with two periods gets level 1. The name and
        // description are converted to UTF-8 to match the catalogue.
        records.push_back({static_cast<int>(periods) - 1, cp932::toUtf8(head.substr(periods)), fkey.value_or(-1),
                           lines[r + 2], lines[r + 3], image.value_or(-1), cp932::toUtf8(lines[r + 5])});
    }
    return records;
}

TEST(IconDat, IsCp932WithCrLfLines) {
    const std::string bytes = buildIconDat();
    ASSERT_FALSE(bytes.empty());
    // The file must end with CRLF. The loop then requires every LF to follow a CR and every CR to
    // precede an LF, so no lone break of either kind occurs.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at " << i;
        }
        if (bytes[i] == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << i;
        }
    }
    // Nothing in it is lost or replaced on the way to CP932.
    for (const CatalogueRecord& r : commandCatalogue()) {
        std::vector<char32_t> unmappable;
        cp932::fromUtf8(r.name + r.description, &unmappable);
        EXPECT_TRUE(unmappable.empty()) << r.name;
    }
    // A Japanese name really is CP932 in the file, not UTF-8.
    EXPECT_NE(bytes.find(cp932::fromUtf8("..テキスト編集\r\n")), std::string::npos);
    EXPECT_EQ(bytes.find("テキスト編集"), std::string::npos);
}

TEST(IconDat, RecordsParseBackToTheCatalogue) {
    const std::vector<ParsedRecord> parsed = parseIconDat(buildIconDat());
    const std::vector<CatalogueRecord> catalogue = commandCatalogue();
    // Each parsed record must equal the catalogue entry at the same index, so the file keeps the
    // catalogue's order and drops nothing.
    ASSERT_EQ(parsed.size(), catalogue.size());
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        EXPECT_EQ(parsed[i].level, catalogue[i].level) << i;
        EXPECT_EQ(parsed[i].name, catalogue[i].name) << i;
        EXPECT_EQ(parsed[i].fkey, catalogue[i].fkey) << i;
        EXPECT_EQ(parsed[i].menu, catalogue[i].menu) << i;
        EXPECT_EQ(parsed[i].tool, catalogue[i].tool) << i;
        EXPECT_EQ(parsed[i].image, catalogue[i].image) << i;
        EXPECT_EQ(parsed[i].description, catalogue[i].description) << i;
    }
    ASSERT_FALSE(parsed.empty());
    EXPECT_EQ(parsed.front().level, 0) << "the first record must open a category";
}

TEST(IconDat, CategoriesAndCommandsAreWellFormed) {
    const std::vector<ParsedRecord> records = parseIconDat(buildIconDat());
    for (const ParsedRecord& r : records) {
        EXPECT_FALSE(r.name.empty());
        EXPECT_FALSE(r.description.empty()) << r.name;
        // A category carries only a name and a description: Fkey 0, no menu, no tool, and image 0.
        if (r.level == 0) {
            EXPECT_EQ(r.fkey, 0) << r.name;
            EXPECT_EQ(r.menu, "") << r.name;
            EXPECT_EQ(r.tool, "") << r.name;
            EXPECT_EQ(r.image, 0) << r.name;
            continue;
        }
        // Commands sit one level under a category, and their Fkey is 0 or 1.
        EXPECT_EQ(r.level, 1) << r.name;
        EXPECT_TRUE(r.fkey == 0 || r.fkey == 1) << r.name;
        if (r.fkey == 1) {
            // Fkey 1 requires a plain Item reached from the menu bar; these are the commands that
            // key.ini may bind.
            EXPECT_TRUE(isMenuItem(r.menu)) << r.name << " names " << r.menu;
            EXPECT_EQ(findCommand(r.menu)->kind, ItemKind::Item) << r.name;
        }
        // Without a button the image must be 0. With a button, the button must sit on a toolbar
        // and the image must be that button's own index.
        if (r.tool.empty()) {
            EXPECT_EQ(r.image, 0) << r.name;
        } else {
            const CommandItem* button = findCommand(r.tool);
            ASSERT_NE(button, nullptr) << r.tool;
            EXPECT_TRUE(isToolbar(button->parent)) << r.tool;
            EXPECT_EQ(r.image, toolbarImageIndex(r.tool)) << r.name;
            // Menu item and button run the same command.
            if (!r.menu.empty() && findCommand(r.menu)->kind == ItemKind::Item) {
                EXPECT_STREQ(findCommand(r.menu)->handler, button->handler) << r.name;
                EXPECT_EQ(findCommand(r.menu)->tag, button->tag) << r.name;
            }
        }
    }
}

TEST(IconDat, NamesTheTextEditCommandAndEveryToolbarButton) {
    const std::vector<ParsedRecord> records = parseIconDat(buildIconDat());
    // Each menu or tool name may belong to one record only. The pointers into records stay valid
    // because the vector is not changed afterwards.
    std::map<std::string, const ParsedRecord*> byMenu, byTool;
    for (const ParsedRecord& r : records) {
        if (!r.menu.empty()) {
            EXPECT_TRUE(byMenu.emplace(r.menu, &r).second) << r.menu;
        }
        if (!r.tool.empty()) {
            EXPECT_TRUE(byTool.emplace(r.tool, &r).second) << r.tool;
        }
    }
    ASSERT_TRUE(byMenu.count("edits"));
    // The edits item must be catalogued under the text edit name with Fkey 1.
    EXPECT_EQ(byMenu["edits"]->name, "テキスト編集");
    EXPECT_EQ(byMenu["edits"]->fkey, 1);
    int namedTextEdit = 0;
    // Exactly one record carries that name.
    for (const ParsedRecord& r : records) namedTextEdit += r.name == "テキスト編集";
    EXPECT_EQ(namedTextEdit, 1);

    // Each of these menu items must have a record.
    for (const char* menu :
         {"NewFile",   "Load",    "Save",     "SaveAs",    "layexpo",  "layimpo", "opmlexpo", "opmlimpo",
          "mdexpo",    "ExitApp", "addup",    "adddown",   "addright", "moveup",  "movedown", "moveleft",
          "moveright", "linkup",  "linkdown", "linkchild", "linkdel",  "noteadd", "notedel",  "del",
          "capset",    "edits",   "settings", "notepre",   "notenex",  "vsearch", "vmemo"})
        EXPECT_TRUE(byMenu.count(menu)) << menu;
    // The toolbar page lists every button, so that each can be shown or hidden.
    for (std::string_view bar : {kFileToolbar, kMemoToolbar, kViewToolbar})
        for (const CommandItem* c : childrenOf(bar))
            if (c->kind != ItemKind::Separator) {
                // Every toolbar button except the separators must have a record naming it as its
                // tool.
                EXPECT_TRUE(byTool.count(c->name)) << c->name;
            }
}

// The key-binding page finds a command's row by the start of its caption,
// ignoring letter case, so no bindable name may begin another.
TEST(IconDat, NoBindableNameStartsAnother) {
    std::vector<std::string> names;
    for (const ParsedRecord& r : parseIconDat(buildIconDat()))
        if (r.level > 0 && r.fkey == 1) {
            std::string lower = r.name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char ch) { return std::tolower(ch); });
            names.push_back(lower);
        }
    for (const std::string& a : names)
        for (const std::string& b : names)
            if (&a != &b) {
                // rfind(a, 0) == 0 means that b begins with a. The self-pair is skipped by
                // address, so two records with the same name also fail.
                EXPECT_NE(b.rfind(a, 0), 0u) << a << " begins " << b;
            }
}

// -------------------------------------------------------------- key.ini

const std::vector<std::string> kKeyNames = {
    "BkSp", "Tab", "Enter", "Esc", "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up",  "Right", "Down", "Ins",
    "Del",  "F1",  "F2",    "F3",  "F4",    "F5",   "F6",   "F7",  "F8",   "F9",   "F10", "F11",   "F12",  "A",
    "B",    "C",   "D",     "E",   "F",     "G",    "H",    "I",   "J",    "K",    "L",   "M",     "N",    "O",
    "P",    "Q",   "R",     "S",   "T",     "U",    "V",    "W",   "X",    "Y",    "Z",
};

struct Shortcut {
    // All three modifiers start off, so a text with no prefix parses as a plain key.
    bool shift = false, ctrl = false, alt = false;
    std::string key;
};

// Parses a shortcut text in the form the key-capture fields write it: the
// prefixes in the order Shift, Ctrl, Alt, then a key name they can produce.
std::optional<Shortcut> parseShortcut(std::string text) {
    Shortcut s;
    auto take = [&](const char* prefix, bool& flag) {
        const std::string p = prefix;
        if (text.rfind(p, 0) == 0) {
            flag = true;
            text.erase(0, p.size());
        }
    };
    // Each prefix is taken at most once and in this fixed order. So 'Shift+Ctrl+F5' parses, but
    // 'Ctrl+Shift+F5' leaves 'Shift+F5', which is not a key name, and fails.
    take("Shift+", s.shift);
    take("Ctrl+", s.ctrl);
    take("Alt+", s.alt);
    // The key must match an entry of kKeyNames exactly, case included.
    if (std::find(kKeyNames.begin(), kKeyNames.end(), text) == kKeyNames.end()) return std::nullopt;
    s.key = text;
    return s;
}

std::vector<std::pair<std::string, std::string>> parseKeyIni(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> entries;
    const std::vector<std::string> lines = cp932::splitLines(bytes);
    // The first line must be the section header. Each later line splits at its first '=' into item
    // and shortcut, and a line without '=' is reported and skipped.
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return entries;
    EXPECT_EQ(lines[0], "[KeyBind]");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto eq = lines[i].find('=');
        EXPECT_NE(eq, std::string::npos) << lines[i];
        if (eq == std::string::npos) continue;
        entries.emplace_back(lines[i].substr(0, eq), lines[i].substr(eq + 1));
    }
    return entries;
}

TEST(DefaultKeyIni, IsOneKeyBindSectionWithCrLfLines) {
    const std::string bytes = defaultKeyIni();
    // The file must start with the header line and end with CRLF. The first LF must come right
    // after the first CR, a check that reaches only the header's own break.
    EXPECT_EQ(bytes.rfind("[KeyBind]\r\n", 0), 0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    const auto entries = parseKeyIni(bytes);
    // The entries must match defaultKeyBindings one for one and in the same order.
    ASSERT_EQ(entries.size(), defaultKeyBindings().size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].first, defaultKeyBindings()[i].item);
        EXPECT_EQ(entries[i].second, defaultKeyBindings()[i].shortcut);
    }
}

TEST(DefaultKeyIni, BindsOnlyCataloguedMenuCommandsWithoutClashes) {
    std::set<std::string> bindable;
    // A command is bindable when its record has a level above 0 and Fkey 1; its menu name is the
    // item that key.ini binds.
    for (const CatalogueRecord& r : commandCatalogue())
        if (r.level > 0 && r.fkey == 1) bindable.insert(r.menu);

    std::set<std::string> items, shortcuts;
    for (const auto& [item, text] : parseKeyIni(defaultKeyIni())) {
        // No item may be bound twice, and no shortcut may be given to two items.
        EXPECT_TRUE(items.insert(item).second) << "bound twice: " << item;
        EXPECT_TRUE(shortcuts.insert(text).second) << "shortcut used twice: " << text;
        // The dialog lists, keeps and rewrites only catalogued commands.
        EXPECT_TRUE(bindable.count(item)) << item;
        EXPECT_TRUE(isMenuItem(item)) << item;
        // Each shortcut must be a text that the key-capture fields could have written.
        EXPECT_TRUE(parseShortcut(text).has_value()) << item << "=" << text;
    }
    // The defaults must cover at least these commands.
    for (const char* expected : {"NewFile", "Load", "Save", "adddown", "addright", "del", "moveup", "movedown",
                                 "moveleft", "moveright", "capset", "edits"})
        EXPECT_TRUE(items.count(expected)) << expected;
}

TEST(DefaultKeyIni, LeavesTheTreeEditBoxesAndMenusTheirKeys) {
    // Keys a focused tree or edit box of the main window needs for itself.
    const std::set<std::string> navigation = {"Up",  "Down", "Left", "Right", "Enter", "Space", "Home",
                                              "End", "PgUp", "PgDn", "Tab",   "Esc",   "BkSp",  "Del"};
    const std::set<std::string> editing = {"Ctrl+C",   "Ctrl+X",    "Ctrl+V",    "Ctrl+A",   "Ctrl+Z",
                                           "Ctrl+Ins", "Shift+Ins", "Shift+Del", "Ctrl+Tab", "Shift+Ctrl+Tab",
                                           "Alt+F4",   "F10",       "F1"};
    // Alt with a letter opens the menu of that access key.
    std::set<char> menuKeys;
    // Each top menu caption holds '(&X)', and the character after '(&' is that menu's access key.
    for (const CommandItem* top : childrenOf(kMenuBar)) {
        const std::string caption = top->caption;
        menuKeys.insert(caption[caption.find("(&") + 2]);
    }
    for (const KeyBinding& b : defaultKeyBindings()) {
        const auto s = parseShortcut(b.shortcut);
        ASSERT_TRUE(s.has_value()) << b.shortcut;
        const bool plain = !s->shift && !s->ctrl && !s->alt;
        // A plain key must not be one of the keys the tree or the edit boxes use for themselves.
        if (plain) {
            EXPECT_FALSE(navigation.count(s->key)) << b.item << "=" << b.shortcut;
        }
        // The only one-character key names are the letters A to Z, so this check rejects a bare
        // letter.
        if (plain && s->key.size() == 1) ADD_FAILURE() << "plain letter: " << b.shortcut;
        // Each listed editing or window combination stays with the focused control.
        EXPECT_FALSE(editing.count(b.shortcut)) << b.item << "=" << b.shortcut;
        // Alt with a letter alone clashes with any top menu whose access key is that letter.
        if (s->alt && !s->ctrl && !s->shift && s->key.size() == 1) {
            EXPECT_FALSE(menuKeys.count(s->key[0])) << b.item << "=" << b.shortcut;
        }
    }
}

// The text edit command's key becomes a system-wide hot key; the key-binding
// page gives it only a plain function key, and the default must be one the
// page could have produced.
TEST(DefaultKeyIni, TextEditTakesAPlainFunctionKey) {
    std::optional<std::string> editsKey;
    // Finds the shortcut bound to the edits item; there is at most one, as the key.ini tests
    // require.
    for (const KeyBinding& b : defaultKeyBindings())
        if (std::string(b.item) == "edits") editsKey = b.shortcut;
    ASSERT_TRUE(editsKey.has_value());
    const auto s = parseShortcut(*editsKey);
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(s->shift || s->ctrl || s->alt);
    // Among the key names, those of two or more characters that start with F are F1 to F12, so the
    // rest parses as a number from 1 to 12.
    ASSERT_GE(s->key.size(), 2u);
    EXPECT_EQ(s->key[0], 'F');
    const int n = std::stoi(s->key.substr(1));
    EXPECT_TRUE(n >= 1 && n <= 12) << *editsKey;
    EXPECT_NE(n, 1) << "F1 is help";
    EXPECT_NE(n, 10) << "F10 opens the menu bar";
}

}  // namespace
