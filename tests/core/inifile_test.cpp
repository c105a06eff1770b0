/*
 * Tests IniFile, an ini text model that keeps section and key order and writes CRLF text back.
 * Lookups fold only ASCII letter case, the first of two duplicate keys counts, and the integer and
 * boolean readers accept decimal and hexadecimal forms with fallbacks. The file tests then load
 * and save through a temporary folder. The icon.ini tests map a toolbar visibility record to the
 * [toolbar] and [icon] sections and back, leaving the rest of an existing file in place.
 */
#include "model/inifile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/fileio.h"
#include "model/iconini.h"

namespace bq {
namespace {

// A folder local to these tests; it does not depend on the memo tree helpers.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "ini_XXXXXX";
        // mkdtemp replaces the X's with a unique name and creates the folder. If that fails, path_
        // stays empty, operator/ returns the bare name, and the destructor removes nothing.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
    }
    ~TempFolder() {
        // Removes the folder and everything in it through the shell when the object goes out of
        // scope.
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

private:
    std::string path_;
};

// ------------------------------------------------------------------ IniFile

TEST(IniFileTest, ParseKeepsOrderAndWritesItBack) {
    // Text already in the writer's form, with unsorted sections, CRLF line ends and an empty
    // value, comes back byte for byte.
    const std::string text = "[zeta]\r\nb=2\r\na=1\r\n[alpha]\r\nz=last\r\ny=\r\n";
    const IniFile ini = IniFile::parse(text);
    ASSERT_EQ(ini.sections().size(), 2u);
    EXPECT_EQ(ini.sections()[0].name, "zeta");
    EXPECT_EQ(ini.keys("zeta"), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(ini.keys("alpha"), (std::vector<std::string>{"z", "y"}));
    EXPECT_EQ(ini.get("alpha", "y"), "");
    EXPECT_EQ(ini.toText(), text);
}

TEST(IniFileTest, ParseToleratesUntidyText) {
    // LF and CR line ends, blanks around names and values, comments, a line
    // without '=', keys before any section, a section named twice in
    // another case.
    const std::string text =
        "orphan=1\n; comment\n  [ Keys ]  \nfirst = one two \rnoequals\n\t "
        "second\t=\t2\r\n\r\n[other]\nx=1\n[KEYS]\nthird=3=3";
    // The key before any section is dropped, as are the comment, the line without '=' and the
    // blank line. Names and values are trimmed, and a value splits only at the first '=', so third
    // is "3=3". "[KEYS]" merges into the first spelling "[Keys]", which is the one written back.
    const IniFile ini = IniFile::parse(text);
    EXPECT_EQ(ini.keys("keys"), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(ini.get("Keys", "first"), "one two");
    EXPECT_EQ(ini.get("keys", "third"), "3=3");
    EXPECT_EQ(ini.get("keys", "orphan"), std::nullopt);
    EXPECT_EQ(ini.toText(), "[Keys]\r\nfirst=one two\r\nsecond=2\r\nthird=3=3\r\n[other]\r\nx=1\r\n");
}

TEST(IniFileTest, SetChangesInPlaceOrAppends) {
    IniFile ini = IniFile::parse("[a]\r\nk1=1\r\nk2=2\r\n[b]\r\nq=0\r\n");
    // Lookup ignores case in both the section and the key, but the stored spelling "k1" is kept.
    ini.set("A", "K1", "one");          // existing: stays where it is, keeps its spelling
    ini.set("a", "k3", "3");            // new key: end of its section
    // Booleans are written as 0 or 1.
    ini.writeBool("c", "flag", false);  // new section: end of the file
    ini.writeInteger("b", "n", -7);
    EXPECT_EQ(ini.toText(), "[a]\r\nk1=one\r\nk2=2\r\nk3=3\r\n[b]\r\nq=0\r\nn=-7\r\n[c]\r\nflag=0\r\n");

    // Erasing ignores case and reports whether anything was removed, so erasing the same key again
    // returns false.
    EXPECT_TRUE(ini.eraseKey("a", "K2"));
    EXPECT_FALSE(ini.eraseKey("a", "k2"));
    EXPECT_TRUE(ini.eraseSection("B"));
    EXPECT_FALSE(ini.hasSection("b"));
    EXPECT_EQ(ini.toText(), "[a]\r\nk1=one\r\nk3=3\r\n[c]\r\nflag=0\r\n");
}

TEST(IniFileTest, DuplicateKeysFirstOneCounts) {
    // get returns the first duplicate, set changes only that one, and the second survives into the
    // written text.
    IniFile ini = IniFile::parse("[s]\nk=first\nk=second\n");
    EXPECT_EQ(ini.get("s", "k"), "first");
    ini.set("s", "k", "new");
    EXPECT_EQ(ini.toText(), "[s]\r\nk=new\r\nk=second\r\n");
}

// Only ASCII letters fold: the second byte of a double-byte character may
// look like an ASCII letter (0x83 0x41 and 0x83 0x61 are two different
// katakana), and different characters must stay different keys.
TEST(IniFileTest, CaseFoldingLeavesDoubleByteCharactersAlone) {
    IniFile ini;
    ini.set("s", "\x83\x41", "upper");
    ini.set("s", "\x83\x61", "other");
    EXPECT_EQ(ini.keys("s").size(), 2u);
    EXPECT_EQ(ini.get("s", "\x83\x41"), "upper");
    EXPECT_EQ(ini.get("s", "\x83\x61"), "other");
    ini.set("s", "\x83\x41Key", "mixed");
    // Folding the ASCII letters after the double-byte character still matches, so "\x83\x41Key"
    // and "\x83\x41KEY" are one key.
    EXPECT_EQ(ini.get("S", "\x83\x41KEY"), "mixed");
}

// Large files are looked up through indexes; they must answer exactly as a
// search of a small file does: first duplicate, letter case, double-byte
// names, a section named again, keys erased and added back.
TEST(IniFileTest, ManyKeysAndSectionsBehaveAsFewDo) {
    // Section big holds 40 keys, then a duplicate of Key7 and two double-byte keys. The repeated
    // [BIG] adds "late", making 44 entries, and [S4999] gives s4999 a second k. There are 5001
    // sections in all, because the repeated names merge.
    std::string text = "[big]\r\n";
    for (int i = 0; i < 40; ++i) text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    text += "key7=duplicate\r\n\x83\x41=upper\r\n\x83\x61=other\r\n";
    for (int i = 0; i < 5000; ++i) text += "[s" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    text += "[BIG]\r\nlate=1\r\n[S4999]\r\nk=again\r\n";
    IniFile ini = IniFile::parse(text);
    EXPECT_EQ(ini.sections().size(), 5001u);
    EXPECT_EQ(ini.get("Big", "KEY7"), "7");
    EXPECT_EQ(ini.get("big", "late"), "1");
    EXPECT_EQ(ini.get("big", "\x83\x41"), "upper");
    EXPECT_EQ(ini.get("big", "\x83\x61"), "other");
    EXPECT_EQ(ini.get("s4999", "k"), "4999");
    EXPECT_EQ(ini.keys("s4999").size(), 2u);
    EXPECT_EQ(ini.get("s5000", "k"), std::nullopt);

    // set changes the first Key7 in place, so the entry count stays at 44.
    ini.set("BIG", "key7", "seven");
    EXPECT_EQ(ini.get("big", "Key7"), "seven");
    EXPECT_EQ(ini.keys("big").size(), 44u);
    // Erasing a key removes every duplicate of it, here both Key7 and key7, and the neighbouring
    // key8 is unaffected.
    EXPECT_TRUE(ini.eraseKey("big", "KEY7"));  // both entries
    EXPECT_EQ(ini.get("big", "key7"), std::nullopt);
    EXPECT_EQ(ini.get("big", "key8"), "8");
    EXPECT_TRUE(ini.eraseSection("s0"));
    EXPECT_EQ(ini.get("s1", "k"), "1");
    EXPECT_EQ(ini.get("s0", "k"), std::nullopt);
    // A key added again after being erased goes to the end of its section.
    ini.set("big", "key7", "back");
    EXPECT_EQ(ini.keys("big").back(), "key7");
    // Writing, parsing and writing again gives the same text, so the indexes and the ordered lists
    // agree after all these edits.
    EXPECT_EQ(IniFile::parse(ini.toText()).toText(), ini.toText());
}

// Blanks are trimmed, a leading sign is accepted, and hexadecimal may start with $ or 0x.
// Hexadecimal wraps at 32 bits, so $FFFFFFFF is -1, while a decimal outside the int32 range is
// refused. Empty text, a lone sign, "0x" alone, fractions and trailing letters are refused too.
TEST(IniFileTest, IntegersAndBooleans) {
    const struct {
        std::string_view text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"0", 0},
        {"1", 1},
        {"-1", -1},
        {" 42 ", 42},
        {"+5", 5},
        {"$1F", 31},
        {"0x10", 16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"yes", std::nullopt},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIniInteger(c.text), c.value);
        IniFile ini;
        ini.set("s", "k", c.text);
        // Text that is not an integer returns the fallback, 99 here.
        EXPECT_EQ(ini.readInteger("s", "k", 99), c.value.value_or(99));
        // not an integer: the fallback; any integer but 0: true
        EXPECT_EQ(ini.readBool("s", "k", true), c.value.value_or(1) != 0);
        EXPECT_EQ(ini.readBool("s", "k", false), c.value.value_or(0) != 0);
    }
    const IniFile empty;
    // A key that is missing returns the fallback as well.
    EXPECT_TRUE(empty.readBool("s", "missing", true));
    EXPECT_EQ(empty.readString("s", "missing", "fb"), "fb");
}

TEST(IniFileTest, LoadAndSave) {
    TempFolder dir;
    // A missing file is not an error: ok is true, found is false and the IniFile is empty.
    const auto missing = loadIniFile(dir / "none.ini");
    EXPECT_TRUE(missing.ok);
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.ini.sections().empty());

    IniFile ini;
    ini.set("toolbar", "vtfilet", "1");
    ASSERT_TRUE(saveIniFile(dir / "a.ini", ini).ok);
    // The saved bytes are exactly toText() of the model.
    EXPECT_EQ(readWholeFile(dir / "a.ini").bytes, "[toolbar]\r\nvtfilet=1\r\n");
    const auto loaded = loadIniFile(dir / "a.ini");
    EXPECT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.found);
    EXPECT_EQ(loaded.ini.get("toolbar", "vtfilet"), "1");

    // dir / "" names the folder itself, and loading it fails with a non-empty error.
    const auto folder = loadIniFile(dir / "");
    EXPECT_FALSE(folder.ok);
    EXPECT_FALSE(folder.error.empty());
}

// ------------------------------------------------------------------ icon.ini

TEST(IconIniTest, ItemNamesInToolbarOrder) {
    // Fixed positions in the toolbar item list, then a check that no name appears twice: after
    // sorting, adjacent_find finds no equal neighbours.
    EXPECT_EQ(kToolbarItems.front(), "inew");
    EXPECT_EQ(kToolbarItems[11], "iexit");
    EXPECT_EQ(kToolbarItems[12], "imup");
    EXPECT_EQ(kToolbarItems[36], "isetting");
    EXPECT_EQ(kToolbarItems[37], "inotepre");
    EXPECT_EQ(kToolbarItems.back(), "tvmemo");
    std::vector<std::string_view> sorted(kToolbarItems.begin(), kToolbarItems.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(IconIniTest, WriteToAnEmptyFile) {
    IconVisibility v = allIconsVisible();
    v.viewMenuItem = false;
    v.items["fsep1"] = false;
    v.items["tvmemo"] = false;
    IniFile ini;
    // Into an empty IniFile this writes [toolbar] with vtfilet, vview and vtmemot, then [icon]
    // with every item in kToolbarItems order, 1 for visible and 0 for hidden.
    writeIconIni(ini, v);

    std::string expected = "[toolbar]\r\nvtfilet=1\r\nvview=0\r\nvtmemot=1\r\n[icon]\r\n";
    for (std::string_view name : kToolbarItems)
        expected += std::string(name) + "=" + (name == "fsep1" || name == "tvmemo" ? "0" : "1") + "\r\n";
    EXPECT_EQ(ini.toText(), expected);
    EXPECT_EQ(readIconIni(ini), v);
}

TEST(IconIniTest, MissingOrOddValuesReadAsVisible) {
    // Only the integer 0 hides an entry; 2, -1, an empty value, a non-integer or a missing key all
    // read as visible.
    const IniFile ini = IniFile::parse(
        "[toolbar]\nvtfilet=0\nvview=abc\n[icon]\ninew=0\niopen=2\nisave=-1\nisaveas=\nilayex=off\niexit=0\n");
    const IconVisibility v = readIconIni(ini);
    EXPECT_FALSE(v.fileToolbar);
    EXPECT_TRUE(v.viewMenuItem);  // not an integer
    EXPECT_TRUE(v.memoToolbar);   // missing
    const std::pair<std::string_view, bool> items[] = {
        {"inew", false},  {"iopen", true},  {"isave", true},  {"isaveas", true},
        {"ilayex", true}, {"iexit", false}, {"tvmemo", true}, {"fsep1", true},
    };
    for (const auto& [name, visible] : items) EXPECT_EQ(v.itemVisible(name), visible) << name;
    // Every toolbar item gets an entry, even those the file leaves out.
    EXPECT_EQ(v.items.size(), kToolbarItems.size());

    EXPECT_EQ(readIconIni(IniFile{}), allIconsVisible());
}

TEST(IconIniTest, SaveKeepsTheRestOfTheFile) {
    TempFolder dir;
    const std::string path = dir / "icon.ini";
    // The existing file has a section of its own and an unknown key inside [icon], and both must
    // survive the save.
    ASSERT_TRUE(writeFileAtomic(path, "[mine]\r\nx=1\r\n[icon]\r\ntvmemo=1\r\ncustom=5\r\n").ok);
    IconVisibility v = allIconsVisible();
    v.items["tvmemo"] = false;
    v.memoToolbar = false;
    ASSERT_TRUE(saveIconIni(path, v).ok);

    const IniFile ini = IniFile::parse(readWholeFile(path).bytes);
    EXPECT_EQ(ini.sections()[0].name, "mine");
    EXPECT_EQ(ini.get("mine", "x"), "1");
    const auto keys = ini.keys("icon");
    ASSERT_EQ(keys.size(), kToolbarItems.size() + 1);
    // The existing tvmemo key is changed where it stood and custom is kept, which is why there is
    // one key more than kToolbarItems.
    EXPECT_EQ(keys[0], "tvmemo");  // changed where it stood
    EXPECT_EQ(keys[1], "custom");
    EXPECT_EQ(keys[2], "inew");  // the rest appended in toolbar order
    EXPECT_EQ(ini.get("icon", "tvmemo"), "0");

    const auto loaded = loadIconIni(path);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.visibility, v);

    // A missing icon.ini loads successfully with everything visible.
    const auto missing = loadIconIni(dir / "none.ini");
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.visibility, allIconsVisible());
}

}  // namespace
}  // namespace bq
