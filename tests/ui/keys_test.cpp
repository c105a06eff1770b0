// Keys as the user types them: in the Search Pad's keyword box, after a
// switch of notes from the keyboard, and one key given to two commands.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "dialogs/ui/msgbox.h"
#include "memoview/ui/searchpad.h"
#include "model/cp932.h"
#include "model/inifile.h"
#include "outline/memocmds.h"
#include "outline/ui/treehandlers.h"
#include "outline/ui/treeviewnone.h"
#include "settings/shortcut.h"
#include "settings/ui/keybind.h"
#include "settings/ui/setform.h"
#include "tests/ui/uifixture.h"

namespace bq::test {
namespace {

using Refs = std::vector<search::MemoRef>;

class KeysUi : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        run->show();
        if (!st().Setting.vsearch) form().runHandler(CommandId::vsearchClick);
        // Note 0: りんご, みかん (selected); note 1: ぶどう; each holds "かき".
        ringo = memo(0, "りんご", "かき");
        mikan = memo(0, "みかん", "かきとなし");
        doc().addNote(cp932::fromUtf8("二つめ"), st().tabcount);
        budou = memo(1, "ぶどう", "かき");
        doc().setActive(0);
        doc().note(0).tree.Select(mikan);
        pad = form().findChild<ui::SearchPad*>("SearchPad");
        ASSERT_NE(pad, nullptr);
        activate();
    }
    MainState& st() { return *run->state; }
    Document& doc() { return st().document; }
    ui::TForm1& form() { return run->form(); }
    TreeNode* memo(int page, const char* caption, const char* text) {
        TreeNode* n = newMemo(doc().note(page).tree.Add(nullptr, cp932::fromUtf8(caption)));
        n->data()->FText.push_back(cp932::fromUtf8(text));
        return n;
    }
    void activate() {
        form().activateWindow();
        QApplication::setActiveWindow(&form());
        QApplication::processEvents();
    }
    // Keys go where the keyboard focus is, through the shortcuts first, as
    // the window system delivers them.
    static void type(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, m);
        QApplication::processEvents();
    }
    void finishSearch() {
        while (pad->searching()) QApplication::processEvents();
    }
    Refs listed() {
        Refs r;
        for (int i = 0; i < pad->rowCount(); ++i) {
            const TSearchItem& h =
                form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.SearchList[static_cast<std::size_t>(i)];
            if (r.empty() || r.back() != search::MemoRef{h.Page, h.Line}) r.push_back({h.Page, h.Line});
        }
        return r;
    }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    ui::SearchPad* pad = nullptr;
    TreeNode *ringo = nullptr, *mikan = nullptr, *budou = nullptr;
};

// Enter with a modifier searches with that modifier's scope; keys of the
// commands that change memos or notes do nothing from the box; the keys of
// file, view and note-stepping commands still work.
TEST_F(KeysUi, KeysTypedInTheKeywordBoxBelongToIt) {
    const Qt::KeyboardModifiers none, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    // With "narrow the results" chosen, the modifiers choose the scope. The
    // last search found なし in みかん only; りんご is the selected memo.
    const Refs narrowed{{0, 1}}, all{{0, 0}, {0, 1}, {1, 0}}, note{{0, 0}, {0, 1}}, selected{{0, 0}};
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers held;
        Refs found;  // empty: no search runs
    } cases[] = {
        {"Enter", Qt::Key_Return, none, narrowed},
        {"Shift+Enter", Qt::Key_Return, shift, all},
        {"Ctrl+Enter, the key of adding a memo below", Qt::Key_Return, ctrl, note},
        {"Shift+Ctrl+Enter, the key of adding a memo above", Qt::Key_Return, shift | ctrl, selected},
        {"the keypad's Ctrl+Enter", Qt::Key_Enter, ctrl | Qt::KeypadModifier, note},
        {"Alt+Enter", Qt::Key_Return, alt, narrowed},
        {"Ins, the key of adding a child", Qt::Key_Insert, none, {}},
        {"Ctrl+Del, the key of deleting the memo", Qt::Key_Delete, ctrl, {}},
        {"F2, the key of editing the caption", Qt::Key_F2, none, {}},
        {"Alt+Up, the key of moving the memo", Qt::Key_Up, alt, {}},
        {"Ctrl+T, the key of adding a note", Qt::Key_T, ctrl, {}},
    };
    doc().note(0).tree.Select(ringo);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pad->Edit1->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(pad->Edit1->hasFocus());
        form().action(ItemId::rb1)->trigger();
        pad->Edit1->setText(QStringLiteral("なし"));
        type(Qt::Key_Return);
        finishSearch();
        ASSERT_EQ(listed(), narrowed);
        form().action(ItemId::rb5)->trigger();
        pad->Edit1->setFocus();
        pad->Edit1->setText(QStringLiteral("かき"));

        const int memos = doc().totalMemoCount(), notes = doc().noteCount();
        type(c.key, c.held);
        finishSearch();
        EXPECT_EQ(listed(), c.found.empty() ? narrowed : c.found);
        if (c.found.empty())
            EXPECT_EQ(form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.Num, 1) << "no search ran";
        EXPECT_EQ(doc().totalMemoCount(), memos);
        EXPECT_EQ(doc().noteCount(), notes);
        EXPECT_EQ(doc().note(0).tree.item(1), mikan) << "nothing moved";
        EXPECT_TRUE(form().treeHandlers().Edit2->isHidden());
        EXPECT_TRUE(pad->Edit1->hasFocus());
    }

    // The keys that make sense here still run their commands.
    type(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(doc().activeIndex(), 1);
    EXPECT_TRUE(pad->Edit1->hasFocus()) << "the switch leaves the focus in the box";
    type(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(st().Setting.vsearch) << "Ctrl+F hides the Search Pad";

    // Showing it again from a tree is asking to search: the box has the
    // keys, its old keyword selected so typing replaces it.
    form().activeTree()->setFocus();
    QApplication::processEvents();
    type(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(st().Setting.vsearch);
    EXPECT_TRUE(pad->Edit1->hasFocus());
    EXPECT_EQ(pad->Edit1->selectedText(), QStringLiteral("かき"));
}

// After a switch of notes by the keyboard the keys go on in the new note's
// tree: Ctrl+T, Ctrl+PgDn, Ins, Home, F2 names the new memo.
TEST_F(KeysUi, AfterAKeyboardSwitchTheNewNotesTreeHasTheKeys) {
    ui::TTreeViewNone* first = form().activeTree();
    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());

    type(Qt::Key_T, Qt::ControlModifier);  // a third note, not shown yet
    ASSERT_EQ(doc().noteCount(), 3);
    type(Qt::Key_PageDown, Qt::ControlModifier);
    type(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(doc().activeIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), form().activeTree());

    type(Qt::Key_Insert);
    TreeView& third = doc().note(2).tree;
    ASSERT_EQ(third.Count(), 1);
    type(Qt::Key_Home);
    EXPECT_EQ(third.Selected(), third.item(0));
    type(Qt::Key_F2);
    QLineEdit* editor = form().treeHandlers().Edit2;
    ASSERT_FALSE(editor->isHidden()) << "F2 opens the caption editor on the new memo";
    editor->setText(QStringLiteral("三つめ"));
    type(Qt::Key_Return);
    EXPECT_EQ(std::string(third.item(0)->text()), cp932::fromUtf8("三つめ"));

    // Back with Ctrl+PgUp: the keys follow again.
    type(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), form().activeTree());
    type(Qt::Key_Home);
    EXPECT_EQ(doc().note(1).tree.Selected(), budou);
}

// Opens the settings dialog with the settings command and runs `act` in it.
void inSettingsDialog(ui::TForm1& form, const std::function<void(ui::TCForms1&)>& act) {
    ui::TCForms1* dialog = ui::forms().CForms1;
    bool ran = false;
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        act(*dialog);
        if (dialog->isVisible()) dialog->TBXButton1Click();
    });
    form.msettingClick();
    EXPECT_TRUE(ran);
}

// A key bound to two commands runs the one first in the menus, and the
// key-binding list says which one that is; the other keeps its binding and
// gets the key back when it is free again.
TEST_F(KeysUi, OneKeyRunsOneCommandTheFirstInTheMenus) {
    ui::forms().CForms2->scriptedAnswer = 7;  // no unsaved-changes question should come
    int newRan = 0, openRan = 0;
    QObject::connect(form().action(ItemId::NewFile), &QAction::triggered, [&] { ++newRan; });
    QObject::connect(form().action(ItemId::Load), &QAction::triggered, [&] { ++openRan; });
    // Open's dialog would wait for a file: it must not run at all here.
    form().action(ItemId::Load)->setEnabled(false);

    auto keyColumn = [](ui::TCForms1& d, const char* caption) {
        const auto found = d.keyPage->ListView1->findItems(QString::fromUtf8(caption), Qt::MatchExactly);
        return found.isEmpty() ? QString() : found.front()->text(1);
    };
    inSettingsDialog(form(), [&](ui::TCForms1& d) {
        const auto chooser =
            d.keyPage->TreeView2->findItems(QStringLiteral("新規作成"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(chooser.isEmpty());
        d.keyPage->LabelacClick();
        d.keyPage->TreeView2Click(chooser.front());
        QTest::keyClick(d.keyPage->Edit6, Qt::Key_O, Qt::ControlModifier);
        d.keyPage->TBXButton5Click();  // the row of New, above Open's, takes the key
        EXPECT_EQ(keyColumn(d, "新規作成"), QStringLiteral("Ctrl+O"));
        EXPECT_EQ(keyColumn(d, "開く"), QStringLiteral("Ctrl+O（「新規作成」が優先）"));
    });
    form().action(ItemId::Load)->setEnabled(true);
    // Both bindings are kept; the menu shows the key only where it works.
    EXPECT_EQ(ui::shortCutOf(form().action(ItemId::Load)), TextToShortCut("Ctrl+O"));
    EXPECT_TRUE(form().action(ItemId::Load)->shortcuts().isEmpty());
    EXPECT_EQ(ui::plainCaption(form().action(ItemId::Load)), form().action(ItemId::Load)->text());
    const IniFile ini = IniFile::parse(readWholeFile((folder.settings() + "key.ini").toStdString()).bytes);
    EXPECT_EQ(ini.get("KeyBind", "Load"), std::optional<std::string>("Ctrl+O"));
    EXPECT_EQ(ini.get("KeyBind", "NewFile"), std::optional<std::string>("Ctrl+O"));

    activate();
    form().activeTree()->setFocus();
    type(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(newRan, 1);
    EXPECT_EQ(openRan, 0);

    // New gets another key: Open has Ctrl+O to itself again.
    inSettingsDialog(form(), [&](ui::TCForms1& d) {
        const auto chooser =
            d.keyPage->TreeView2->findItems(QStringLiteral("新規作成"), Qt::MatchExactly | Qt::MatchRecursive);
        d.keyPage->LabelacClick();
        d.keyPage->TreeView2Click(chooser.front());
        QTest::keyClick(d.keyPage->Edit6, Qt::Key_N, Qt::ControlModifier);
        d.keyPage->TBXButton5Click();
        EXPECT_EQ(keyColumn(d, "開く"), QStringLiteral("Ctrl+O"));
    });
    EXPECT_EQ(form().action(ItemId::Load)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_TRUE(form().action(ItemId::Load)->text().endsWith(QStringLiteral("\tCtrl+O")));
}

// The same rule from key.ini at start: the earlier item in the menus wins,
// whatever the order of the file's lines, and no item takes a menu's key.
TEST(KeyIniAtStartOneKey, TheFirstItemInTheMenusTakesAKeyTwoItemsShare) {
    ProgramFolder folder;
    QDir().mkpath(folder.settings());
    QFile f(folder.settings() + "key.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[KeyBind]\r\nvmemo=Ctrl+S\r\nSave=Ctrl+S\r\nnotenex=F3\r\nnotepre=F3\r\nvtfile=Alt+F\r\n");
    f.close();
    ProgramRun run(folder);
    auto a = [&](ItemId item) { return run.form().action(item); };
    EXPECT_EQ(a(ItemId::Save)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(a(ItemId::vmemo)->shortcuts().isEmpty());
    EXPECT_EQ(a(ItemId::notepre)->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(a(ItemId::notenex)->shortcuts().isEmpty());
    EXPECT_EQ(ui::shortCutOf(a(ItemId::notenex)), TextToShortCut("F3"));
    // Alt+F stays the file menu's access key.
    EXPECT_TRUE(a(ItemId::vtfile)->shortcuts().isEmpty());
    EXPECT_EQ(ui::shortCutOf(a(ItemId::vtfile)), TextToShortCut("Alt+F"));
}

}  // namespace
}  // namespace bq::test
