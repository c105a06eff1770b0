#include "memoview/externaledit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "memotree.h"
#include "model/cp932.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "platform/files.h"
#include "settings/shortcut.h"
#include "tempfolder.h"

namespace bq::extedit {
namespace {

namespace fs = std::filesystem;
using test::addMemo;
using test::TempFolder;

// Records what the external edit asks of the desktop, one word per call.
class FakeDesktop : public Desktop {
public:
    WindowId window = 0x400001;
    bool exists = true;
    int frontFailures = 0;  // bringToFront fails this many times first
    bool active = false;
    std::vector<std::string> started;
    std::vector<std::string> log;

    WindowId ExecAndGetWindow(const std::vector<std::string>& argv, int, std::string&) override {
        started = argv;
        return window;
    }
    bool windowExists(WindowId w) override { return exists && w == window; }
    bool bringToFront(WindowId) override {
        log.push_back("front");
        return frontFailures-- <= 0;
    }
    bool programActive() override { return active; }
    void key(std::uint8_t code, bool down) override {
        log.push_back(std::string(keyName(code)) + (down ? " down" : " up"));
    }
    void pause(int ms) override { log.push_back("pause " + std::to_string(ms)); }
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TempFileName, AnyCaptionNamesAPlainFileInsideTheTemporaryFolder) {
    struct Case {
        std::string caption;  // CP932 bytes
        std::string name;     // UTF-8
    };
    const Case cases[] = {
        {"a", "a.txt"},
        {"../x", "_x.txt"},
        {"a/b", "a_b.txt"},
        {"..\\..\\x", "_.._x.txt"},
        {"", "_.txt"},
        {".hidden", "hidden.txt"},
        {"..", "_.txt"},
        {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h.txt"},
        {"tab\there", "tab_here.txt"},
        {"con", "_con.txt"},
        {"LPT1.log", "_LPT1.log.txt"},
        {"console", "console.txt"},
        {sj("メモ ①～"), "メモ ①～.txt"},  // CP932's own characters keep their Unicode form
        {"a\xFF" "b", "a_b.txt"},          // a byte that is no character
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(cp932::toUtf8(c.caption));
        EXPECT_EQ(tempFileName(c.caption), c.name);
        const fs::path path(tempFilePath(dir.dir(), c.caption));
        EXPECT_EQ(path.parent_path().string() + "/", dir.dir());
        EXPECT_EQ(path.filename().string(), c.name);
    }
    // The folder's closing separator may be missing.
    EXPECT_EQ(tempFilePath("/t", "a"), "/t/a.txt");
    EXPECT_EQ(tempFilePath("/t/", "a"), "/t/a.txt");
}

TEST(TempFileName, LongCaptionsAreCutAtACharacterBoundary) {
    const std::string ascii = tempFileName(std::string(300, 'x'));
    EXPECT_EQ(ascii, std::string(kMaxTempNameBytes, 'x') + ".txt");

    std::string kana;
    for (int i = 0; i < 300; ++i) kana += sj("あ");
    const std::string name = tempFileName(kana);
    std::string expected;
    for (std::size_t i = 0; i < kMaxTempNameBytes / 3; ++i) expected += "あ";
    EXPECT_EQ(name, expected + ".txt");

    // The cut name still makes a file (the atomic write's own temporary
    // name is longer by a few bytes).
    TempFolder dir;
    std::ofstream(dir.path(name)) << "x";
    EXPECT_TRUE(fs::exists(dir.path(name)));
}

TEST(EditorCommand, OptionsSplitLikeShellWordsWithoutAShell) {
    struct Case {
        std::string options;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"-x", {"-x"}},
        {"  -a\t-b  ", {"-a", "-b"}},
        {"--title \"my memo\"", {"--title", "my memo"}},
        {"'a b' c", {"a b", "c"}},
        {"a\\ b", {"a b"}},
        {"\"say \\\"hi\\\" \\\\ \\n\"", {"say \"hi\" \\ \\n"}},
        {"'it''s'", {"its"}},
        {"''", {""}},
        {"$HOME `id` *.txt ~", {"$HOME", "`id`", "*.txt", "~"}},
        {"x;rm -rf /", {"x;rm", "-rf", "/"}},
        {"a|b>c", {"a|b>c"}},
        {"\"unclosed arg", {"unclosed arg"}},
        {"'unclosed", {"unclosed"}},
        {"end\\", {"end"}},
        {"--font=\"IPA Gothic\"", {"--font=IPA Gothic"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(splitOptions(c.options), c.args);
    }
    using V = std::vector<std::string>;
    EXPECT_EQ(editorCommand("/usr/bin/ed it", "", "/t/a b.txt"), (V{"/usr/bin/ed it", "/t/a b.txt"}));
    EXPECT_EQ(editorCommand("/usr/bin/ed", "-x", "/t/a.txt"), (V{"/usr/bin/ed", "-x", "/t/a.txt"}));
    EXPECT_EQ(editorCommand("/usr/bin/ed", "-n \"+3\"", "/t/a.txt"), (V{"/usr/bin/ed", "-n", "+3", "/t/a.txt"}));
}

TEST(Shortcut, KeyNamesInTheOrderTheyAreSent) {
    using V = std::vector<std::string>;
    EXPECT_EQ(shortcutKeyNames("Ctrl+S"), (V{"Ctrl", "S"}));
    EXPECT_EQ(shortcutKeyNames("Alt+F4"), (V{"Alt", "F4"}));
    EXPECT_EQ(shortcutKeyNames("Ctrl+Shift+S"), (V{"Shift", "Ctrl", "S"}));
    EXPECT_EQ(shortcutKeyNames("Alt+Ctrl+Shift+Del"), (V{"Shift", "Ctrl", "Alt", "Del"}));
    EXPECT_EQ(shortcutKeyNames("F12"), (V{"F12"}));
    // A name that names no key is not sent.
    EXPECT_EQ(shortcutKeys("Ctrl+Nothing"), (std::vector<std::uint8_t>{vk::Control}));
    EXPECT_TRUE(shortcutKeys("").empty());
}

TEST(Shortcut, SentToTheEditorOnlyOnceItIsInFront) {
    FakeDesktop d;
    EXPECT_EQ(sendShortcut(d, d.window, "Shift+Ctrl+S"), Sent::keys);
    EXPECT_EQ(d.log, (std::vector<std::string>{"front", "Shift down", "Ctrl down", "S down", "Shift up", "Ctrl up",
                                               "S up"}));

    // It comes to the front on the third try.
    d.log.clear();
    d.frontFailures = 2;
    EXPECT_EQ(sendShortcut(d, d.window, "Alt+F4"), Sent::keys);
    EXPECT_EQ(d.log, (std::vector<std::string>{"front", "pause 50", "front", "pause 50", "front", "Alt down",
                                               "F4 down", "Alt up", "F4 up"}));

    // Never in front: sixteen tries, no keys to whatever else is there.
    d.log.clear();
    d.frontFailures = 100;
    EXPECT_EQ(sendShortcut(d, d.window, "Ctrl+S"), Sent::notInFront);
    EXPECT_EQ(std::count(d.log.begin(), d.log.end(), "front"), kFrontAttempts);
    EXPECT_EQ(std::count(d.log.begin(), d.log.end(), "pause 50"), kFrontAttempts);
    EXPECT_EQ(d.log.size(), 2u * kFrontAttempts);

    // Still the active program: nothing sent to ourselves.
    d.log.clear();
    d.frontFailures = 0;
    d.active = true;
    EXPECT_EQ(sendShortcut(d, d.window, "Ctrl+S"), Sent::stillActive);
    EXPECT_EQ(d.log, std::vector<std::string>{"front"});

    // An empty shortcut asks nothing of the desktop.
    d.log.clear();
    EXPECT_EQ(sendShortcut(d, d.window, ""), Sent::nothing);
    EXPECT_TRUE(d.log.empty());
}

class ExternalEditFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        st.Setting.tempdir = dir.dir();
        st.Setting.editpath = dir.path("editor");
        writeAll(st.Setting.editpath, "#!/bin/sh\n");
        st.Setting.savekey = "Ctrl+S";
        st.Setting.quitkey = "Alt+F4";
        tree().Clear();
        memo = addMemo(tree(), nullptr, "a", {"one", "二"});
    }
    TreeView& tree() { return st.document.active().tree; }
    std::string memoText(TreeNode* n) { return test::outline(n).substr(n->text().size()); }

    TempFolder dir;
    MainState st;
    TreeNode* memo = nullptr;
    FakeDesktop desktop;
};

TEST_F(ExternalEditFlow, SettingsAreCheckedInOrderAndNothingStartsOnAProblem) {
    ExternalEdit edit(st);
    struct Case {
        std::string tempdir, editpath;
        const char* message;
    };
    const Case cases[] = {
        {"", dir.path("editor"), msg::kTempDirInvalid},
        {"", dir.path("none"), msg::kTempDirInvalid},
        {dir.path("gone/"), dir.path("none"), msg::kTempDirMissing},
        {dir.dir(), dir.path("none"), msg::kNoExternalEditor},
        {dir.dir(), dir.dir(), msg::kNoExternalEditor},  // a folder is no program
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        st.Setting.tempdir = c.tempdir;
        st.Setting.editpath = c.editpath;
        const ExternalEdit::Begun b = edit.begin(memo);
        EXPECT_FALSE(b.ok);
        EXPECT_EQ(b.message, c.message);
        EXPECT_EQ(st.editflg, EditFlag::none);
        EXPECT_TRUE(st.outlist.empty());
    }
    EXPECT_FALSE(fs::exists(dir.path("a.txt")));
}

TEST_F(ExternalEditFlow, TheMemoGoesOutAsCp932LinesAndEachFileIsListedOnce) {
    ExternalEdit edit(st);
    st.Setting.editopt = "-x";
    ExternalEdit::Begun b = edit.begin(memo);
    ASSERT_TRUE(b.ok) << b.message << b.detail;
    EXPECT_EQ(st.editflg, EditFlag::starting);
    EXPECT_EQ(edit.editout, dir.path("a.txt"));
    EXPECT_EQ(readAll(dir.path("a.txt")), "one\r\n" + sj("二") + "\r\n");
    EXPECT_EQ(b.argv, (std::vector<std::string>{dir.path("editor"), "-x", dir.path("a.txt")}));
    edit.entered(desktop.window);
    EXPECT_EQ(st.editflg, EditFlag::running);
    EXPECT_EQ(edit.end().ended, true);

    // The same memo again, then another memo with the same caption: one file.
    TreeNode* twin = addMemo(tree(), nullptr, "a", {"twin"});
    for (TreeNode* m : {memo, twin}) {
        ASSERT_TRUE(edit.begin(m).ok);
        edit.entered(0);
        edit.end();
    }
    EXPECT_EQ(readAll(dir.path("a.txt")), "twin\r\n");
    TreeNode* other = addMemo(tree(), nullptr, "b");
    ASSERT_TRUE(edit.begin(other).ok);
    edit.end();
    EXPECT_EQ(readAll(dir.path("b.txt")), "");
    EXPECT_EQ(st.outlist, (std::vector<std::string>{dir.path("a.txt"), dir.path("b.txt")}));
}

TEST_F(ExternalEditFlow, ALinkPlantedInTheTemporaryFolderIsReplacedNotWrittenThrough) {
    const std::string victim = dir.path("victim");
    writeAll(victim, "keep me");
    // Whoever planted the link chose its target's permissions too; the
    // memo's file takes none of them.
    fs::permissions(victim, fs::perms::owner_all | fs::perms::others_all);
    fs::create_symlink(victim, dir.path("a.txt"));
    ExternalEdit edit(st);
    ASSERT_TRUE(edit.begin(memo).ok);
    EXPECT_EQ(readAll(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir.path("a.txt")));
    EXPECT_EQ(readAll(dir.path("a.txt")), "one\r\n" + sj("二") + "\r\n");
    EXPECT_EQ(static_cast<unsigned>(fs::status(dir.path("a.txt")).permissions() & fs::perms::mask),
              platform::permissionsForNewFile());
}

TEST_F(ExternalEditFlow, ACaptionThatCannotMakeAFileIsReportedAndTheMemoKept) {
    // A folder already holds the name the caption gives.
    fs::create_directory(dir.path("a.txt"));
    ExternalEdit edit(st);
    const ExternalEdit::Begun b = edit.begin(memo);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.message, msg::kEditTempNotWritten);
    EXPECT_NE(b.detail.find("a.txt"), std::string::npos);
    EXPECT_EQ(st.editflg, EditFlag::none);
    EXPECT_TRUE(st.outlist.empty());
    EXPECT_EQ(memoText(memo), "{one|二}");
    EXPECT_FALSE(edit.end().ended);
}

TEST_F(ExternalEditFlow, TheFileIsReadBackWithAnyLineEnds) {
    struct Case {
        std::string file;
        std::string memo;
    };
    const Case cases[] = {
        {"x\r\ny\r\n", "{x|y}"},
        {"x\ry", "{x|y}"},
        {"x\ny\n", "{x|y}"},
        {"x\r\n\r\n", "{x|}"},
        {"x\n\r\ny\r", "{x||y}"},
        {"x\0y\r\nz", "{x}"},
        {std::string("x\0y", 3), "{x}"},
        {"", ""},
        {"\r\n", "{}"},
    };
    ExternalEdit edit(st);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        ASSERT_TRUE(edit.begin(memo).ok);
        edit.entered(desktop.window);
        writeAll(edit.editout, c.file);
        const ExternalEdit::Ended e = edit.end();
        EXPECT_TRUE(e.ended);
        EXPECT_EQ(e.memo, memo);
        EXPECT_EQ(st.editflg, EditFlag::none);
        if (c.memo == "{}") {
            ASSERT_EQ(memo->data()->FText.size(), 1u);
            EXPECT_EQ(std::string_view(memo->data()->FText[0]), "");
        } else {
            EXPECT_EQ(memoText(memo), c.memo);
        }
    }
}

TEST_F(ExternalEditFlow, ReadingBackTellsWhetherTheTextChanged) {
    ExternalEdit edit(st);
    ASSERT_TRUE(edit.begin(memo).ok);
    edit.entered(desktop.window);
    EXPECT_FALSE(edit.end().changed);  // the file as written

    ASSERT_TRUE(edit.begin(memo).ok);
    edit.entered(desktop.window);
    writeAll(edit.editout, "one\r\n" + sj("二") + "\n");  // other line ends, same lines
    EXPECT_FALSE(edit.end().changed);

    ASSERT_TRUE(edit.begin(memo).ok);
    edit.entered(desktop.window);
    writeAll(edit.editout, "one\r\nthree\r\n");
    EXPECT_TRUE(edit.end().changed);
    EXPECT_EQ(memoText(memo), "{one|three}");
}

TEST_F(ExternalEditFlow, AFileGoneMeanwhileLeavesTheMemoAsItWas) {
    ExternalEdit edit(st);
    ASSERT_TRUE(edit.begin(memo).ok);
    edit.entered(desktop.window);
    fs::remove(edit.editout);
    const ExternalEdit::Ended e = edit.end();
    EXPECT_TRUE(e.ended);
    EXPECT_EQ(e.message, msg::kEditTempNotRead);
    EXPECT_NE(e.detail.find("a.txt"), std::string::npos);
    EXPECT_EQ(st.editflg, EditFlag::none);
    EXPECT_EQ(memoText(memo), "{one|二}");
}

TEST_F(ExternalEditFlow, TheTextReturnsToItsOwnMemoWhicheverNoteIsCurrent) {
    ExternalEdit edit(st);
    ASSERT_TRUE(edit.begin(memo).ok);
    edit.entered(desktop.window);
    // Switching notes is allowed meanwhile.
    Note& second = st.document.addNote(sj("two"), st.tabcount);
    TreeNode* there = addMemo(second.tree, nullptr, "a", {"other"});
    second.tree.Select(there);
    st.document.setActive(st.document.noteCount() - 1);
    writeAll(edit.editout, "edited\r\n");
    EXPECT_EQ(edit.end().memo, memo);
    EXPECT_EQ(memoText(memo), "{edited}");
    EXPECT_EQ(memoText(there), "{other}");
}

TEST_F(ExternalEditFlow, AMemoRemovedMeanwhileGetsNothing) {
    ExternalEdit edit(st);
    ASSERT_TRUE(edit.begin(memo).ok);
    edit.entered(desktop.window);
    writeAll(edit.editout, "edited\r\n");
    tree().Delete(memo);
    const ExternalEdit::Ended e = edit.end();
    EXPECT_TRUE(e.ended);
    EXPECT_EQ(e.memo, nullptr);
    EXPECT_EQ(st.editflg, EditFlag::none);
}

TEST_F(ExternalEditFlow, TheWatchEndsTheEditWhenTheWindowIsGone) {
    ExternalEdit edit(st);
    ASSERT_TRUE(edit.begin(memo).ok);
    edit.entered(desktop.window);
    EXPECT_FALSE(edit.editorGone(desktop));
    EXPECT_TRUE(edit.windowlive);
    desktop.exists = false;
    EXPECT_TRUE(edit.editorGone(desktop));
    edit.end();

    // No window was found: the first watch ends it.
    ASSERT_TRUE(edit.begin(memo).ok);
    edit.entered(0);
    desktop.exists = true;
    EXPECT_TRUE(edit.editorGone(desktop));
}

TEST_F(ExternalEditFlow, TheHotKeySendsTheSaveKeysThenTheQuitKeys) {
    ExternalEdit edit(st);
    EXPECT_EQ(edit.saveAndQuit(desktop), std::make_pair(Sent::nothing, Sent::nothing));  // no edit
    EXPECT_TRUE(desktop.log.empty());
    ASSERT_TRUE(edit.begin(memo).ok);
    edit.entered(desktop.window);
    st.Setting.savekey = "Shift+Ctrl+S";
    EXPECT_EQ(edit.saveAndQuit(desktop), std::make_pair(Sent::keys, Sent::keys));
    EXPECT_EQ(desktop.log,
              (std::vector<std::string>{"front", "Shift down", "Ctrl down", "S down", "Shift up", "Ctrl up", "S up",
                                        "front", "Alt down", "F4 down", "Alt up", "F4 up"}));
}

}  // namespace
}  // namespace bq::extedit
