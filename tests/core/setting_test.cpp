/*
 * Tests the settings record TSetting with its property table kSettingProperties, and then the
 * bqtool command-line program. The table tests pin the stream order, names and types, and check
 * that each descriptor's member pointer reaches its own field. They also compare new and
 * DefaulfConf records through settingValueText. The name tables for colours, alignments and file
 * types are checked in both directions. BqtoolTest runs the binary at BQ_TEST_TOOL through
 * std::system inside a fresh temporary directory per test, capturing the exit code, stdout and
 * stderr through files. run therefore depends on SetUp having created the directory, and TearDown
 * removes it afterwards.
 */
#include "model/setting.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "files/notefile.h"
#include "model/cp932.h"
#include "model/document.h"
#include "model/fileio.h"
#include "model/settingstream.h"

namespace bq {
namespace {

using Type = SettingProperty::Type;

// The stream order of the properties is a file-format contract: files of
// older runs must keep reading, and the writer must produce this order.
TEST(SettingTest, PropertyTableOrderNamesAndTypes) {
    // Entries are checked by position, so a new property is appended here and to the table in the
    // same slot.
    const struct {
        std::string_view name;
        Type type;
    } expected[] = {
        {"Ptabvis", Type::Boolean},    {"Pal", Type::Align},          {"Ptabat", Type::Color},
        {"Ptabaf", Type::Color},       {"Ptabbt", Type::Color},       {"Ptabbf", Type::Color},
        {"Ptabsize", Type::Integer},   {"Ptabwheel", Type::Boolean},  {"Ptabdel", Type::Boolean},
        {"Pmemovis", Type::Boolean},   {"Plasttype", Type::FileType}, {"Plastfile", Type::String},
        {"Peditpath", Type::String},   {"Peditopt", Type::String},    {"Ptooldock", Type::StringList},
        {"Ppadhei", Type::Integer},    {"Pmemol", Type::Integer},     {"Pmemot", Type::Integer},
        {"Pmemow", Type::Integer},     {"Pmemoh", Type::Integer},     {"PwindowPos", Type::Boolean},
        {"PwindowSet", Type::Boolean}, {"Ptreeexp", Type::Boolean},   {"Ptreeselect", Type::Boolean},
        {"Psaved", Type::Boolean},     {"Pbootopen", Type::Boolean},  {"Popenexp", Type::Boolean},
        {"Pdelmemo", Type::Boolean},   {"Pselexp", Type::Boolean},    {"Pmemopos", Type::Boolean},
        {"Pmemopop", Type::Boolean},   {"Pmemoshow", Type::Boolean},  {"Pmemohide", Type::Boolean},
        {"Pmemopx", Type::Integer},    {"PwindowT", Type::Integer},   {"PwindowL", Type::Integer},
        {"PwindowW", Type::Integer},   {"PwindowH", Type::Integer},   {"PwindowTT", Type::Integer},
        {"PwindowLL", Type::Integer},  {"PwindowWW", Type::Integer},  {"PwindowHH", Type::Integer},
        {"Palpha", Type::Integer},     {"Ptempdir", Type::String},    {"Pvtoolfile", Type::Boolean},
        {"Pvtoolview", Type::Boolean}, {"Pvtoolmemo", Type::Boolean}, {"Pvsearch", Type::Boolean},
        {"Pvmemo", Type::Boolean},     {"Psavekey", Type::String},    {"Pquitkey", Type::String},
        {"Pwinstyle", Type::String},   {"Ptoolbarv", Type::Boolean},  {"Pwinol", Type::Boolean},
    };
    // Sizes are checked first, so the loop below cannot index past either array.
    ASSERT_EQ(std::size(expected), kSettingProperties.size());
    for (std::size_t i = 0; i < kSettingProperties.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(kSettingProperties[i].name, expected[i].name);
        EXPECT_EQ(kSettingProperties[i].type(), expected[i].type);
        // Each name must resolve back to its own index, which also catches a duplicate name, since
        // that name could resolve to only one of its two positions.
        EXPECT_EQ(findSettingProperty(expected[i].name), i);
    }
}

// Each descriptor must point at its own field: a copy-paste slip would make
// two properties share one field and silently lose the other.
TEST(SettingTest, EveryPropertyHasItsOwnField) {
    for (std::size_t i = 0; i < kSettingProperties.size(); ++i) {
        TSetting a;
        TSetting b;
        // Sets only property i's field in b to a non-zero value chosen by the field's type.
        // Enumerations, colours and integers get static_cast<T>(1).
        std::visit(
            [&](auto field) {
                using T = std::remove_reference_t<decltype(b.*field)>;
                // if constexpr keeps each assignment only for its matching type, so the lambda
                // compiles for every member pointer type the variant holds.
                if constexpr (std::is_same_v<T, bool>)
                    b.*field = true;
                else if constexpr (std::is_same_v<T, std::string>)
                    b.*field = "x";
                else if constexpr (std::is_same_v<T, std::vector<std::string>>)
                    b.*field = {"x"};
                else
                    b.*field = static_cast<T>(1);
            },
            kSettingProperties[i].field);
        // Only property i may read differently. Any other property differing means two descriptors
        // reach one field.
        for (std::size_t j = 0; j < kSettingProperties.size(); ++j) {
            const bool differs =
                settingValueText(a, kSettingProperties[j]) != settingValueText(b, kSettingProperties[j]);
            EXPECT_EQ(differs, i == j) << kSettingProperties[i].name << " vs " << kSettingProperties[j].name;
        }
    }
}

// A default-constructed record must read as the zero value of every type: colours show #000000,
// alignments alNone and file types fLayer.
TEST(SettingTest, NewRecordIsZeroFalseEmpty) {
    const TSetting s;
    for (const auto& p : kSettingProperties) {
        const std::string text = settingValueText(s, p);
        switch (p.type()) {
            case Type::Boolean:
                EXPECT_EQ(text, "false") << p.name;
                break;
            case Type::Integer:
                EXPECT_EQ(text, "0") << p.name;
                break;
            case Type::Color:
                EXPECT_EQ(text, "#000000") << p.name;
                break;
            case Type::Align:
                EXPECT_EQ(text, "alNone") << p.name;
                break;
            case Type::FileType:
                EXPECT_EQ(text, "fLayer") << p.name;
                break;
            case Type::String:
            case Type::StringList:
                EXPECT_EQ(text, "") << p.name;
                break;
        }
    }
    // viewpos is not in the property table, so it is checked directly.
    EXPECT_EQ(s.viewpos, (TSetting::Point{0, 0}));
}

TEST(SettingTest, DefaulfConfSetsTheBuiltInDefaults) {
    TSetting s;
    // lastfile starts non-empty, so the empty text expected below proves DefaulfConf clears it.
    s.lastfile = "left over";
    s.tooldock = {"kept"};  // the defaults do not name the toolbar layout
    s.DefaulfConf();
    // The size check below makes this list as long as the table, and each name must be found in
    // it.
    const std::pair<std::string_view, std::string_view> expected[] = {
        {"Ptabvis", "true"},    {"Pal", "alTop"},        {"Ptabat", "#FFFFFF"},   {"Ptabaf", "#000000"},
        {"Ptabbt", "#DDE3EA"},  {"Ptabbf", "#000000"},   {"Ptabsize", "60"},      {"Ptabwheel", "true"},
        {"Ptabdel", "false"},   {"Pmemovis", "false"},   {"Plasttype", "fLayer"}, {"Plastfile", ""},
        {"Peditpath", ""},      {"Peditopt", ""},        {"Ptooldock", "kept"},   {"Ppadhei", "0"},
        {"Pmemol", "0"},        {"Pmemot", "0"},         {"Pmemow", "0"},         {"Pmemoh", "0"},
        {"PwindowPos", "true"}, {"PwindowSet", "false"}, {"Ptreeexp", "true"},    {"Ptreeselect", "true"},
        {"Psaved", "false"},    {"Pbootopen", "false"},  {"Popenexp", "false"},   {"Pdelmemo", "true"},
        {"Pselexp", "false"},   {"Pmemopos", "false"},   {"Pmemopop", "true"},    {"Pmemoshow", "false"},
        {"Pmemohide", "true"},  {"Pmemopx", "2"},        {"PwindowT", "100"},     {"PwindowL", "200"},
        {"PwindowW", "250"},    {"PwindowH", "400"},     {"PwindowTT", "100"},    {"PwindowLL", "200"},
        {"PwindowWW", "250"},   {"PwindowHH", "400"},    {"Palpha", "200"},       {"Ptempdir", ""},
        {"Pvtoolfile", "true"}, {"Pvtoolview", "true"},  {"Pvtoolmemo", "true"},  {"Pvsearch", "false"},
        {"Pvmemo", "false"},    {"Psavekey", "Ctrl+S"},  {"Pquitkey", "Alt+F4"},  {"Pwinstyle", ""},
        {"Ptoolbarv", "false"}, {"Pwinol", "false"},
    };
    ASSERT_EQ(std::size(expected), kSettingProperties.size());
    for (const auto& [name, value] : expected) {
        const auto index = findSettingProperty(name);
        ASSERT_TRUE(index) << name;
        EXPECT_EQ(settingValueText(s, kSettingProperties[*index]), value) << name;
    }
    // The raw value behind #DDE3EA, with the bytes reversed because red sits in the low byte.
    EXPECT_EQ(s.tabbt, 0xEAE3DDu);
    EXPECT_EQ(s.viewpos, (TSetting::Point{400, 100}));
}

TEST(SettingTest, MachineDependentDefaultsComeFromTheEnvironment) {
    TSetting windows;
    // Going by the results, the first value is joined with the separator and notepad.exe to form
    // editpath. temp plus the separator is appended directly to the second value, which already
    // ends in a separator, to form tempdir.
    windows.DefaulfConf({"C:\\WINDOWS\\system32", "C:\\Tools\\bq\\", '\\'});
    EXPECT_EQ(windows.editpath, "C:\\WINDOWS\\system32\\notepad.exe");
    EXPECT_EQ(windows.tempdir, "C:\\Tools\\bq\\temp\\");

    TSetting posix;
    posix.DefaulfConf({"/usr/bin", "/opt/bq/", '/'});
    EXPECT_EQ(posix.editpath, "/usr/bin/notepad.exe");
    EXPECT_EQ(posix.tempdir, "/opt/bq/temp/");
}

// Lookup by name ignores case, and only exact values have names. The loop fails if two entries of
// kNamedColors share a value, because one of them would then map back to the other's name.
TEST(SettingTest, ColourNamesAndText) {
    EXPECT_EQ(colorName(0xFFFFFF), "clWhite");
    EXPECT_EQ(colorName(0xF0CAA6), "clSkyBlue");
    EXPECT_EQ(colorName(0xEAE3DD), std::nullopt);
    EXPECT_EQ(colorFromName("CLMEDGRAY"), 0xA4A0A0u);
    EXPECT_EQ(colorFromName("clBtnFace"), std::nullopt);
    for (const auto& c : kNamedColors) EXPECT_EQ(colorName(c.value), c.name);

    EXPECT_EQ(colorText(0x0000FF), "#FF0000");  // red sits in the low byte
    EXPECT_EQ(colorText(0xEAE3DD), "#DDE3EA");
    // A value with bits set above the 24 colour bits is printed from its low three bytes, followed
    // by the full hex value.
    EXPECT_EQ(colorText(0x80000005), "#050000 (0x80000005)");
}

// Name lookups ignore case and reject unknown or empty names.
TEST(SettingTest, EnumerationNames) {
    EXPECT_EQ(alignName(TAlign::alCustom), "alCustom");
    EXPECT_EQ(alignFromName("alright"), TAlign::alRight);
    EXPECT_EQ(alignFromName("alMiddle"), std::nullopt);
    EXPECT_EQ(fileTypeName(TFileTypes::fBqn), "fBqn");
    EXPECT_EQ(fileTypeFromName("FOTHER"), TFileTypes::fOther);
    EXPECT_EQ(fileTypeFromName(""), std::nullopt);
}

TEST(SettingTest, ValueTextOfListsJoinsEntries) {
    TSetting s;
    s.tooldock = {"TBXToolbar1", "0", "1", "TBXDock1"};
    // The four entries come out as one text with | between them.
    EXPECT_EQ(settingValueText(s, kSettingProperties[*findSettingProperty("Ptooldock")]), "TBXToolbar1|0|1|TBXDock1");
}

// ------------------------------------------------------------------ bqtool

struct ToolRun {
    // -1 marks a run that did not exit normally, such as one ended by a signal.
    int exitCode = -1;
    std::string out;
    std::string err;
};

class BqtoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the path of the
        // created directory.
        std::string pattern = ::testing::TempDir() + "bqtool_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets tests append file names directly.
        dir_ = pattern + "/";
    }
    // Removes the directory along with everything the tool wrote there.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    ToolRun run(const std::string& arguments) {
        const std::string outPath = dir_ + "stdout.txt";
        const std::string errPath = dir_ + "stderr.txt";
        // Arguments go into the shell command as given, so callers quote paths themselves, as
        // every test here does with single quotes.
        const std::string command =
            std::string("'") + BQ_TEST_TOOL + "' " + arguments + " >'" + outPath + "' 2>'" + errPath + "'";
        // std::system returns a wait status, which WIFEXITED and WEXITSTATUS decode.
        const int status = std::system(command.c_str());
        ToolRun r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Each run overwrites the same two files, so output from an earlier run does not carry
        // over.
        r.out = readWholeFile(outPath).bytes;
        r.err = readWholeFile(errPath).bytes;
        return r;
    }

    std::string dir_;
};

TEST_F(BqtoolTest, DefaultsThenDumpShowsTheDefaults) {
    const ToolRun written = run("settings defaults '" + dir_ + "x.dat'");
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const ToolRun dumped = run("settings dump '" + dir_ + "x.dat'");
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_EQ(dumped.err, "");
    // Lines follow table order, but Plastfile, Peditpath, Peditopt, Ptooldock, Ptempdir and
    // Pwinstyle, whose default text is empty, get no line.
    EXPECT_EQ(dumped.out,
              "Ptabvis=true\nPal=alTop\nPtabat=#FFFFFF\nPtabaf=#000000\nPtabbt=#DDE3EA\nPtabbf=#000000\n"
              "Ptabsize=60\nPtabwheel=true\nPtabdel=false\nPmemovis=false\nPlasttype=fLayer\n"
              "Ppadhei=0\nPmemol=0\nPmemot=0\nPmemow=0\nPmemoh=0\nPwindowPos=true\nPwindowSet=false\n"
              "Ptreeexp=true\nPtreeselect=true\nPsaved=false\nPbootopen=false\nPopenexp=false\n"
              "Pdelmemo=true\nPselexp=false\nPmemopos=false\nPmemopop=true\nPmemoshow=false\n"
              "Pmemohide=true\nPmemopx=2\nPwindowT=100\nPwindowL=200\nPwindowW=250\nPwindowH=400\n"
              "PwindowTT=100\nPwindowLL=200\nPwindowWW=250\nPwindowHH=400\nPalpha=200\n"
              "Pvtoolfile=true\nPvtoolview=true\nPvtoolmemo=true\nPvsearch=false\nPvmemo=false\n"
              "Psavekey=Ctrl+S\nPquitkey=Alt+F4\nPtoolbarv=false\nPwinol=false\n");
}

// The list property comes before the string one, the reverse of the table, so the dump must follow
// the file's order. The list prints under its stream name with entries joined by |.
TEST_F(BqtoolTest, DumpFollowsStreamOrderAndShowsTextAsUtf8) {
    // Two properties, in reverse table order; the file name is 日本.bqn.
    std::string custom = "TPF0\x08TSetting";
    // Zero bytes are appended separately because a \0 inside a string literal would cut the
    // literal short when it converts to std::string.
    custom += '\0';
    custom +=
        "\x11Ptooldock.Strings\x01\x06\x01"
        "a\x06\x01"
        "b";
    custom += '\0';
    custom += "\x09Plastfile\x14\x0A";
    // The length-taking constructor is needed to add several zero bytes in one go.
    custom += std::string("\0\0\0", 3) + "\xE6\x97\xA5\xE6\x9C\xAC.bqn";
    custom += std::string("\0\0", 2);
    ASSERT_TRUE(writeFileAtomic(dir_ + "c.dat", custom).ok);
    const ToolRun dumped = run("settings dump '" + dir_ + "c.dat'");
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_EQ(dumped.out, "Ptooldock.Strings=a|b\nPlastfile=\xE6\x97\xA5\xE6\x9C\xAC.bqn\n");
}

// Each broken file must make the dump exit with 1 and name the file on stderr alongside the
// expected message. printsSome says whether properties read before the problem are still printed.
TEST_F(BqtoolTest, DumpExitsWithOneOnAnyProblem) {
    TSetting s;
    s.DefaulfConf();
    const std::string good = writeSettingStream(s);
    // An unknown property is only reported by the program, but the tool
    // still fails so scripts notice.
    std::string unknown = good;
    // Inserts a property named Pfoo at byte 14, the same offset the message below reports.
    unknown.insert(14, std::string("\x04Pfoo\x09"));
    // A bad signature stops before any output, while a truncated file and an unknown property
    // still print what came earlier.
    const struct {
        std::string_view label;
        std::string bytes;
        std::string_view message;
        bool printsSome;
    } cases[] = {
        {"bad signature", "XXXX" + good.substr(4),
         "設定ファイルではありません（先頭が「TPF0」ではありません）（0バイト目）", false},
        {"truncated", good.substr(0, 60), "の途中でファイルが終わっています", true},
        {"unknown property", unknown, "未知のプロパティ「Pfoo」の値を読み飛ばしました（14バイト目）", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(writeFileAtomic(dir_ + "bad.dat", c.bytes).ok);
        const ToolRun dumped = run("settings dump '" + dir_ + "bad.dat'");
        EXPECT_EQ(dumped.exitCode, 1);
        EXPECT_NE(dumped.err.find(c.message), std::string::npos) << dumped.err;
        EXPECT_NE(dumped.err.find("bad.dat"), std::string::npos) << dumped.err;
        EXPECT_EQ(dumped.out.empty(), !c.printsSome) << dumped.out;
    }
    // A file that does not exist also exits with 1 and names the path.
    const ToolRun missing = run("settings dump '" + dir_ + "none.dat'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.dat"), std::string::npos);
}

// Help exits with 0, and a malformed command line exits with 2, unlike the 1 returned for bad
// input files.
TEST_F(BqtoolTest, HelpAndCommandLineErrors) {
    const ToolRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("bqtool settings dump FILE"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("bqtool settings defaults OUT"), std::string::npos) << help.out;

    // An empty, incomplete, over-long or unknown command each gives 2 and a non-empty message on
    // stderr.
    for (const char* bad : {"", "settings", "settings dump", "settings dump a b", "frobnicate x"}) {
        SCOPED_TRACE(bad);
        const ToolRun r = run(bad);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_FALSE(r.err.empty());
    }
}

TEST_F(BqtoolTest, DefaultsReportsAnUnwritableTarget) {
    // The target sits inside folders that do not exist, and the error must name that missing path.
    const ToolRun r = run("settings defaults '" + dir_ + "missing/folder/x.dat'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("missing/folder"), std::string::npos) << r.err;
}

// The note file the program writes comes back byte for byte, Japanese and
// bytes that are not CP932 included.
TEST_F(BqtoolTest, RoundtripOfAWrittenNoteFileIsIdentical) {
    // The document holds nested memos, a second note, Japanese names passed through sj and a line
    // with bytes outside CP932, so both reading and writing meet these cases.
    Document doc;
    TreeNode* a = newMemo(doc.note(0).tree.Add(nullptr, sj("日本語のメモ")));
    a->data()->FText = {sj("一行目"), std::string("raw \x81\x20\xff bytes"), ""};
    newMemo(doc.note(0).tree.AddChild(a, "child"))->data()->FText = {"x"};
    int tabcount = 0;
    Note& second = doc.addNote(sj("二つ目"), tabcount);
    newMemo(second.tree.Add(nullptr, "solo"));
    const std::string original = dir_ + "a.bqn";
    // The program's own writer produces the reference file, so the tool must reproduce exactly
    // what the program writes.
    ASSERT_TRUE(SaveTreeviewToFile(doc, original).ok);
    const ToolRun r = run("roundtrip '" + original + "' '" + dir_ + "b.bqn'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readWholeFile(dir_ + "b.bqn").bytes, readWholeFile(original).bytes);
    // A missing input file makes the roundtrip exit with 1.
    EXPECT_EQ(run("roundtrip '" + dir_ + "missing.bqn' '" + dir_ + "c.bqn'").exitCode, 1);
}

}  // namespace
}  // namespace bq
