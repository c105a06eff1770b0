// The external edit in the window, on a fake desktop: what the text-edit
// command does to the notes, the memo view and the commands while the
// editor runs, and how the text comes back.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "dialogs/ui/msgbox.h"
#include "memoview/ui/externaleditor.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/messages.h"
#include "settings/shortcut.h"
#include "tests/ui/uifixture.h"
#include "window/ui/treeviewnone.h"

namespace bq::test {
namespace {

class FakeDesktop : public extedit::Desktop {
public:
    extedit::WindowId window = 0x600001;
    bool exists = true;
    std::function<void()> whileStarting;
    std::vector<std::string> started;
    std::vector<std::string> log;

    extedit::WindowId ExecAndGetWindow(const std::vector<std::string>& argv, int, std::string&) override {
        started = argv;
        if (whileStarting) whileStarting();
        return window;
    }
    bool windowExists(extedit::WindowId w) override { return exists && w == window; }
    bool bringToFront(extedit::WindowId) override {
        log.push_back("front");
        return true;
    }
    bool programActive() override { return false; }
    void key(std::uint8_t code, bool down) override {
        log.push_back(std::string(keyName(code)) + (down ? " down" : " up"));
    }
    void pause(int) override {}
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines(const TreeNode* memo) {
    std::vector<std::string> out;
    for (std::string_view l : memo->data()->FText) out.emplace_back(l);
    return out;
}

class ExternalEditing : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        MainState& st = *run->state;
        QDir().mkpath(folder.path() + "temp");
        st.Setting.tempdir = (folder.path() + "temp/").toStdString();
        st.Setting.editpath = (folder.path() + "editor").toStdString();
        std::ofstream(st.Setting.editpath) << "#!/bin/sh\n";
        st.Setting.savekey = "Ctrl+S";
        st.Setting.quitkey = "Alt+F4";
        run->show();
        editor = form().findChild<ui::ExternalEditor*>(QStringLiteral("ExternalEditor"));
        ASSERT_NE(editor, nullptr);
        auto fake = std::make_unique<FakeDesktop>();
        desktop = fake.get();
        editor->setDesktop(std::move(fake));
        box().scriptedAnswer = 1;
        TreeView& tree = st.document.active().tree;
        memo = newMemo(tree.Add(nullptr, sj("メモ")));
        memo->data()->FText = std::vector<std::string>{"one"};
        tree.Select(memo);
        focusTree();
    }
    void TearDown() override {
        if (run) run->state->edittree = false;
    }
    ui::TForm1& form() { return run->form(); }
    MainState& st() { return *run->state; }
    ui::TCForms2& box() { return *ui::forms().CForms2; }
    ui::TForm2& view() { return *form().memoView(); }
    void focusTree() {
        form().activateWindow();
        QApplication::setActiveWindow(&form());
        form().activeTree()->setFocus();
        QApplication::processEvents();
    }
    bool treeFocused() { return QApplication::focusWidget() == form().activeTree(); }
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
    form().action("edits")->trigger();

    ASSERT_EQ(st().editflg, EditFlag::running);
    EXPECT_EQ(desktop->started, (std::vector<std::string>{st().Setting.editpath, editor->edit().editout}));
    EXPECT_EQ(editor->edit().editout, st().Setting.tempdir + "メモ.txt");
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
    EXPECT_EQ(p8->pos(), QPoint((p9.width() - 185) / 2, (p9.height() - 25) / 2));
    EXPECT_EQ(p8->palette().color(QPalette::Disabled, QPalette::Window), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(desktop->log, std::vector<std::string>{"front"});

    // Commands do nothing meanwhile; a second start neither.
    const int memos = st().document.active().tree.Count();
    for (const char* item : {"adddown", "addright", "del", "noteadd"}) form().action(item)->trigger();
    EXPECT_EQ(st().document.active().tree.Count(), memos);
    EXPECT_EQ(st().document.noteCount(), 1);

    tick();  // the editor still runs
    EXPECT_EQ(st().editflg, EditFlag::running);

    std::ofstream(editor->edit().editout, std::ios::binary) << "one\r\ntwo\r\n";
    desktop->exists = false;
    tick();
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_EQ(lines(memo), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(view().Editor1->toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_TRUE(view().isVisible());
    EXPECT_FALSE(p8->isVisible());
    EXPECT_TRUE(form().noteArea().isEnabled());
    EXPECT_FALSE(editor->Timer3->isActive());
    EXPECT_TRUE(st().edittree);  // changed text is an unsaved change
    EXPECT_EQ(st().outlist, std::vector<std::string>{editor->edit().editout});
}

TEST_F(ExternalEditing, TheMemoViewComesBackOnlyIfItWasShownAndUnchangedTextIsNoChange) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    view().hide();
    st().edittree = false;
    form().action("edits")->trigger();
    ASSERT_EQ(st().editflg, EditFlag::running);
    desktop->exists = false;
    tick();
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_FALSE(view().isVisible());
    EXPECT_FALSE(st().edittree);
    EXPECT_EQ(lines(memo), std::vector<std::string>{"one"});
}

TEST_F(ExternalEditing, ReleasingFromTheMenuReadsTheFileAsItIsNow) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    form().action("edits")->trigger();
    ASSERT_EQ(st().editflg, EditFlag::running);
    std::ofstream(editor->edit().editout, std::ios::binary) << "half";
    form().action("setout")->trigger();
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_EQ(lines(memo), std::vector<std::string>{"half"});
    EXPECT_FALSE(editor->Timer3->isActive());
    // Later saves of the editor are not read.
    std::ofstream(editor->edit().editout, std::ios::binary) << "later";
    tick();
    form().action("setout")->trigger();
    EXPECT_EQ(lines(memo), std::vector<std::string>{"half"});
}

TEST_F(ExternalEditing, TheHotKeyWhileTheEditorRunsSendsItsSaveAndQuitKeys) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    form().editing();
    ASSERT_EQ(st().editflg, EditFlag::running);
    desktop->log.clear();
    form().editing();  // as the hot key does
    EXPECT_EQ(desktop->log, (std::vector<std::string>{"front", "Ctrl down", "S down", "Ctrl up", "S up", "front",
                                                      "Alt down", "F4 down", "Alt up", "F4 up"}));
    EXPECT_EQ(st().editflg, EditFlag::running);  // until the window is gone
}

TEST_F(ExternalEditing, NothingStartsWithoutTheFocusOnTheTreeOrASelectedMemo) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    form().frame().Status->setFocus();  // some other control of the window
    QApplication::processEvents();
    form().editing();
    EXPECT_EQ(st().editflg, EditFlag::none);

    focusTree();
    st().document.active().tree.Select(nullptr);
    form().editing();
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_TRUE(desktop->started.empty());
    EXPECT_TRUE(st().outlist.empty());
    EXPECT_TRUE(box().lastMessage.isEmpty());
}

TEST_F(ExternalEditing, ProblemsAreToldAndLeaveEverythingAsItWas) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    // A settings problem, then a caption whose file cannot be made (a
    // folder has its name).
    st().Setting.editpath = (folder.path() + "no-editor").toStdString();
    form().editing();
    EXPECT_EQ(box().lastMessage, QString::fromUtf8(msg::kNoExternalEditor));
    EXPECT_EQ(box().lastType, 2);

    st().Setting.editpath = (folder.path() + "editor").toStdString();
    std::filesystem::create_directory(st().Setting.tempdir + "メモ.txt");
    focusTree();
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
    std::filesystem::remove(editor->edit().editout);
    desktop->exists = false;
    tick();
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_TRUE(box().lastMessage.startsWith(QString::fromUtf8(msg::kEditTempNotRead)));
    EXPECT_EQ(lines(memo), std::vector<std::string>{"one"});
    EXPECT_FALSE(st().edittree);
}

TEST_F(ExternalEditing, TheWindowStaysOpenWhileTheEditorIsStarting) {
    if (!treeFocused()) GTEST_SKIP() << "the platform gives no focus";
    bool closed = true;
    desktop->whileStarting = [&] {
        EXPECT_EQ(st().editflg, EditFlag::starting);
        EXPECT_FALSE(form().noteArea().isEnabled());
        // Neither the release nor closing the window cuts the start short.
        form().action("setout")->trigger();
        closed = form().close();
    };
    form().editing();
    EXPECT_FALSE(closed);
    EXPECT_EQ(st().editflg, EditFlag::running);
}

TEST(HotKeyNotice, TheStatusBarSaysWhenThereIsNoHotKey) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    // The offscreen platform has no system-wide hot keys.
    EXPECT_TRUE(run.form().statusText().startsWith(QString::fromUtf8(msg::kHotKeyUnavailable)))
        << run.form().statusText().toStdString();
    EXPECT_TRUE(run.form().startupProblems().isEmpty());
}

}  // namespace
}  // namespace bq::test
