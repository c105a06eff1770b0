#include <gtest/gtest.h>
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <fstream>
#include <iostream>

#include "dialogs/ui/msgbox.h"
#include "memoview/ui/externaleditor.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "outline/ui/treeviewnone.h"
#include "platform/ui/hotkey.h"
#include "settings/shortcut.h"
#include "tests/ui/uifixture.h"
#include "tests/x11/x11fixture.h"

namespace bq::test {
namespace {

constexpr xcb_keysym_t kF8 = 0xFFC5;  // the text-edit command's key in the shipped key.ini
constexpr xcb_keysym_t kF9 = 0xFFC6;
constexpr xcb_keysym_t kNumLock = 0xFF7F;

std::string readAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines(const TreeNode* memo) {
    std::vector<std::string> out;
    for (std::string_view l : memo->data()->FText) out.emplace_back(l);
    return out;
}

class ExternalEditX11 : public ::testing::Test {
protected:
    void SetUp() override {
        BQ_NEED_X11();
        run = std::make_unique<ProgramRun>(folder);
        MainState& st = *run->state;
        QDir().mkpath(folder.path() + "temp");
        st.Setting.tempdir = (folder.path() + "temp/").toStdString();
        st.Setting.editpath = BQ_FAKE_EDITOR;
        st.Setting.editopt = "--title 'a memo'";
        st.Setting.savekey = "Ctrl+S";
        st.Setting.quitkey = "Alt+F4";
        run->show();
        ui::TForm1& form = run->form();
        editor = form.findChild<ui::ExternalEditor*>(QStringLiteral("ExternalEditor"));
        ASSERT_NE(editor, nullptr);
        TreeView& tree = st.document.active().tree;
        memo = newMemo(tree.Add(nullptr, sj("メモ")));
        memo->data()->FText = std::vector<std::string>{"first line"};
        tree.Select(memo);
        activate();
    }
    void TearDown() override {
        if (!run) return;
        // An editor a failed test left open goes away with its window.
        if (editor && run->state->editflg == EditFlag::running && editor->edit().hMainWnd) {
            user.close(static_cast<xcb_window_t>(editor->edit().hMainWnd));
            waitFor([&] { return run->state->editflg == EditFlag::none; }, 3000);
        }
        run->state->document.edittree = false;
        run.reset();
    }
    MainState& st() { return *run->state; }
    ui::TCForms2& box() { return *ui::forms().CForms2; }
    ui::TTreeViewNone* treeView() { return run->form().activeTree(); }
    void activate() {
        ui::TForm1& form = run->form();
        form.activateWindow();
        treeView()->setFocus();
        // Without a window manager the user's focus changes come from the
        // test itself, and a later program's focus request would be older
        // than them: the focus is given as a window manager would give it.
        ASSERT_TRUE(waitFor([&] {
            if (!form.isActiveWindow()) user.setFocus(static_cast<xcb_window_t>(form.winId()));
            return form.isActiveWindow() && treeView()->hasFocus();
        })) << "the main window did not become active";
    }
    void doubleClickMemo() {
        ui::TTreeViewNone* view = treeView();
        const QPoint at = view->captionRect(memo).center();
        QMouseEvent e(QEvent::MouseButtonDblClick, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    bool protectionOn() {
        return st().editflg == EditFlag::running && editor->Panel8->isVisible() && !run->form().noteArea().isEnabled();
    }
    xcb_window_t editorWindow() { return static_cast<xcb_window_t>(editor->edit().hMainWnd); }
    // The editor's window as the watch has found it.
    // As long as the watch itself waits for a window: on a loaded machine an
    // editor's window may take seconds to show.
    xcb_window_t shownEditorWindow() {
        waitFor([&] { return editorWindow() != 0; }, extedit::kWaitLimitMs + 2000);
        return editorWindow();
    }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    ui::ExternalEditor* editor = nullptr;
    TreeNode* memo = nullptr;
    XUser user;
};

TEST_F(ExternalEditX11, TheHotKeyMakesTheEditorSaveAndQuitAndTheTextComesBack) {
    EXPECT_FALSE(run->form().statusText().contains(QString::fromUtf8(msg::kHotKeyUnavailable)));
    doubleClickMemo();
    ASSERT_TRUE(protectionOn());
    const xcb_window_t w = shownEditorWindow();
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(editor->Timer3->isActive());
    const QString file = QString::fromStdString(editor->edit().editout);
    EXPECT_EQ(readAll(file), "first line\r\n");
    EXPECT_EQ(readAll(file + ".args"), "--title\na memo\n" + editor->edit().editout + "\n");
    ASSERT_TRUE(waitFor([&] { return user.focus() == w; })) << "the editor did not get the focus";

    user.press(kF8);
    // From the moment the editor's window is gone to the end of protection.
    ASSERT_TRUE(waitFor([&] { return !user.exists(w); })) << "the editor did not quit";
    QElapsedTimer gone;
    gone.start();
    ASSERT_TRUE(waitFor([&] { return st().editflg == EditFlag::none; }));
    const qint64 ms = gone.elapsed();
    std::cout << "[ figure ] protection ended " << ms << " ms after the editor's window (watch every "
              << extedit::kWatchIntervalMs << " ms)\n";
    EXPECT_LT(ms, 2000);

    EXPECT_EQ(lines(memo), (std::vector<std::string>{"first line", "saved by the fake editor"}));
    EXPECT_TRUE(st().document.edittree);
    EXPECT_FALSE(editor->Panel8->isVisible());
    EXPECT_TRUE(run->form().noteArea().isEnabled());
    EXPECT_FALSE(editor->Timer3->isActive());
}

TEST_F(ExternalEditX11, ClosingTheEditorsWindowOtherwiseEndsProtectionToo) {
    doubleClickMemo();
    ASSERT_TRUE(protectionOn());
    // Commands wait meanwhile.
    const int memos = st().document.active().tree.Count();
    run->form().action(ItemId::adddown)->trigger();
    EXPECT_EQ(st().document.active().tree.Count(), memos);

    std::ofstream(editor->edit().editout, std::ios::binary) << "written\r\nelsewhere";
    user.close(shownEditorWindow());
    ASSERT_TRUE(waitFor([&] { return st().editflg == EditFlag::none; }));
    EXPECT_EQ(lines(memo), (std::vector<std::string>{"written", "elsewhere"}));
    EXPECT_FALSE(editor->Panel8->isVisible());
}

TEST_F(ExternalEditX11, TheHotKeyStartsNothingWhileAnotherProgramIsInFront) {
    const xcb_window_t other = user.foreignWindow();
    ASSERT_TRUE(waitFor([&] {
        user.setFocus(other);
        return !QApplication::activeWindow();
    })) << "the other window did not take the focus";
    user.press(kF8);
    waitFor([] { return false; }, 300);
    EXPECT_EQ(st().editflg, EditFlag::none);
    EXPECT_TRUE(st().outlist.empty());

    // The same key with the program in front starts the edit.
    activate();
    user.press(kF8);
    ASSERT_TRUE(waitFor([&] { return protectionOn(); }));
    user.close(shownEditorWindow());
    ASSERT_TRUE(waitFor([&] { return st().editflg == EditFlag::none; }));
    xcb_destroy_window(user.c, other);
    xcb_flush(user.c);
}

TEST_F(ExternalEditX11, AnEditorThatEndsWithoutAWindowEndsTheEditOnceNoneShowsTheFile) {
    st().Setting.editpath = "/bin/true";
    st().Setting.editopt.clear();
    editor->edit().handOffWaitMs = 600;
    QElapsedTimer t;
    t.start();
    doubleClickMemo();
    ASSERT_TRUE(protectionOn());
    ASSERT_TRUE(waitFor([&] { return st().editflg == EditFlag::none; }, 3000));
    EXPECT_GE(t.elapsed(), 600);
    EXPECT_EQ(editor->edit().hMainWnd, 0u);
    EXPECT_EQ(run->form().statusText(), QString::fromUtf8(msg::kEditorNoWindow));
    EXPECT_EQ(lines(memo), std::vector<std::string>{"first line"});
    EXPECT_FALSE(st().document.edittree);
}

// A child of ours that has ended but was not waited for stays in the
// process table as a zombie: 'Z' in its stat line ('-': gone).
char processState(extedit::ProcessId pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '-' : line[close + 2];
}

TEST_F(ExternalEditX11, AQuestionBeforeTheMainWindowDoesNotEndTheEditAndUtf8TextComesBack) {
    // As an editor asking for the file's encoding does: a short-lived
    // window first, then none for a moment, then the main one. The editor
    // types its text back in UTF-8.
    st().Setting.editopt = "--ask 500 --append 'みかんを一つ保存'";
    memo->data()->FText = std::vector<std::string>{sj("りんご／みかん")};
    doubleClickMemo();
    ASSERT_TRUE(protectionOn());
    const QString file = QString::fromStdString(editor->edit().editout);
    EXPECT_EQ(readAll(file), "りんご／みかん\r\n");
    // The question comes and goes; the edit goes on through both.
    ASSERT_TRUE(waitFor([&] { return editorWindow() != 0; }));
    const xcb_window_t question = editorWindow();
    ASSERT_TRUE(waitFor([&] { return !user.exists(question); }));
    ASSERT_TRUE(waitFor([&] { return editorWindow() != 0 && editorWindow() != question; }))
        << "the main window was not followed";
    EXPECT_TRUE(protectionOn());
    const extedit::ProcessId pid = editor->edit().process;
    user.press(kF8);  // save and quit: the keys go to the main window
    ASSERT_TRUE(waitFor([&] { return st().editflg == EditFlag::none; }));
    EXPECT_EQ(lines(memo), (std::vector<std::string>{sj("りんご／みかん"), sj("みかんを一つ保存")}));
    EXPECT_EQ(box().lastMessage, QString());  // nothing lost, nothing to say
    // The editor has ended, and is no zombie of ours.
    EXPECT_TRUE(waitFor([&] { return processState(pid) == '-'; }, 3000)) << processState(pid);
}

TEST_F(ExternalEditX11, AFileHandedToAnotherProcessIsFollowedInItsWindow) {
    // The editor gives the file to a process of its own and ends at once,
    // as one handing it to a copy already running does.
    st().Setting.editopt = "--hand-off";
    doubleClickMemo();
    ASSERT_TRUE(protectionOn());
    const extedit::ProcessId pid = editor->edit().process;
    ASSERT_TRUE(waitFor([&] { return processState(pid) == '-'; }, 3000)) << "the editor did not end";
    const xcb_window_t w = shownEditorWindow();
    ASSERT_NE(w, 0u) << "the window showing the file was not found";
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(protectionOn());

    std::ofstream(editor->edit().editout, std::ios::binary) << "from the other process\r\n";
    user.close(w);
    ASSERT_TRUE(waitFor([&] { return st().editflg == EditFlag::none; }));
    EXPECT_EQ(lines(memo), std::vector<std::string>{"from the other process"});
}

TEST(HotKeyX11, AShortcutHeldElsewhereIsNotHalfTaken) {
    BQ_NEED_X11();
    XUser other;
    // Another client holds F9 with Num Lock on only.
    xcb_get_modifier_mapping_reply_t* m =
        xcb_get_modifier_mapping_reply(other.c, xcb_get_modifier_mapping(other.c), nullptr);
    ASSERT_NE(m, nullptr);
    std::uint16_t numLock = 0;
    const xcb_keycode_t numLockKey = other.keycode(kNumLock);
    for (int mod = 0; mod < 8; ++mod)
        for (int i = 0; i < m->keycodes_per_modifier; ++i)
            if (numLockKey && xcb_get_modifier_mapping_keycodes(m)[mod * m->keycodes_per_modifier + i] == numLockKey)
                numLock = static_cast<std::uint16_t>(1u << mod);
    std::free(m);
    if (!numLock) GTEST_SKIP() << "no Num Lock modifier on this keyboard";
    const xcb_keycode_t f9 = other.keycode(kF9);
    ASSERT_EQ(xcb_request_check(other.c, xcb_grab_key_checked(other.c, 1, other.root, numLock, f9, XCB_GRAB_MODE_ASYNC,
                                                              XCB_GRAB_MODE_ASYNC)),
              nullptr);

    std::unique_ptr<platform::HotKey> hot = platform::createHotKey();
    ASSERT_EQ(hot->registerHotKey(MainState::hotkeyid, vk::F1 + 8, 0), platform::HotKeyResult::taken);
    // What it had taken before the refusal is free again.
    EXPECT_EQ(xcb_request_check(other.c, xcb_grab_key_checked(other.c, 1, other.root, 0, f9, XCB_GRAB_MODE_ASYNC,
                                                              XCB_GRAB_MODE_ASYNC)),
              nullptr);

    // A free shortcut is taken whole, with the lock keys' variants, and
    // given back whole.
    EXPECT_EQ(hot->registerHotKey(MainState::hotkeyid, vk::F1 + 9, platform::kModShift),
              platform::HotKeyResult::registered);
    const xcb_keycode_t f10 = other.keycode(0xFFC7);
    for (std::uint16_t locks : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), numLock}) {
        xcb_generic_error_t* e =
            xcb_request_check(other.c, xcb_grab_key_checked(other.c, 1, other.root, XCB_MOD_MASK_SHIFT | locks, f10,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        EXPECT_NE(e, nullptr) << "variant " << locks << " was free";
        std::free(e);
    }
    hot->unregisterHotKey(MainState::hotkeyid);
    EXPECT_EQ(xcb_request_check(other.c, xcb_grab_key_checked(other.c, 1, other.root, XCB_MOD_MASK_SHIFT, f10,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
              nullptr);
}

}  // namespace
}  // namespace bq::test
