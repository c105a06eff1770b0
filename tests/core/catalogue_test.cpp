/*
 * Tests readCommandCatalogue, which turns six-line records into the chooser tree and the toolbar
 * rows and collects problems with their line numbers. record builds one record. shape and rows
 * flatten the results into strings, so each case compares in one line. The catalogue shipped
 * through buildIconDat is read back and compared with commandCatalogue, and reading an absent file
 * must give an error and empty lists.
 */
#include "settings/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/cp932.h"
#include "model/document.h"
#include "window/commandtable.h"

namespace bq::catalogue {
namespace {

// One six-line record; `head` is the first line as it stands.
std::string record(std::string_view head, std::string_view fkey = "1", std::string_view image = "0",
                   std::string_view menu = "m") {
    // The lines go in the order name, Fkey, menu, tool, image, hint, each ended by CRLF, and the
    // tool line is 't' in every record built here.
    std::string s;
    for (std::string_view line : {head, fkey, menu, std::string_view("t"), image, std::string_view("hint")})
        (s += line) += "\r\n";
    return s;
}

// The chooser as "A(x(y),z),B".
std::string shape(const std::vector<ChooserItem>& items) {
    // Opens one parenthesis when the level rises, closes one for each level it falls, and puts a
    // comma between siblings. For levels 0, 1, 2, 1, 0 named A, x, y, z, B this gives
    // 'A(x(y),z),B'. It also checks that each item's parent index points at an item one level up.
    std::string s;
    int level = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ChooserItem& item = items[i];
        if (i > 0 && item.level > level) s += "(";
        for (; level > item.level; --level) s += ")";
        if (i > 0 && item.level == level && s.back() != '(') s += ",";
        level = item.level;
        s += cp932::toUtf8(item.name);
        if (item.level > 0) {
            EXPECT_EQ(items[static_cast<std::size_t>(item.parent)].level, item.level - 1);
        }
    }
    for (; level > 0; --level) s += ")";
    return s;
}

std::vector<std::string> rows(const std::vector<ToolbarRow>& toolbar) {
    std::vector<std::string> out;
    // Each row reads name/category/image, with the name and category converted back from CP932.
    for (const ToolbarRow& r : toolbar)
        out.push_back(cp932::toUtf8(r.name) + "/" + cp932::toUtf8(r.category) + "/" + std::to_string(r.image));
    return out;
}

TEST(CatalogueTest, RecordsAreReadByTheLevelRules) {
    const struct {
        const char* name;
        std::string text;
        const char* chooser;
        std::vector<std::string> toolbar;
        std::vector<int> problemLines;
    } cases[] = {
        {"levels",
         record(".A", "0") + record("..x") + record("...y") + record("..z") + record(".B", "0") + record("..w"),
         "A(x(y),z),B(w)",
         {},
         {}},
        {"Fkey 0 keeps a command off the chooser, not off the toolbar",
         record(".A", "0") + record("..x", "0", "5") + record("..y"),
         "A(y)",
         {"x/A/5"},
         {}},
        {"a category's first command left out",
         record(".A", "0") + record("..x") + record(".B", "0") + record("..p", "0", "6") + record("..q"),
         "A(x),B(q)",
         {"p/B/6"},
         {}},
        {"a deeper command left out",
         record(".A", "0") + record("..x") + record("...y", "0") + record("...z"),
         "A(x(z))",
         {},
         {}},
        {"a deeper jump goes one level down", record(".A", "0") + record("....x"), "A(x)", {}, {}},
        {"a command before any category",
         record("..x", "1", "3") + record(".A", "0", "0") + record("..y", "1", "4"),
         "x,A(y)",
         {"x/ファイル/3", "y/A/4"},
         {}},
        {"images 0 and 32 give no toolbar row",
         record(".A", "0") + record("..x", "1", "0") + record("..y", "1", "32") + record("..z", "1", "7"),
         "A(x,y,z)",
         {"z/A/7"},
         {}},
        {"spaces around the first line", record("  .A ", "0") + record(" ..x", "1", "2"), "A(x)", {"x/A/2"}, {}},
        {"an empty first line skips its record", record(".A", "0") + record(" ") + record("..x"), "A(x)", {}, {}},
        {"a line without a period stops the reading",
         record(".A", "0") + record("..x", "1", "5") + record("x") + record(".B", "0"),
         "A(x)",
         {},
         {13}},
        {"not a number",
         record(".A", "0") + record("..x", "one") + record("..y", "1", "#3") + record("..z"),
         "A(z)",
         {},
         {8, 17}},
        {"a record short of six lines", record(".A", "0") + ".x\r\n1\r\n", "A", {}, {7}},
    };
    for (const auto& c : cases) {
        const CommandCatalogue cat = readCommandCatalogue(sj(c.text));
        EXPECT_EQ(shape(cat.chooser), c.chooser) << c.name;
        EXPECT_EQ(rows(cat.toolbar), c.toolbar) << c.name;
        std::vector<int> lines;
        for (const Problem& p : cat.problems) lines.push_back(p.line);
        EXPECT_EQ(lines, c.problemLines) << c.name;
        // Problems alone never set error, so a catalogue with problems is still read.
        EXPECT_TRUE(cat.error.empty()) << c.name;
    }
}

TEST(CatalogueTest, ItemsCarryTheirRecord) {
    // A category followed by two commands: x has the menu item 'NewFile' and y has none.
    const CommandCatalogue cat = readCommandCatalogue(record(".A", "0", "0", "") + record("..x", "1", "9", "NewFile") +
                                                      record("..y", "1", "4", ""));
    ASSERT_EQ(cat.chooser.size(), 3u);
    const ChooserItem& x = cat.chooser[1];
    EXPECT_EQ(x.parent, 0);
    EXPECT_EQ(x.data.Fmenu, "NewFile");
    EXPECT_EQ(x.data.Ftool, "t");
    EXPECT_EQ(x.data.Fkey, 1);
    // No line of the record holds a hot key, and FHotKey reads 0.
    EXPECT_EQ(x.data.FHotKey, 0);
    EXPECT_EQ(x.data.Fhint, "hint");
    EXPECT_EQ(x.imageIndex, 9);
    // selectedIndex is the record's image, whether or not the item has a menu.
    EXPECT_EQ(x.selectedIndex, 9);
    // Without a menu item the item shows no picture until it is selected.
    EXPECT_EQ(cat.chooser[2].imageIndex, -1);
    EXPECT_EQ(cat.chooser[2].selectedIndex, 4);
}

TEST(CatalogueTest, TheShippedCatalogueReadsBackAsWritten) {
    const CommandCatalogue cat = readCommandCatalogue(buildIconDat());
    EXPECT_TRUE(cat.ok());
    std::vector<std::string> chooser, toolbar;
    std::string category = "ファイル";
    // Rebuilds what the reader should produce. Categories, and commands whose Fkey is not 0, go to
    // the chooser. Images other than 0 and 32 go to the toolbar under the latest category, which
    // starts as ファイル, as the reader does for commands before any category.
    for (const CatalogueRecord& r : commandCatalogue()) {
        const std::string fields =
            r.name + "|" + r.menu + "|" + r.tool + "|" + r.description + "|" + std::to_string(r.image);
        if (r.level == 0) category = r.name;
        if (r.level == 0 || r.fkey != 0)
            chooser.push_back(std::to_string(r.level) + ":" + std::to_string(r.fkey) + ":" + fields);
        if (r.image != 0 && r.image != 32) toolbar.push_back(category + ":" + fields);
    }
    std::vector<std::string> readChooser, readToolbar;
    for (const ChooserItem& i : cat.chooser)
        readChooser.push_back(std::to_string(i.level) + ":" + std::to_string(i.data.Fkey) + ":" +
                              cp932::toUtf8(i.name) + "|" + i.data.Fmenu + "|" + i.data.Ftool + "|" +
                              cp932::toUtf8(i.data.Fhint) + "|" + std::to_string(i.selectedIndex));
    for (const ToolbarRow& r : cat.toolbar)
        readToolbar.push_back(cp932::toUtf8(r.category) + ":" + cp932::toUtf8(r.name) + "|" + r.menu + "|" + r.tool +
                              "|" + cp932::toUtf8(r.hint) + "|" + std::to_string(r.image));
    EXPECT_EQ(readChooser, chooser);
    EXPECT_EQ(readToolbar, toolbar);
}

TEST(CatalogueTest, AMissingCatalogueIsAnError) {
    // TempDir plus a name that is never created gives a path that does not exist.
    const CommandCatalogue cat = readCommandCatalogueFile(::testing::TempDir() + "no_such_icon.dat");
    EXPECT_FALSE(cat.ok());
    EXPECT_FALSE(cat.error.empty());
    // The error detail must name the file.
    EXPECT_NE(cat.detail.find("no_such_icon.dat"), std::string::npos);
    EXPECT_TRUE(cat.chooser.empty());
    EXPECT_TRUE(cat.toolbar.empty());
}

}  // namespace
}  // namespace bq::catalogue
