// The external edit in the window, on a fake desktop: what the text-edit
// command does to the notes, the memo view and the commands while the
// editor runs, and how the text comes back.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "dialogs/ui/msgbox.h"
#include "memoview/ui/externaleditor.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/messages.h"
#include "outline/ui/treeviewnone.h"
#include "platform/ui/desktop.h"
#include "platform/ui/process.h"
#include "settings/shortcut.h"
#include "settings/ui/setform.h"
#include "tests/ui/uifixture.h"

namespace bq::test {
namespace {

// An editor's desktop the test drives: the process runs while `alive`, its
// windows are `own`.
class FakeDesktop : public extedit::Desktop {
public:
    // The only window the fake reports for its process; `own` starts with it, and a test that
    // starts a second edit puts it back after quit() has cleared it.
    extedit::WindowId window = 0x600001;
    extedit::ProcessId pid = 4242;
    // running() is true only while this is set and the asked process is `pid`, so quit() ends the
    // process for every later check.
    bool alive = true;
    std::string startError;  // when set, starting fails with it
    // The process's windows: windowsOf() returns them only for `pid`, and windowExists() is true
    // only for ids still in the list.
    std::vector<extedit::WindowId> own{window};
    // The fake clock, read through clockMs(); only quit() moves it, jumping 100000 ms so any wait
    // measured on it sees that time gone at once.
    std::int64_t now = 0;
    // The argv of the latest start, kept even when the start fails; empty means start() was never
    // called.
    std::vector<std::string> started;
    // One entry per call, in order: "front" for each bringToFront() and "<key> down" or "<key> up"
    // for each key(), so tests can compare whole key sequences.
    std::vector<std::string> log;

    // Records the argv first, then fails by returning 0 with the set error, or succeeds with
    // `pid`.
    extedit::ProcessId start(const std::vector<std::string>& argv, std::string& error) override {
        started = argv;
        if (!startError.empty()) {
            error = startError;
            return 0;
        }
        return pid;
    }
    bool running(extedit::ProcessId p) override { return alive && p == pid; }
    bool seesWindows() override { return true; }
    std::vector<extedit::WindowId> windowsOf(extedit::ProcessId p) override {
        return p == pid ? own : std::vector<extedit::WindowId>{};
    }
    // No window is found by name, so the editor's windows reach the code only through
    // windowsOf(pid).
    std::vector<extedit::WindowId> windowsNaming(std::string_view) override { return {}; }
    bool windowExists(extedit::WindowId w) override { return std::find(own.begin(), own.end(), w) != own.end(); }
    // Logs the raise and reports success.
    bool bringToFront(extedit::WindowId) override {
        log.push_back("front");
        return true;
    }
    bool programActive() override { return false; }
    // Logs the key by its name from keyName(), so "Ctrl down" means the Ctrl code was pressed.
    void key(std::uint8_t code, bool down) override {
        log.push_back(std::string(keyName(code)) + (down ? " down" : " up"));
    }
    // Waits return at once, so a sequence of sent keys does not slow the tests.
    void pause(int) override {}
    std::int64_t clockMs() override { return now; }
    // The editor quits: its windows go, then its process.
    void quit() {
        own.clear();
        alive = false;
        now += 100000;
    }
};

// Reads the whole file in binary, so "\r\n" comes back unchanged; a missing or unreadable file
// gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the memo's lines into strings, for comparison with expected vectors.
std::vector<std::string> lines(const TreeNode* memo) {
    std::vector<std::string> out;
    for (std::string_view l : memo->data()->FText) out.emplace_back(l);
    return out;
}

class ExternalEditing : public ::testing::Test {
protected:
    // Builds one running program per test: a temp folder, an executable editor path and the save
    // and quit keys, a desktop swapped for the fake, and a selected memo "メモ" holding the single
    // line "one", with the focus on the tree.
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        MainState& st = *run->state;
        QDir().mkpath(folder.path() + "temp");
        // Ends in '/', because the tests build file paths as tempdir plus a name.
        st.Setting.tempdir = (folder.path() + "temp/").toStdString();
        st.Setting.editpath = (folder.path() + "editor").toStdString();
        // A file with owner_all permissions, so the editor path exists and may be executed; with
        // the fake desktop it is never run.
        std::ofstream(st.Setting.editpath) << "#!/bin/sh\n";
        std::filesystem::permissions(st.Setting.editpath, std::filesystem::perms::owner_all);
        st.Setting.editopt.clear();
        st.Setting.savekey = "Ctrl+S";
        st.Setting.quitkey = "Alt+F4";
        run->show();
        editor = form().findChild<ui::ExternalEditor*>(QStringLiteral("ExternalEditor"));
        ASSERT_NE(editor, nullptr);
        auto fake = std::make_unique<FakeDesktop>();
        desktop = fake.get();
        // The editor takes ownership; `desktop` keeps a plain pointer to the same object for
        // driving it.
        editor->setDesktop(std::move(fake));
        // Scripted answer 1 for message boxes unless a test sets another.
        box().scriptedAnswer = 1;
        TreeView& tree = st.document.active().tree;
        memo = newMemo(tree.Add(nullptr, sj("メモ")));
        memo->data()->FText = std::vector<std::string>{"one"};
        tree.Select(memo);
        // Focus goes to the tree, because an edit starts only from there.
        focusTree();
    }
    // Clears the unsaved-change flag that edits leave set, before the run is destroyed.
    void TearDown() override {
        if (run) run->state->document.edittree = false;
    }
    ui::TForm1& form() { return run->form(); }
    MainState& st() { return *run->state; }
    ui::TCForms2& box() { return *ui::forms().CForms2; }
    ui::TForm2& view() { return *form().memoView(); }
    // Activates the window and focuses the tree, then processes events so the focus change has
    // taken effect before the next check.
    void focusTree() {
        form().activateWindow();
        QApplication::setActiveWindow(&form());
        form().activeTree()->setFocus();
        QApplication::processEvents();
    }
    // Used to skip tests where the platform gives no focus, since an edit then cannot start.
    bool treeFocused() { return QApplication::focusWidget() == form().activeTree(); }
    // Runs one step of the watch directly instead of waiting for the 100 ms timer, so each tick is
    // one observed step.
    void tick() { editor->Timer3Timer(); }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    ui::ExternalEditor* editor = nullptr;
    FakeDesktop* desktop = nullptr;
    TreeNode* memo = nullptr;
};

TEST_F(ExternalEditing, ProtectionLocksTheNotesUntilTheEditorsWindowIsGone) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    view().show();
    // The text-edit command; with the memo selected and the tree focused it writes the file and
    // starts the editor.
    form().action(ItemId::edits)->trigger();

    ASSERT_EQ(st().editflg, EditFlag::running);
    // With editopt cleared, the command line is only the editor path and the file.
    EXPECT_EQ(desktop->started, (std::vector<std::string>{st().Setting.editpath, editor->edit().editout}));
    // The file is named after the memo's caption plus ".txt" in the temp folder.
    EXPECT_EQ(editor->edit().editout, st().Setting.tempdir + "メモ.txt");
    // The memo's single line is written ending in CRLF.
    EXPECT_EQ(readAll(editor->edit().editout), "one\r\n");
    EXPECT_FALSE(view().isVisible());
    EXPECT_FALSE(form().noteArea().isEnabled());
    EXPECT_TRUE(editor->Timer3->isActive());
    EXPECT_EQ(editor->Timer3->interval(), 100);
    // The notice in the middle of the notes.
    QLabel* p8 = editor->Panel8;
    EXPECT_TRUE(p8->isVisible());
    EXPECT_EQ(p8->text(), QStringLiteral("編集保護中"));
    EXPECT_EQ(p8->size(), QSize(185, 25));
    const QWidget& p9 = form().notePages();
    // The notice is centred in the note pages: for pages of 600 by 400 it sits at ((600-185)/2,
    // (400-25)/2) = (207, 187).
    EXPECT_EQ(p8->pos(), QPoint((p9.width() - 185) / 2, (p9.height() - 25) / 2));
    EXPECT_EQ(p8->palette().color(QPalette::Disabled, QPalette::Window), QColor(0xFF, 0xFB, 0xF0));
    // The editor's window is raised once the watch has seen it.
    EXPECT_TRUE(desktop->log.empty());
    tick();
    EXPECT_EQ(desktop->log, std::vector<std::string>{"front"});

    // Commands do nothing meanwhile; a second start neither.
    const int memos = st().document.active().tree.Count();
    for (ItemId item : {ItemId::adddown, ItemId::addright, ItemId::del, ItemId::noteadd})
        form().action(item)->trigger();
    EXPECT_EQ(st().document.active().tree.Count(), memos);
    EXPECT_EQ(st().document.noteCount(), 1);

    tick();  // the editor still runs
    EXPECT_EQ(st().editflg, EditFlag::running);

    // The editor's save: two CRLF lines, read back below as two memo lines.
    std::ofstream(editor->edit().editout, std::ios::binary) << "one\r\ntwo\r\n";
    // The window goes and the process ends, so the next tick ends the edit.
    desktop->quit();
    tick();
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_EQ(lines(memo), (std::vector<std::string>{"one", "two"}));
    // In the memo view the lines are joined with "\n", not CRLF.
    EXPECT_EQ(view().Editor1->toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_TRUE(view().isVisible());
    EXPECT_FALSE(p8->isVisible());
    EXPECT_TRUE(form().noteArea().isEnabled());
    EXPECT_FALSE(editor->Timer3->isActive());
    EXPECT_TRUE(st().document.edittree);  // changed text is an unsaved change
    // The file of the ended edit is listed in outlist, the list that a later test ties to deleting
    // the editor's file.
    EXPECT_EQ(st().outlist, std::vector<std::string>{editor->edit().editout});
}

TEST_F(ExternalEditing, TheMemoViewComesBackOnlyIfItWasShownAndUnchangedTextIsNoChange) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    view().hide();
    // Cleared, so that only the edit itself could set the unsaved-change flag again.
    st().document.edittree = false;
    form().action(ItemId::edits)->trigger();
    ASSERT_EQ(st().editflg, EditFlag::running);
    desktop->quit();
    // The file still holds "one\r\n", which reads back as the same single line, so no change is
    // recorded and the hidden view stays hidden.
    tick();
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_FALSE(view().isVisible());
    EXPECT_FALSE(st().document.edittree);
    EXPECT_EQ(lines(memo), std::vector<std::string>{"one"});
}

TEST_F(ExternalEditing, ReleasingFromTheMenuReadsTheFileAsItIsNow) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    form().action(ItemId::edits)->trigger();
    ASSERT_EQ(st().editflg, EditFlag::running);
    // Written without a line end; it still reads back as one line.
    std::ofstream(editor->edit().editout, std::ios::binary) << "half";
    // Releasing ends the edit while the editor still runs, reading the file at that moment.
    form().action(ItemId::setout)->trigger();
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_EQ(lines(memo), std::vector<std::string>{"half"});
    EXPECT_FALSE(editor->Timer3->isActive());
    // Later saves of the editor are not read.
    std::ofstream(editor->edit().editout, std::ios::binary) << "later";
    // Neither a watch step nor a second release after the release reads the file again.
    tick();
    form().action(ItemId::setout)->trigger();
    EXPECT_EQ(lines(memo), std::vector<std::string>{"half"});
}

TEST_F(ExternalEditing, TheHotKeyWhileTheEditorRunsSendsItsSaveAndQuitKeys) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    form().editing();
    ASSERT_EQ(st().editflg, EditFlag::running);
    // One watch step first, so the editor's window has been seen before the hot key.
    tick();
    desktop->log.clear();
    form().editing();  // as the hot key does
    // Each key is sent with its window raised first: the save key Ctrl+S, then the quit key
    // Alt+F4, both modifiers and keys going down and then up.
    EXPECT_EQ(desktop->log, (std::vector<std::string>{"front", "Ctrl down", "S down", "Ctrl up", "S up", "front",
                                                      "Alt down", "F4 down", "Alt up", "F4 up"}));
    EXPECT_EQ(st().editflg, EditFlag::running);  // until the window is gone
}

TEST_F(ExternalEditing, NothingStartsWithoutTheFocusOnTheTreeOrASelectedMemo) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    // The window keeps its activity, but the focus is on the status bar instead of the tree.
    form().frame().Status->setFocus();  // some other control of the window
    QApplication::processEvents();
    form().editing();
    EXPECT_EQ(st().editflg, EditFlag::none);

    focusTree();
    // With the focus back on the tree but no memo selected, the command still does nothing, and
    // shows no message either.
    st().document.active().tree.Select(nullptr);
    form().editing();
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_TRUE(desktop->started.empty());
    EXPECT_TRUE(st().outlist.empty());
    EXPECT_TRUE(box().lastMessage.isEmpty());
}

TEST_F(ExternalEditing, AnEditorThatCannotRunIsToldInTheMessageBoxWithTheSystemsReason) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    namespace fs = std::filesystem;
    const std::string dir = folder.path().toStdString();
    std::ofstream(dir + "passwd") << "root:x:0:0:root:/root:/bin/sh\n";  // there, but no program
    fs::permissions(dir + "passwd", fs::perms::owner_read | fs::perms::owner_write);
    // Begins with the ELF magic bytes, so it looks like a program but cannot be loaded.
    std::ofstream(dir + "garbage") << "\x7F"
                                      "ELF but not really";  // may run, but the system cannot
    fs::permissions(dir + "garbage", fs::perms::owner_all);
    struct Case {
        std::string editpath;
        const char* message;
        std::string reason;  // the system's, as it says it
        bool realDesktop;    // started for real, not on the fake
    };
    // Each case has the box's message, the path, and the system's reason for it: a missing path, a
    // folder, a file without execute permission and a program the system cannot load.
    const Case cases[] = {
        {dir + "no-editor", msg::kNoExternalEditor, std::strerror(ENOENT), false},
        {dir + "runtime", msg::kNoExternalEditor, std::strerror(EISDIR), false},
        {dir + "passwd", msg::kEditorNotStarted, std::strerror(EACCES), false},
        {dir + "garbage", msg::kEditorNotStarted, std::strerror(ENOEXEC), true},
    };
    // Makes the "runtime" case a folder.
    QDir().mkpath(folder.path() + "runtime");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editpath);
        // The fake cannot fail with ENOEXEC on its own, so the last case starts the program on the
        // real desktop, which is kept from then on.
        if (c.realDesktop) editor->setDesktop(platform::createPortableDesktop());
        st().Setting.editpath = c.editpath;
        // Cleared first, so the check below shows the failure left no status text.
        form().showStatus(QString());
        box().lastMessage.clear();
        focusTree();
        form().editing();
        EXPECT_EQ(box().lastType, 2);
        // Expected form: message, CRLF, the editor path, then the reason in parentheses; the
        // reason is converted from the local encoding that strerror uses.
        const QString expected = QString::fromUtf8(c.message) + QStringLiteral("\r\n") +
                                 QString::fromStdString(c.editpath) + QStringLiteral(" (") +
                                 QString::fromLocal8Bit(c.reason.c_str()) + QStringLiteral(")");
        EXPECT_EQ(box().lastMessage, expected);
        EXPECT_EQ(form().statusText(), QString());  // nothing left in the status bar
        EXPECT_EQ(st().editflg, EditFlag::none);
        EXPECT_TRUE(form().noteArea().isEnabled());
        EXPECT_FALSE(editor->Panel8->isVisible());
        EXPECT_FALSE(editor->Timer3->isActive());
        EXPECT_EQ(lines(memo), std::vector<std::string>{"one"});
    }
    // A start the fake refuses: the same box, with what the system said.
    auto fake = std::make_unique<FakeDesktop>();
    // The fake fails any start with this text, which the box shows as the reason.
    fake->startError = "Text file busy";
    editor->setDesktop(std::move(fake));
    st().Setting.editpath = (folder.path() + "editor").toStdString();
    focusTree();
    form().editing();
    EXPECT_EQ(box().lastMessage, QString::fromUtf8(msg::kEditorNotStarted) + QStringLiteral("\r\n") + folder.path() +
                                     QStringLiteral("editor (Text file busy)"));
    EXPECT_EQ(st().editflg, EditFlag::none);
}

TEST_F(ExternalEditing, ACaptionThatMakesNoFileOrAFileGoneMeanwhileLeaveTheMemoAsItWas) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    // A folder has the name the caption gives.
    std::filesystem::create_directory(st().Setting.tempdir + "メモ.txt");
    form().editing();
    EXPECT_TRUE(box().lastMessage.startsWith(QString::fromUtf8(msg::kEditTempNotWritten)));
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_TRUE(form().noteArea().isEnabled());
    EXPECT_FALSE(editor->Panel8->isVisible());
    EXPECT_TRUE(desktop->started.empty());
    EXPECT_EQ(lines(memo), std::vector<std::string>{"one"});

    // The file gone before it is read back: the memo keeps its text.
    std::filesystem::remove(st().Setting.tempdir + "メモ.txt");
    focusTree();
    form().editing();
    ASSERT_EQ(st().editflg, EditFlag::running);
    // The file is removed while the editor runs, so reading it back fails after the quit.
    std::filesystem::remove(editor->edit().editout);
    desktop->quit();
    tick();
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_TRUE(box().lastMessage.startsWith(QString::fromUtf8(msg::kEditTempNotRead)));
    EXPECT_EQ(lines(memo), std::vector<std::string>{"one"});
    // A failed read-back records no unsaved change.
    EXPECT_FALSE(st().document.edittree);
}

// What comes back that a Shift_JIS document cannot hold: the document asks
// once; converted, the memo keeps it all, else the characters are listed.
TEST_F(ExternalEditing, CharactersTheDocumentCannotHoldAreAskedAboutAndListed) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    struct Case {
        int answer;
        TextEncoding encoding;
        std::string text;
        QString lastMessage;
    };
    // Answer 7 keeps Shift_JIS: each character it cannot hold becomes '?', and the message lists
    // each distinct one once. Answer 1 switches the document to UTF-8 and the text is kept whole.
    const Case cases[] = {
        {7, TextEncoding::Cp932, sj("りんご?／みかん??"),
         QString::fromUtf8(msg::kEditorTextUnmappable) + QStringLiteral("🍎🍊")},
        {1, TextEncoding::Utf8, "りんご🍎／みかん🍊🍎", {}},
    };
    for (const Case& c : cases) {
        // Each case starts from a Shift_JIS document not yet asked about, a memo of "one", and a
        // cleared message.
        st().document.setEncoding(TextEncoding::Cp932);
        st().document.encodingQuestionAsked = false;
        memo->data()->FText = {"one"};
        box().scriptedAnswer = c.answer;
        box().lastMessage.clear();
        form().editing();
        ASSERT_EQ(st().editflg, EditFlag::running);
        // A UTF-8 line with characters that Shift_JIS cannot hold, ended by a bare "\n".
        std::ofstream(editor->edit().editout, std::ios::binary) << "りんご🍎／みかん🍊🍎\n";
        desktop->quit();
        tick();
        EXPECT_EQ(lines(memo), std::vector<std::string>{c.text});
        EXPECT_EQ(st().document.encoding(), c.encoding);
        EXPECT_TRUE(st().document.encodingQuestionAsked);
        if (c.lastMessage.isEmpty())
            EXPECT_TRUE(box().lastMessage.contains(QStringLiteral("UTF-8"))) << box().lastMessage.toStdString();
        else
            EXPECT_EQ(box().lastMessage, c.lastMessage);
        EXPECT_TRUE(st().document.edittree);
    }
    // Resets the scripted answer for any later box.
    box().scriptedAnswer = 0;
}

TEST_F(ExternalEditing, ClosingTheWindowDuringAnEditAsksWhetherToWaitForTheEditor) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    namespace fs = std::filesystem;
    form().editing();
    ASSERT_EQ(st().editflg, EditFlag::running);
    const std::string file = editor->edit().editout;
    std::ofstream(file, std::ios::binary) << "saved so far\r\n";

    // Cancel: the edit goes on, nothing was read.
    box().scriptedAnswer = 2;
    // Closing while the editor runs asks first; with the answer cancel the window stays and the
    // file is not read.
    EXPECT_FALSE(form().close());
    EXPECT_EQ(box().lastMessage, QString::fromUtf8(msg::kEditorStillOpen));
    EXPECT_EQ(box().lastType, 3);
    EXPECT_EQ(st().editflg, EditFlag::running);
    EXPECT_EQ(lines(memo), std::vector<std::string>{"one"});
    EXPECT_TRUE(form().isVisible());

    // Wait: the window stays until the editor is done, then closes by
    // itself, asking about the text that came back.
    box().scriptedAnswer = 1;
    EXPECT_FALSE(form().close());
    EXPECT_TRUE(editor->closeAwaited());
    EXPECT_EQ(form().statusText(), QString::fromUtf8(msg::kEditorAwaited));
    EXPECT_EQ(st().editflg, EditFlag::running);
    // While the editor still runs a tick keeps the window open.
    tick();
    QApplication::processEvents();
    EXPECT_TRUE(form().isVisible());
    // Answer 7 declines saving the text read back.
    box().scriptedAnswer = 7;  // do not save
    desktop->quit();
    tick();
    EXPECT_EQ(lines(memo), std::vector<std::string>{"saved so far"});
    QApplication::processEvents();
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(box().lastMessage, QString::fromUtf8(msg::kSaveChanges));
    // The editor is gone: so is its file.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ExternalEditing, ClosingAfterReadingBackLeavesTheEditorItsFile) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    namespace fs = std::filesystem;
    // An earlier edit whose editor has ended.
    TreeNode* done = newMemo(st().document.active().tree.Add(nullptr, sj("済み")));
    st().document.active().tree.Select(done);
    focusTree();
    // A different process id for each edit, so the first editor's id no longer counts as the
    // second's.
    desktop->pid = 1111;
    form().editing();
    desktop->quit();
    tick();
    const std::string doneFile = st().Setting.tempdir + "済み.txt";
    // After its editor has ended, the first edit's file is still there.
    ASSERT_TRUE(fs::exists(doneFile));

    st().document.active().tree.Select(memo);
    focusTree();
    // Revives the fake for a second edit: new id, alive, and its window listed again.
    desktop->pid = 2222;
    desktop->alive = true;
    desktop->own = {desktop->window};
    form().editing();
    ASSERT_EQ(st().editflg, EditFlag::running);
    const std::string file = editor->edit().editout;
    std::ofstream(file, std::ios::binary) << "saved so far\r\n";
    // The same answer 7 serves both questions: close after reading back, then do not save.
    box().scriptedAnswer = 7;  // close after reading back; then: do not save
    EXPECT_TRUE(form().close());
    EXPECT_EQ(lines(memo), std::vector<std::string>{"saved so far"});
    EXPECT_EQ(st().editflg, EditFlag::none);
    // The question about unsaved changes came after, about the text read.
    EXPECT_EQ(box().lastMessage, QString::fromUtf8(msg::kSaveChanges));
    // The running editor still has this file open, so it stays; the first edit's file, whose
    // editor ended, is removed.
    EXPECT_TRUE(fs::exists(file)) << "deleted under the editor";
    EXPECT_FALSE(fs::exists(doneFile));
}

TEST_F(ExternalEditing, ToldToEndDuringAnEditTheTextIsReadWithoutAQuestion) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    form().editing();
    ASSERT_EQ(st().editflg, EditFlag::running);
    const std::string file = editor->edit().editout;
    // Ends in a character the default Shift_JIS document cannot hold.
    std::ofstream(file, std::ios::binary) << "saved so far🍎\r\n";
    desktop->quit();
    box().lastMessage.clear();
    // What the close runs when the program is told to end (the end itself
    // would stop every later event loop of the test program).
    EXPECT_TRUE(editor->closing(true));
    EXPECT_TRUE(box().lastMessage.isEmpty());
    EXPECT_EQ(st().editflg, EditFlag::none);
    // The character Shift_JIS cannot hold becomes '?'.
    EXPECT_EQ(lines(memo), std::vector<std::string>{"saved so far?"});
    // With nobody told of what the memo could not hold, the file keeps it.
    EXPECT_TRUE(st().outlist.empty()) << "the editor's file would be deleted";
}

TEST_F(ExternalEditing, TheEncodingChosenInTheSettingsIsUsedAndKept) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    ui::TCForms1* dialog = ui::forms().CForms1;
    ASSERT_NE(dialog, nullptr);
    bool ran = false;
    // Runs inside the settings dialog's modal loop that msettingClick starts: checks the box, then
    // confirms, which ends the loop.
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        EXPECT_FALSE(dialog->Tch16->isChecked());
        dialog->Tch16->click();
        dialog->TBXButton1Click();
    });
    form().msettingClick();
    ASSERT_TRUE(ran);
    EXPECT_EQ(st().Setting.editcode, EditorEncoding::cp932);
    // Kept at once, beside the settings file.
    EXPECT_EQ(readAll((folder.settings() + "editor.ini").toStdString()), "[editor]\r\ncode=Shift_JIS\r\n");

    memo->data()->FText = std::vector<std::string>{sj("りんご")};
    focusTree();
    form().editing();
    ASSERT_EQ(st().editflg, EditFlag::running);
    // With the editor encoding set to Shift_JIS, the memo's bytes reach the file as they are, with
    // CRLF.
    EXPECT_EQ(readAll(editor->edit().editout), sj("りんご") + "\r\n");
    std::ofstream(editor->edit().editout, std::ios::binary) << sj("みかん") << "\r\n";
    desktop->quit();
    tick();
    EXPECT_EQ(lines(memo), std::vector<std::string>{sj("みかん")});

    // The next run reads it back, and the dialog shows it.
    st().document.edittree = false;
    run.reset();
    // A second run on the same folder, to show the choice is read back from the ini file.
    ProgramRun next(folder);
    next.show();
    EXPECT_EQ(next.state->Setting.editcode, EditorEncoding::cp932);
    ui::forms().CForms1->SetRead();
    EXPECT_TRUE(ui::forms().CForms1->Tch16->isChecked());
}

TEST(EditorProcess, AnEndedEditorIsReapedWithoutBeingAskedAbout) {
    // A child that has ended but was not waited for stays in the process
    // table as a zombie ('Z' in its stat line).
    auto state = [](platform::ProcessId pid) {
        // Reads the process's stat line; the state letter follows the ") " that closes the command
        // name.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The last ')', as the command name may itself contain ')'.
        const std::size_t close = line.rfind(')');
        // '-' when the line is missing or too short, meaning the process is no longer in the
        // table.
        return close == std::string::npos || close + 2 >= line.size() ? '-' : line[close + 2];
    };
    std::string error;
    const platform::ProcessId pid = platform::startProgram({"/bin/sh", "-c", "exit 0"}, error);
    ASSERT_GT(pid, 0) << error;
    QElapsedTimer t;
    t.start();
    char seen = state(pid);
    // Only the event loop runs: nothing asks whether it still runs.
    while (seen != '-' && t.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
        seen = state(pid);
    }
    EXPECT_EQ(seen, '-') << "still in the process table";
    // Once reaped, the process counts as not running.
    EXPECT_FALSE(platform::programRunning(pid));
}

TEST(HotKeyNotice, TheStatusBarSaysWhenThereIsNoHotKey) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    // The offscreen platform has no system-wide hot keys.
    EXPECT_TRUE(run.form().statusText().startsWith(QString::fromUtf8(msg::kHotKeyUnavailable)))
        << run.form().statusText().toStdString();
    // A missing hot key is shown in the status bar but is not counted as a startup problem.
    EXPECT_TRUE(run.form().startupProblems().isEmpty());
}

}  // namespace
}  // namespace bq::test
