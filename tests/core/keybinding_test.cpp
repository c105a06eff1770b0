/*
 * Checks the key binding settings: reading bindings from the key binding section of an IniFile,
 * building the binding list rows from the menu catalogue, and finding rows by caption prefix. It
 * also checks adding or changing a row, working out which menu item runs a key shared by several
 * bindings, and writing the rows back. Captions are Cp932 bytes made with sj, so prefix matching
 * and messages are checked on double-byte text.
 */
#include "settings/keybinding.h"

#include <gtest/gtest.h>

#include <map>

#include "model/cp932.h"

namespace bq::keybinding {
namespace {

// Converts a UTF-8 literal to Cp932, the form in which the code under test holds captions and
// messages.
std::string sj(const char* utf8) { return cp932::fromUtf8(utf8); }

TEST(KeyIni, BindingsComeInFileOrderAndUnparsedTextsGiveNone) {
    const IniFile ini = IniFile::parse(
        "[Other]\r\nSave=Ctrl+Q\r\n[keybind]\r\nnotenex=ctrl+pgdn\r\nSave=^S\r\nLoad=Ctrl+\r\nSave=Ctrl+W\r\n"
        "del=BkSp\r\nvmemo=\r\n");
    const std::vector<std::pair<std::string, ShortCut>> expected{
        {"notenex", scCtrl | vk::Next},
        {"Save", scCtrl | 'S'},
        {"Load", 0},
        {"Save", scCtrl | 'S'},  // a name given twice reads its first line
        {"del", vk::Back},
        {"vmemo", 0},
    };
    EXPECT_EQ(bindingsOf(ini), expected);
    EXPECT_TRUE(bindingsOf(IniFile::parse("[Other]\r\na=F1\r\n")).empty());
}

std::vector<catalogue::ChooserItem> chooser() {
    // Level 0 is a menu heading and level 1 is its item; Fkey 0 marks an item that cannot take a
    // key, and Fmenu names the command.
    auto item = [](const char* name, int level, int fkey, const char* menu, int image) {
        catalogue::ChooserItem c;
        c.name = sj(name);
        c.level = level;
        c.imageIndex = image;
        c.data.Fkey = fkey;
        c.data.Fmenu = menu;
        return c;
    };
    return {item("ファイル", 0, 0, "", -1), item("新規作成", 1, 1, "NewFile", 1), item("開く", 1, 1, "Load", 2),
            item("保存", 1, 1, "Save", 3),  item("隠し", 1, 0, "Hidden", 4),      item("終了", 1, 1, "ExitApp", 5)};
}

TEST(BindingList, RebuiltFromBindableCommandsThatHaveAKey) {
    const std::map<std::string, ShortCut> keys{
        {"NewFile", scCtrl | 'N'}, {"Save", scCtrl | 'S'}, {"Hidden", scCtrl | 'H'}, {"ExitApp", scCtrl | 7}};
    const auto rows = rebuild(chooser(), [&](std::string_view menu) {
        auto it = keys.find(std::string(menu));
        return it == keys.end() ? ShortCut(0) : it->second;
    });
    // Load has no key, Hidden is not bindable, Exit's key has no text.
    const std::vector<Row> expected{{sj("新規作成"), "Ctrl+N", "NewFile", 1}, {sj("保存"), "Ctrl+S", "Save", 3}};
    EXPECT_EQ(rows, expected);
}

TEST(BindingList, RowIsFoundByTheStartOfItsCaption) {
    const std::vector<Row> rows{{"Search Pad", "Ctrl+F", "vsearch", 0},
                                {sj("ア"), "F3", "a", 0},  // 0x83 0x41: its second byte is an 'A'
                                {"Memo Pad", "Ctrl+M", "vmemo", 0}};
    EXPECT_EQ(findRowStartingWith(rows, "search"), 0);
    EXPECT_EQ(findRowStartingWith(rows, "MEMO P"), 2);
    EXPECT_EQ(findRowStartingWith(rows, sj("ア")), 1);
    EXPECT_EQ(findRowStartingWith(rows, sj("ヂ")), -1);  // 0x83 0x61 differs only in that byte's case
    EXPECT_EQ(findRowStartingWith(rows, "Pad"), -1);
    EXPECT_EQ(findRowStartingWith({}, "x"), -1);
}

TEST(BindingList, AddOrChangeStopsAtTheFirstRowMeetingEitherTest) {
    // Each case starts from these three rows and then looks for the first row whose command or key
    // matches the new entry.
    const std::vector<Row> start{
        {"New", "Ctrl+N", "NewFile", 1}, {"Open", "Ctrl+O", "Load", 2}, {"Exit", "Ctrl+Q", "ExitApp", 5}};
    const struct {
        const char* name;
        bool noCommand;
        const char* caption;
        const char* menu;
        const char* key;
        AddOutcome::Kind kind;
        int row;
        const char* usedBy;
    } cases[] = {
        {"own row takes the key", false, "Open", "Load", "Ctrl+L", AddOutcome::Changed, 1, ""},
        {"own row first: a later row's key goes unnoticed", false, "New", "NewFile", "Ctrl+Q", AddOutcome::Changed, 0,
         ""},
        {"earlier row's key", false, "Exit", "ExitApp", "Ctrl+N", AddOutcome::Conflict, 0, "New"},
        {"key of a row before the own one", false, "Exit", "ExitApp", "Ctrl+O", AddOutcome::Conflict, 1, "Open"},
        {"new command, used key", false, "Save", "Save", "Ctrl+Q", AddOutcome::Conflict, 2, "Exit"},
        {"new command, free key", false, "Save", "Save", "Ctrl+S", AddOutcome::Appended, 3, ""},
        {"no command chosen", true, "", "", "Ctrl+S", AddOutcome::Nothing, -1, ""},
        {"no key", false, "Save", "Save", "", AddOutcome::Nothing, -1, ""},
        {"exact comparison", false, "Save", "Save", "ctrl+n", AddOutcome::Appended, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Row> rows = start;
        // 7 is the image index given to a row when it is appended.
        const AddOutcome out = addOrChange(rows, c.noCommand, c.caption, c.menu, c.key, 7);
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.row, c.row);
        EXPECT_EQ(out.usedBy, c.usedBy);
        std::vector<Row> expected = start;
        if (c.kind == AddOutcome::Changed) expected[static_cast<std::size_t>(c.row)].keyText = c.key;
        if (c.kind == AddOutcome::Appended) expected.push_back({c.caption, c.key, c.menu, 7});
        EXPECT_EQ(rows, expected);
    }
    EXPECT_EQ(keyUsedMessage(sj("上書き保存")), sj("”上書き保存”で使用されているキーです"));
}

// One key, one command: the item first in the menus runs a key that several
// bindings give, whatever their order; the menu bar keeps its access keys.
TEST(KeyWinners, TheFirstItemInTheMenusRunsASharedKey) {
    // For each binding, keyWinners gives the command that runs its key instead, or "" when that
    // binding itself runs. An Alt key of a menu bar access key gives the menu's name.
    const ShortCut ctrlO = TextToShortCut("Ctrl+O"), f3 = TextToShortCut("F3"), altF = TextToShortCut("Alt+F");
    using S = std::vector<std::string>;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, ShortCut>> bindings;
        S winners;
    } cases[] = {
        {"no clash", {{"NewFile", TextToShortCut("Ctrl+N")}, {"Load", ctrlO}}, {"", ""}},
        {"New above Open", {{"NewFile", ctrlO}, {"Load", ctrlO}}, {"", "NewFile"}},
        {"order of the list does not count", {{"Load", ctrlO}, {"NewFile", ctrlO}}, {"NewFile", ""}},
        {"three on one key", {{"vsearch", f3}, {"notenex", f3}, {"addup", f3}}, {"addup", "addup", ""}},
        {"a submenu's item before the next menu", {{"vsearch", f3}, {"linkdel", f3}}, {"linkdel", ""}},
        {"no key clashes with nothing", {{"NewFile", 0}, {"Load", 0}}, {"", ""}},
        {"one item twice: the first line", {{"Save", ctrlO}, {"Save", ctrlO}}, {"", "Save"}},
        {"Alt+F opens the file menu", {{"vmemo", altF}, {"del", TextToShortCut("Alt+M")}}, {"FileMenu", "MemoMenu"}},
        {"Alt with other letters is free", {{"vmemo", TextToShortCut("Alt+Q")}}, {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(keyWinners(c.bindings), c.winners) << c.name;
    EXPECT_EQ(menuBarKeys().size(), 4u);

    // The list says it in the key column of the row that does not run.
    const std::vector<Row> rows{{sj("開く"), "Ctrl+O", "Load", 2},
                                {sj("新規作成"), "Ctrl+O", "NewFile", 1},
                                {sj("Memo Pad"), "Alt+V", "vmemo", 3}};
    // shadowingNames gives, per row, the caption of the item that takes its key, or "" if none;
    // Alt+V goes to the 表示 menu.
    EXPECT_EQ(shadowingNames(rows), (S{sj("新規作成"), "", sj("表示")}));
    EXPECT_EQ(shadowedKeyText(rows[0], sj("新規作成")), sj("Ctrl+O（「新規作成」が優先）"));
}

TEST(BindingList, WritingReplacesTheSectionInListOrder) {
    IniFile ini = IniFile::parse("[KeyBind]\r\nSave=Ctrl+S\r\nold=F1\r\n[Other]\r\nkeep=1\r\n");
    writeRows(ini, {{"", "Ctrl+Q", "ExitApp", 0}, {"", "Ctrl+S", "Save", 0}});
    // The old section is dropped, with its unlisted "old" key, and written again at the end in row
    // order.
    EXPECT_EQ(ini.toText(), "[Other]\r\nkeep=1\r\n[KeyBind]\r\nExitApp=Ctrl+Q\r\nSave=Ctrl+S\r\n");
    writeRows(ini, {});
    EXPECT_FALSE(ini.keys("KeyBind").size());
}

}  // namespace
}  // namespace bq::keybinding
