/*
 * Checks the external editor feature piece by piece: file names made from a memo's caption, editor
 * options split into arguments, shortcut keys sent to the editor's window, memo text written for
 * and read back from the editor in UTF-8 or Shift_JIS, and the editor setting kept in an ini file.
 * FakeDesktop stands in for the system, answering from fields the tests set and logging each
 * window and key request as one word. The ExternalEdit tests follow one edit in order: begin
 * writes the memo's file and sets editflg to starting, entered hands over the desktop and process
 * and sets it to running, watch is called once per tick, and end reads the file back into the
 * memo.
 */
#include "memoview/externaledit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "memotree.h"
#include "model/cp932.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "model/syspath.h"
#include "platform/files.h"
#include "settings/shortcut.h"
#include "tempfolder.h"

namespace bq::extedit {
namespace {

namespace fs = std::filesystem;
using test::addMemo;
using test::TempFolder;

// An editor's desktop the test sets up: one process, its windows, windows
// of other programs with their titles and a clock; records what is asked of
// it, one word per call.
class FakeDesktop : public Desktop {
public:
    // The window id the tests pass to sendShortcut; the fake accepts any id.
    WindowId window = 0x400001;  // the window shortcuts are sent to
    // The only process start returns and that running and windowsOf know.
    ProcessId pid = 4242;
    // running reports true only while this is set and only for pid.
    bool alive = true;
    // False models a desktop whose windows cannot be listed.
    bool sees = true;
    std::string startError;                                // when set, starting fails with it
    std::vector<WindowId> own;                             // the process's windows, topmost first
    std::vector<std::pair<WindowId, std::string>> others;  // other programs' windows and titles
    // Only the tests move this clock; nothing in the fake advances it.
    std::int64_t now = 1000;
    // bringToFront fails while this was above zero before its decrement: 2 gives fail, fail, then
    // success.
    int frontFailures = 0;  // bringToFront fails this many times first
    // True means our own program is still the active one after bringToFront.
    bool active = false;
    std::vector<std::string> started;
    std::vector<std::string> log;

    // Records the argv; with startError set it reports that error and returns process 0.
    ProcessId start(const std::vector<std::string>& argv, std::string& error) override {
        started = argv;
        if (!startError.empty()) {
            error = startError;
            return 0;
        }
        return pid;
    }
    bool running(ProcessId p) override { return alive && p == pid; }
    bool seesWindows() override { return sees; }
    std::vector<WindowId> windowsOf(ProcessId p) override { return p == pid ? own : std::vector<WindowId>{}; }
    // A window matches when its title contains the name anywhere.
    std::vector<WindowId> windowsNaming(std::string_view name) override {
        std::vector<WindowId> found;
        for (const auto& [w, title] : others)
            if (title.find(name) != std::string::npos) found.push_back(w);
        return found;
    }
    // A window exists if it is among the process's own or the other programs' windows.
    bool windowExists(WindowId w) override {
        if (std::find(own.begin(), own.end(), w) != own.end()) return true;
        return std::any_of(others.begin(), others.end(), [w](const auto& o) { return o.first == w; });
    }
    // Logs every try, so counts of "front" give the number of tries.
    bool bringToFront(WindowId) override {
        log.push_back("front");
        return frontFailures-- <= 0;
    }
    bool programActive() override { return active; }
    // Logs each key with its direction so the order of presses and releases can be compared.
    void key(std::uint8_t code, bool down) override {
        log.push_back(std::string(keyName(code)) + (down ? " down" : " up"));
    }
    // Only logged; no time passes.
    void pause(int ms) override { log.push_back("pause " + std::to_string(ms)); }
    std::int64_t clockMs() override { return now; }
};

// Whole file as bytes; a file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates and writes the bytes, NUL bytes included since the view carries its size.
void writeAll(const std::string& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The cases show separators and characters files may not hold becoming '_', a leading dot dropped,
// empty and ".." becoming "_", device names such as con and LPT1 prefixed with '_', and console
// kept.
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
        {"a\xFF"
         "b",
         "a_b.txt"},  // a byte that is no character
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(cp932::toUtf8(c.caption));
        EXPECT_EQ(tempFileName(c.caption), c.name);
        // Each name is also checked as a path: it must land directly in the temporary folder,
        // whose name ends with a separator.
        const fs::path path(tempFilePath(dir.dir(), c.caption));
        EXPECT_EQ(path.parent_path().string() + "/", dir.dir());
        EXPECT_EQ(path.filename().string(), c.name);
    }
    // The folder's closing separator may be missing.
    EXPECT_EQ(tempFilePath("/t", "a"), "/t/a.txt");
    // A folder given with its separator gets no second one.
    EXPECT_EQ(tempFilePath("/t/", "a"), "/t/a.txt");
}

TEST(TempFileName, LongCaptionsAreCutAtACharacterBoundary) {
    // An ASCII caption is cut to exactly kMaxTempNameBytes bytes before ".txt".
    const std::string ascii = tempFileName(std::string(300, 'x'));
    EXPECT_EQ(ascii, std::string(kMaxTempNameBytes, 'x') + ".txt");

    std::string kana;
    for (int i = 0; i < 300; ++i) kana += sj("あ");
    const std::string name = tempFileName(kana);
    std::string expected;
    // "あ" is three bytes in UTF-8, so only whole characters fit: were the limit 100 bytes, 33 of
    // them, 99 bytes.
    for (std::size_t i = 0; i < kMaxTempNameBytes / 3; ++i) expected += "あ";
    EXPECT_EQ(name, expected + ".txt");

    // The cut name still makes a file (the atomic write's own temporary
    // name is longer by a few bytes).
    TempFolder dir;
    // Writing a file under the cut name shows the system accepts its length.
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
        // Quotes group words, backslash escapes outside quotes, inside double quotes only before "
        // and \, no expansion of $, `, * or ~, no command separators, unclosed quotes run to the
        // end and a lone backslash at the end is dropped.
        EXPECT_EQ(splitOptions(c.options), c.args);
    }
    using V = std::vector<std::string>;
    // The program path is one word even with a space in it, and the file's path always comes last
    // as one word.
    EXPECT_EQ(editorCommand("/usr/bin/ed it", "", "/t/a b.txt"), (V{"/usr/bin/ed it", "/t/a b.txt"}));
    EXPECT_EQ(editorCommand("/usr/bin/ed", "-x", "/t/a.txt"), (V{"/usr/bin/ed", "-x", "/t/a.txt"}));
    // Options are split into words between the program and the file.
    EXPECT_EQ(editorCommand("/usr/bin/ed", "-n \"+3\"", "/t/a.txt"), (V{"/usr/bin/ed", "-n", "+3", "/t/a.txt"}));
}

TEST(Shortcut, KeyNamesInTheOrderTheyAreSent) {
    using V = std::vector<std::string>;
    EXPECT_EQ(shortcutKeyNames("Ctrl+S"), (V{"Ctrl", "S"}));
    EXPECT_EQ(shortcutKeyNames("Alt+F4"), (V{"Alt", "F4"}));
    // Modifiers go out as Shift, Ctrl, Alt whatever order they were written in, and the main key
    // last.
    EXPECT_EQ(shortcutKeyNames("Ctrl+Shift+S"), (V{"Shift", "Ctrl", "S"}));
    EXPECT_EQ(shortcutKeyNames("Alt+Ctrl+Shift+Del"), (V{"Shift", "Ctrl", "Alt", "Del"}));
    EXPECT_EQ(shortcutKeyNames("F12"), (V{"F12"}));
    // A name that names no key is not sent.
    EXPECT_EQ(shortcutKeys("Ctrl+Nothing"), (std::vector<std::uint8_t>{vk::Control}));
    EXPECT_TRUE(shortcutKeys("").empty());
}

TEST(Shortcut, SentToTheEditorOnlyOnceItIsInFront) {
    FakeDesktop d;
    // Every key is pressed in order, then all are released in the same order.
    EXPECT_EQ(sendShortcut(d, d.window, "Shift+Ctrl+S"), Sent::keys);
    EXPECT_EQ(d.log,
              (std::vector<std::string>{"front", "Shift down", "Ctrl down", "S down", "Shift up", "Ctrl up", "S up"}));

    // It comes to the front on the third try.
    d.log.clear();
    d.frontFailures = 2;
    EXPECT_EQ(sendShortcut(d, d.window, "Alt+F4"), Sent::keys);
    // Each failed try is followed by a 50 ms pause before the next.
    EXPECT_EQ(d.log, (std::vector<std::string>{"front", "pause 50", "front", "pause 50", "front", "Alt down", "F4 down",
                                               "Alt up", "F4 up"}));

    // Never in front: sixteen tries, no keys to whatever else is there.
    d.log.clear();
    d.frontFailures = 100;
    EXPECT_EQ(sendShortcut(d, d.window, "Ctrl+S"), Sent::notInFront);
    EXPECT_EQ(std::count(d.log.begin(), d.log.end(), "front"), kFrontAttempts);
    EXPECT_EQ(std::count(d.log.begin(), d.log.end(), "pause 50"), kFrontAttempts);
    // Only tries and pauses are logged: no key reaches another window.
    EXPECT_EQ(d.log.size(), 2u * kFrontAttempts);

    // Still the active program: nothing sent to ourselves.
    d.log.clear();
    d.frontFailures = 0;
    d.active = true;
    // If our program is still active, the keys would come to ourselves, so none are sent after the
    // one try.
    EXPECT_EQ(sendShortcut(d, d.window, "Ctrl+S"), Sent::stillActive);
    EXPECT_EQ(d.log, std::vector<std::string>{"front"});

    // An empty shortcut asks nothing of the desktop.
    d.log.clear();
    // An empty shortcut returns before even trying to bring the window to the front.
    EXPECT_EQ(sendShortcut(d, d.window, ""), Sent::nothing);
    EXPECT_TRUE(d.log.empty());
}

TEST(EditorFile, JapaneseTextAndStrayBytesMakeTheRoundTripThroughUtf8) {
    struct Case {
        const char* what;
        std::string memo;  // CP932 bytes, CR LF after each line
    };
    const Case cases[] = {
        {"Japanese", sj("りんご／みかん\r\n①～〜\r\n")},
        {"ASCII", "plain\r\n\r\nlines\r\n"},
        {"bytes that are no character", std::string("a\x80z\r\n\xFF\xFD\r\n")},
        {"a lead byte at a line's end", std::string("x\x81\r\n\x81")},
        {"a lead byte before a byte that cannot follow it", std::string("\x81\x20"
                                                                        "b\r\n")},
        {"user-defined characters", std::string("\xF0\x40\r\n")},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines are CP932 bytes; bytes that are no character must still survive the trip out and
        // back.
        const std::string file = editorFileBytes(c.memo, EditorEncoding::utf8);
        EXPECT_TRUE(syspath::isUtf8(file));
        const ReadBack back = memoFromEditorFile(file, EditorEncoding::utf8);
        EXPECT_FALSE(back.notUtf8);
        EXPECT_TRUE(back.unmappable.empty());
        MemoLines expected;
        expected.assignText(c.memo);
        // The lines read back must equal the memo's own lines, stray bytes included.
        EXPECT_TRUE(back.lines == expected);
        // Shift_JIS hands over the bytes as they are.
        EXPECT_EQ(editorFileBytes(c.memo, EditorEncoding::cp932), c.memo);
    }
    // The file holds Japanese text as plain UTF-8.
    EXPECT_EQ(editorFileBytes(sj("りんご／みかん\r\n"), EditorEncoding::utf8), "りんご／みかん\r\n");
}

TEST(EditorFile, WhatComesBackFromTheEditor) {
    struct Case {
        const char* what;
        std::string file;
        EditorEncoding code;
        std::vector<std::string> lines;  // UTF-8 for readability
        std::vector<char32_t> unmappable;
        bool notUtf8;
    };
    const Case cases[] = {
        {"UTF-8 with Japanese", "りんご\nみかん\n", EditorEncoding::utf8, {"りんご", "みかん"}, {}, false},
        {"a byte order mark is no text",
         "\xEF\xBB\xBF"
         "柿\r\n",
         EditorEncoding::utf8,
         {"柿"},
         {},
         false},
        {"characters Shift_JIS lacks",
         "a😀b\r\n한\r\n😀",
         EditorEncoding::utf8,
         {"a?b", "?", "?"},
         {U'😀', U'한', U'😀'},
         false},
        {"a NUL byte ends the text", std::string("桃\r\nx\0y", 7), EditorEncoding::utf8, {"桃", "x"}, {}, false},
        {"saved in Shift_JIS after all", sj("梨\r\n"), EditorEncoding::utf8, {"梨"}, {}, true},
        {"Shift_JIS as asked", sj("梨\r\n"), EditorEncoding::cp932, {"梨"}, {}, false},
        {"Shift_JIS keeps a byte order mark's bytes",
         "\xEF\xBB\xBF"
         "a",
         EditorEncoding::cp932,
         {cp932::toUtf8("\xEF\xBB\xBF"
                        "a")},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadBack back = memoFromEditorFile(c.file, c.code);
        std::vector<std::string> lines;
        for (std::string_view l : back.lines) lines.push_back(cp932::toUtf8(l));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(back.unmappable, c.unmappable);
        EXPECT_EQ(back.notUtf8, c.notUtf8);
    }
    // Bytes that are neither UTF-8 nor text come back as the same bytes.
    const std::string stray =
        "\xFF\xFE"
        "a\x80";
    // Bytes neither decoding takes come back unchanged as one line, and flagged.
    const ReadBack back = memoFromEditorFile(stray, EditorEncoding::utf8);
    EXPECT_TRUE(back.notUtf8);
    ASSERT_EQ(back.lines.size(), 1u);
    EXPECT_EQ(back.lines[0], stray);
}

TEST(EditorIni, TheEncodingIsKeptBesideTheOtherSettings) {
    TempFolder dir;
    const std::string ini = dir.path("editor.ini");
    // A missing file is no error: UTF-8 is the default and the load is ok.
    EXPECT_EQ(loadEditorIni(ini).code, EditorEncoding::utf8);  // no file
    EXPECT_TRUE(loadEditorIni(ini).ok);
    ASSERT_TRUE(saveEditorIni(ini, EditorEncoding::cp932).ok);
    // Saved with CR LF line ends under [editor].
    EXPECT_EQ(readAll(ini), "[editor]\r\ncode=Shift_JIS\r\n");
    EXPECT_EQ(loadEditorIni(ini).code, EditorEncoding::cp932);

    // What else the file holds stays; values are read as a person writes them.
    writeAll(ini, "; mine\r\n[other]\r\nx=1\r\n[editor]\r\ncode=sjis\r\n");
    // sjis is read as Shift_JIS too.
    EXPECT_EQ(loadEditorIni(ini).code, EditorEncoding::cp932);
    ASSERT_TRUE(saveEditorIni(ini, EditorEncoding::utf8).ok);
    // The [other] section and its value survive the save; the line starting with ';' is not in the
    // saved file.
    EXPECT_EQ(readAll(ini), "[other]\r\nx=1\r\n[editor]\r\ncode=UTF-8\r\n");
    for (const char* value : {"UTF-8", "utf8", "EUC-JP", ""}) {
        writeAll(ini, std::string("[editor]\r\ncode=") + value + "\r\n");
        // Any value not read as Shift_JIS, EUC-JP and empty included, gives UTF-8.
        EXPECT_EQ(loadEditorIni(ini).code, EditorEncoding::utf8) << value;
    }
    // A folder where the file should be cannot be read.
    fs::remove(ini);
    fs::create_directory(ini);
    // A folder at the file's path fails the load with a message, still giving the default UTF-8.
    const EditorIniLoad unreadable = loadEditorIni(ini);
    EXPECT_FALSE(unreadable.ok);
    EXPECT_FALSE(unreadable.error.empty());
    EXPECT_EQ(unreadable.code, EditorEncoding::utf8);
}

TEST(DefaultEditor, EditorsThatHandFilesOnAreKeptToTheirOwnProcess) {
    EXPECT_EQ(defaultEditorOptions("/usr/bin/mousepad"), "--disable-server");
    EXPECT_EQ(defaultEditorOptions("/usr/bin/gedit"), "--standalone");
    EXPECT_EQ(defaultEditorOptions("/usr/bin/gvim"), "-f");
    EXPECT_EQ(defaultEditorOptions("/usr/bin/leafpad"), "");
    // Options are chosen by the program's exact file name, so mousepad2 gets none.
    EXPECT_EQ(defaultEditorOptions("/opt/mousepad-fork/bin/mousepad2"), "");
    EXPECT_EQ(defaultEditorOptions(""), "");
}

class ExternalEditFlow : public ::testing::Test {
protected:
    // The temporary folder and a runnable script as the editor let begin pass its checks; the memo
    // captioned "a" with two lines goes out as a.txt.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        st.Setting.tempdir = dir.dir();
        st.Setting.editpath = dir.path("editor");
        writeAll(st.Setting.editpath, "#!/bin/sh\n");
        fs::permissions(st.Setting.editpath, fs::perms::owner_all);
        st.Setting.savekey = "Ctrl+S";
        st.Setting.quitkey = "Alt+F4";
        tree().Clear();
        memo = addMemo(tree(), nullptr, "a", {"one", "二"});
    }
    TreeView& tree() { return st.document.active().tree; }
    // The memo's lines in outline form, e.g. "{one|二}", without its caption.
    std::string memoText(TreeNode* n) { return test::outline(n).substr(n->text().size()); }
    // Begins an edit of `m` and lets the editor run.
    void startEdit(ExternalEdit& edit, TreeNode* m) {
        const ExternalEdit::Begun b = edit.begin(m);
        ASSERT_TRUE(b.ok) << b.message << b.detail;
        // Hands the fake's process to the edit, which moves editflg to running.
        edit.entered(desktop, desktop.pid);
    }

    TempFolder dir;
    MainState st;
    TreeNode* memo = nullptr;
    FakeDesktop desktop;
};

TEST_F(ExternalEditFlow, SettingsAreCheckedInOrderAndNothingStartsOnAProblem) {
    ExternalEdit edit(st);
    writeAll(dir.path("not-a-program"), "data\n");
    fs::permissions(dir.path("not-a-program"), fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        std::string tempdir, editpath;
        const char* message;
        int reason;  // the system's, in the detail; 0 for none
    };
    const Case cases[] = {
        {"", dir.path("editor"), msg::kTempDirInvalid, 0},
        {"", dir.path("none"), msg::kTempDirInvalid, 0},
        {dir.path("gone/"), dir.path("none"), msg::kTempDirMissing, 0},
        {dir.dir(), dir.path("none"), msg::kNoExternalEditor, ENOENT},
        {dir.dir(), "", msg::kNoExternalEditor, ENOENT},
        {dir.dir(), dir.dir(), msg::kNoExternalEditor, EISDIR},                  // a folder is no program
        {dir.dir(), dir.path("not-a-program"), msg::kEditorNotStarted, EACCES},  // there, but may not run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editpath);
        st.Setting.tempdir = c.tempdir;
        st.Setting.editpath = c.editpath;
        const ExternalEdit::Begun b = edit.begin(memo);
        EXPECT_FALSE(b.ok);
        EXPECT_EQ(b.message, c.message);
        if (c.reason) {
            // The detail holds the editor path followed by " (" and the system's reason text.
            EXPECT_NE(b.detail.find(c.editpath + " ("), std::string::npos) << b.detail;
            EXPECT_NE(b.detail.find(std::strerror(c.reason)), std::string::npos) << b.detail;
        } else {
            EXPECT_EQ(b.detail, "");
        }
        // A failed begin leaves the edit state, the file list and the folder untouched.
        EXPECT_EQ(st.editflg, EditFlag::none);
        EXPECT_TRUE(st.outlist.empty());
    }
    EXPECT_FALSE(fs::exists(dir.path("a.txt")));
}

TEST_F(ExternalEditFlow, TheMemoGoesOutInTheChosenEncodingAndEachFileIsListedOnce) {
    ExternalEdit edit(st);
    st.Setting.editopt = "-x";
    ExternalEdit::Begun b = edit.begin(memo);
    ASSERT_TRUE(b.ok) << b.message << b.detail;
    // begin alone gives starting; entered gives running.
    EXPECT_EQ(st.editflg, EditFlag::starting);
    EXPECT_EQ(edit.editout, dir.path("a.txt"));
    // UTF-8 is the default encoding, with CR LF after each line.
    EXPECT_EQ(readAll(dir.path("a.txt")), "one\r\n二\r\n");
    // begin also returns the argv the editor is to be started with.
    EXPECT_EQ(b.argv, (std::vector<std::string>{dir.path("editor"), "-x", dir.path("a.txt")}));
    edit.entered(desktop, desktop.pid);
    EXPECT_EQ(st.editflg, EditFlag::running);
    EXPECT_EQ(edit.end().ended, true);

    // The same memo again in Shift_JIS, then another memo with the same
    // caption: one file.
    st.Setting.editcode = EditorEncoding::cp932;
    startEdit(edit, memo);
    EXPECT_EQ(readAll(dir.path("a.txt")), "one\r\n" + sj("二") + "\r\n");
    // Ending with the file as written reports no change.
    EXPECT_FALSE(edit.end().changed);
    TreeNode* twin = addMemo(tree(), nullptr, "a", {"twin"});
    // Another memo with the same caption reuses a.txt, overwriting it.
    startEdit(edit, twin);
    edit.end();
    EXPECT_EQ(readAll(dir.path("a.txt")), "twin\r\n");
    TreeNode* other = addMemo(tree(), nullptr, "b");
    ASSERT_TRUE(edit.begin(other).ok);
    // abandon undoes begin's state, so the following end finds no edit; b.txt stays as written,
    // empty.
    edit.abandon();  // the editor could not be started
    EXPECT_EQ(st.editflg, EditFlag::none);
    EXPECT_FALSE(edit.end().ended);
    EXPECT_EQ(readAll(dir.path("b.txt")), "");
    // a.txt, written three times, is listed once; each path joins the list once.
    EXPECT_EQ(st.outlist, (std::vector<std::string>{dir.path("a.txt"), dir.path("b.txt")}));
}

TEST_F(ExternalEditFlow, JapaneseTextComesBackThroughUtf8AndWhatCp932LacksIsTold) {
    ExternalEdit edit(st);
    memo->data()->FText = std::vector<std::string>{sj("りんご／みかん"), std::string("raw\xFF")};
    startEdit(edit, memo);
    // The stray byte 0xFF goes out as U+F7FF and comes back as 0xFF.
    EXPECT_EQ(readAll(edit.editout), "りんご／みかん\r\nraw\uF7FF\r\n");
    writeAll(edit.editout, "りんご／みかん\r\nraw\uF7FF\r\nぶどう😀と🍇、😀\r\n");
    const ExternalEdit::Ended e = edit.end();
    EXPECT_TRUE(e.changed);
    EXPECT_FALSE(e.notUtf8);
    EXPECT_EQ(e.unmappable, (std::vector<char32_t>{U'😀', U'🍇'}));  // each once
    // Each character Shift_JIS lacks becomes '?' in the memo.
    EXPECT_EQ(memoText(memo), "{りんご／みかん|raw\uF7FF|ぶどう?と?、?}");
    EXPECT_EQ(memo->data()->FText[1], std::string("raw\xFF"));

    // Saved in Shift_JIS by the editor: taken as the bytes they are, and said.
    startEdit(edit, memo);
    writeAll(edit.editout, sj("柿") + "\r\n");
    const ExternalEdit::Ended sjis = edit.end();
    // Text the editor saved in Shift_JIS is flagged and taken as its bytes.
    EXPECT_TRUE(sjis.notUtf8);
    EXPECT_EQ(memoText(memo), "{柿}");
}

TEST_F(ExternalEditFlow, ALinkPlantedInTheTemporaryFolderIsReplacedNotWrittenThrough) {
    const std::string victim = dir.path("victim");
    writeAll(victim, "keep me");
    // Whoever planted the link chose its target's permissions too; the
    // memo's file takes none of them.
    fs::permissions(victim, fs::perms::owner_all | fs::perms::others_all);
    // The caption's file name is made a link to another file before begin writes it.
    fs::create_symlink(victim, dir.path("a.txt"));
    ExternalEdit edit(st);
    ASSERT_TRUE(edit.begin(memo).ok);
    // begin replaces the link with a file of its own, so the link's target keeps its bytes.
    EXPECT_EQ(readAll(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir.path("a.txt")));
    EXPECT_EQ(readAll(dir.path("a.txt")), "one\r\n二\r\n");
    // The new file gets the permissions new files get, none of the link target's.
    EXPECT_EQ(static_cast<unsigned>(fs::status(dir.path("a.txt")).permissions() & fs::perms::mask),
              platform::permissionsForNewFile());
}

TEST_F(ExternalEditFlow, ACaptionThatCannotMakeAFileIsReportedAndTheMemoKept) {
    // A folder already holds the name the caption gives.
    fs::create_directory(dir.path("a.txt"));
    ExternalEdit edit(st);
    const ExternalEdit::Begun b = edit.begin(memo);
    // A folder at the file's path makes begin fail with that path in the detail, starting nothing
    // and leaving the memo as it was.
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.message, msg::kEditTempNotWritten);
    EXPECT_NE(b.detail.find("a.txt"), std::string::npos);
    EXPECT_EQ(st.editflg, EditFlag::none);
    EXPECT_TRUE(st.outlist.empty());
    EXPECT_EQ(memoText(memo), "{one|二}");
    // With no edit under way, end reports nothing ended.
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
        // Each case is a fresh edit of the same memo with the same ExternalEdit.
        startEdit(edit, memo);
        writeAll(edit.editout, c.file);
        const ExternalEdit::Ended e = edit.end();
        EXPECT_TRUE(e.ended);
        EXPECT_EQ(e.memo, memo);
        EXPECT_EQ(st.editflg, EditFlag::none);
        // The result of one empty line is checked on the memo's lines themselves.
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
    startEdit(edit, memo);
    // The file as begin wrote it counts as unchanged.
    EXPECT_FALSE(edit.end().changed);  // the file as written

    startEdit(edit, memo);
    writeAll(edit.editout, "one\r\n二\n");  // other line ends, same lines
    // Lines are compared, not bytes: other line ends alone are no change.
    EXPECT_FALSE(edit.end().changed);

    startEdit(edit, memo);
    writeAll(edit.editout, "one\r\nthree\r\n");
    EXPECT_TRUE(edit.end().changed);
    EXPECT_EQ(memoText(memo), "{one|three}");
}

TEST_F(ExternalEditFlow, AFileGoneMeanwhileLeavesTheMemoAsItWas) {
    ExternalEdit edit(st);
    startEdit(edit, memo);
    fs::remove(edit.editout);
    // A missing file still ends the edit, with kEditTempNotRead and its path, leaving the memo
    // unchanged.
    const ExternalEdit::Ended e = edit.end();
    EXPECT_TRUE(e.ended);
    EXPECT_EQ(e.message, msg::kEditTempNotRead);
    EXPECT_NE(e.detail.find("a.txt"), std::string::npos);
    EXPECT_EQ(st.editflg, EditFlag::none);
    EXPECT_EQ(memoText(memo), "{one|二}");
}

TEST_F(ExternalEditFlow, TheTextReturnsToItsOwnMemoWhicheverNoteIsCurrent) {
    ExternalEdit edit(st);
    startEdit(edit, memo);
    // Switching notes is allowed meanwhile.
    Note& second = st.document.addNote(sj("two"), st.tabcount);
    TreeNode* there = addMemo(second.tree, nullptr, "a", {"other"});
    second.tree.Select(there);
    st.document.setActive(st.document.noteCount() - 1);
    writeAll(edit.editout, "edited\r\n");
    // The text goes to the memo the edit began with, not to the current note's selected memo.
    EXPECT_EQ(edit.end().memo, memo);
    EXPECT_EQ(memoText(memo), "{edited}");
    EXPECT_EQ(memoText(there), "{other}");
}

TEST_F(ExternalEditFlow, AMemoRemovedMeanwhileGetsNothing) {
    ExternalEdit edit(st);
    startEdit(edit, memo);
    writeAll(edit.editout, "edited\r\n");
    tree().Delete(memo);
    const ExternalEdit::Ended e = edit.end();
    EXPECT_TRUE(e.ended);
    // A memo deleted meanwhile is reported as null and nothing is written to it.
    EXPECT_EQ(e.memo, nullptr);
    EXPECT_EQ(st.editflg, EditFlag::none);
}

// The editor's life as the watch sees it, one step per tick.
struct Step {
    // Whether the editor's process is running at this step.
    bool alive;
    std::vector<WindowId> own;
    std::vector<std::pair<WindowId, std::string>> others;
    // Added to the clock at the edit's start.
    std::int64_t atMs;  // since the start
    // Whether watch must report the edit over.
    bool over;
    // The window watch must ask to raise, 0 for none.
    WindowId raise = 0;
    WindowId front = 0;  // hMainWnd after the step
};

// Sets the fake desktop to each step's state and calls watch once per step, checking over, raise
// and the window kept.
void runSteps(ExternalEdit& edit, FakeDesktop& desktop, const std::vector<Step>& steps, std::int64_t start) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Step& s = steps[i];
        desktop.alive = s.alive;
        desktop.own = s.own;
        desktop.others = s.others;
        desktop.now = start + s.atMs;
        const ExternalEdit::Watch w = edit.watch(desktop);
        EXPECT_EQ(w.over, s.over);
        EXPECT_EQ(w.raise, s.raise);
        EXPECT_EQ(edit.hMainWnd, s.front);
    }
}

TEST_F(ExternalEditFlow, TheEditLastsWhileTheEditorsProcessOrAnyOfItsWindowsIsThere) {
    const WindowId question = 0x51, main = 0x52, handed = 0x61, stale = 0x62;
    // A title naming a.txt, which windowsNaming matches.
    const std::string title = "a.txt - Editor";
    struct Scenario {
        const char* what;
        bool sees;
        std::vector<std::pair<WindowId, std::string>> before;  // windows at the start
        std::vector<Step> steps;
    };
    const Scenario scenarios[] = {
        {"a question before the main window",
         true,
         {},
         {{true, {}, {}, 100, false},
          {true, {question}, {}, 200, false, question, question},
          {true, {}, {}, 300, false},  // between the two windows
          {true, {main}, {}, 400, false, 0, main},
          {true, {main}, {}, 60000, false, 0, main},  // however long it takes
          {false, {}, {}, 60100, true}}},
        {"a process that keeps running after its window has gone",
         true,
         {},
         {{true, {main}, {}, 100, false, main, main}, {true, {}, {}, 200, false}, {false, {}, {}, 300, true}}},
        {"its window ends the wait for a hand-off",
         true,
         {},
         {{true, {main}, {}, 100, false, main, main}, {false, {}, {}, 200, true}}},
        {"a desktop without windows follows the process",
         false,
         {},
         {{true, {}, {}, 100, false}, {false, {}, {}, 200, true}}},
        {"a file handed to a window of another program",
         true,
         {{stale, title}},
         {{false, {}, {{stale, title}}, 100, false},  // named before the start: not it
          {false, {}, {{stale, title}, {handed, title}}, 900, false, handed, handed},
          {false, {}, {{stale, title}, {handed, title}}, 30000, false, 0, handed},
          {false, {}, {{stale, title}}, 30100, true}}},
        {"a handed window gone early",
         true,
         {},
         {{false, {}, {}, 100, false},
          {false, {}, {{handed, title}}, 500, false, handed, handed},
          {false, {}, {}, 600, true}}},
        {"nothing shows the file",
         true,
         {},
         {{false, {}, {}, 100, false}, {false, {}, {}, kWaitLimitMs - 1, false}, {false, {}, {}, kWaitLimitMs, true}}},
    };
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.what);
        ExternalEdit edit(st);
        desktop.sees = sc.sees;
        desktop.others = sc.before;
        desktop.own.clear();
        desktop.alive = true;
        // Steps count from here; the clock moves on 100000 ms after each scenario so the next
        // starts later.
        const std::int64_t start = desktop.now;
        startEdit(edit, memo);
        writeAll(edit.editout, "edited\r\n");
        runSteps(edit, desktop, sc.steps, start);
        // watch reports only; editflg changes only at end.
        EXPECT_EQ(st.editflg, EditFlag::running);  // the watch only tells
        edit.end();
        EXPECT_EQ(memoText(memo), "{edited}");
        // Resets the memo's text so the next scenario starts from one line.
        memo->data()->FText = std::vector<std::string>{"one"};
        desktop.now += 100000;
    }
}

TEST_F(ExternalEditFlow, FilesAnEditorStillHasOpenAreHeld) {
    ExternalEdit edit(st);
    EXPECT_TRUE(edit.heldFiles(desktop).empty());
    startEdit(edit, memo);
    // A file counts as held from the edit's start while the editor's process runs.
    EXPECT_EQ(edit.heldFiles(desktop), std::vector<std::string>{dir.path("a.txt")});
    // Released from the menu: the editor still runs.
    edit.end();
    // Even after end the file stays held while the editor still runs.
    EXPECT_EQ(edit.heldFiles(desktop), std::vector<std::string>{dir.path("a.txt")});
    desktop.alive = false;
    EXPECT_TRUE(edit.heldFiles(desktop).empty());

    // The edit under way holds its file even before its editor is known.
    TreeNode* b = addMemo(tree(), nullptr, "b");
    ASSERT_TRUE(edit.begin(b).ok);
    // begin alone holds the new file before any editor process is known.
    EXPECT_EQ(edit.heldFiles(desktop), std::vector<std::string>{dir.path("b.txt")});
}

TEST_F(ExternalEditFlow, TheHotKeySendsTheSaveKeysThenTheQuitKeys) {
    ExternalEdit edit(st);
    // With no edit under way, neither shortcut is sent and the desktop is asked nothing.
    EXPECT_EQ(edit.saveAndQuit(desktop), std::make_pair(Sent::nothing, Sent::nothing));  // no edit
    EXPECT_TRUE(desktop.log.empty());
    startEdit(edit, memo);
    desktop.own = {desktop.window};
    // The watch takes the process's window as the one keys go to.
    edit.watch(desktop);
    desktop.log.clear();
    st.Setting.savekey = "Shift+Ctrl+S";
    EXPECT_EQ(edit.saveAndQuit(desktop), std::make_pair(Sent::keys, Sent::keys));
    // Each shortcut brings the window to the front on its own before its keys.
    EXPECT_EQ(desktop.log,
              (std::vector<std::string>{"front", "Shift down", "Ctrl down", "S down", "Shift up", "Ctrl up", "S up",
                                        "front", "Alt down", "F4 down", "Alt up", "F4 up"}));
}

}  // namespace
}  // namespace bq::extedit
