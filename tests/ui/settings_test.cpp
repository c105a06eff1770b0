// The settings dialog and the key bindings, driven on the real windows.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <map>
#include <set>

#include "dialogs/ui/msgbox.h"
#include "memoview/ui/memoviewctl.h"
#include "model/fileio.h"
#include "model/iconini.h"
#include "model/messages.h"
#include "model/settingstream.h"
#include "outline/ui/treeviewnone.h"
#include "platform/ui/hotkey.h"
#include "settings/setdialog.h"
#include "settings/shortcut.h"
#include "settings/ui/keybind.h"
#include "settings/ui/setform.h"
#include "tests/ui/uifixture.h"
#include "window/commandtable.h"

namespace bq::test {
namespace {

using ui::TCForms1;

// Opens a modal dialog with `open` and runs `act` inside its loop; a dialog
// left open fails the test instead of hanging it.
void whileOpen(QDialog* d, const std::function<void()>& open, const std::function<void()>& act) {
    // The zero-delay timer is parented to d and fires on the first pass of whatever event loop
    // open() starts, so act runs while the dialog is up; ran lets the test see that it really ran
    // before open() returned.
    bool ran = false;
    QTimer::singleShot(0, d, [&] {
        ran = true;
        act();
    });
    // A five-second single-shot watchdog. On timeout it records a failure and ends the dialog with
    // -99, so open() returns instead of blocking the whole test run.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, d, [&] {
        ADD_FAILURE() << "dialog left open";
        d->done(-99);
    });
    guard.start(5000);
    // open() blocks until the dialog finishes. Stopping the guard right after keeps it from firing
    // later against a dialog that closed normally.
    open();
    guard.stop();
    // If open() returned without ever spinning an event loop, the zero-delay timer never fired and
    // this expectation fails.
    EXPECT_TRUE(ran);
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate replaces any earlier content. A failed ASSERT here returns only from this helper, not
// from the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The text a menu draws for an item, the shortcut column after the tab.
struct PeekMenu : QMenu {
    using QMenu::initStyleOption;
};
// Takes the first QMenu among the action's associated objects; an action that sits in no menu
// gives an empty string. Otherwise the menu fills a style option the way it does for painting,
// whose text carries the label, a tab and the shortcut column.
QString menuText(QAction* a) {
    QMenu* menu = nullptr;
    for (QObject* w : a->associatedObjects())
        if ((menu = qobject_cast<QMenu*>(w))) break;
    if (!menu) return {};
    QStyleOptionMenuItem opt;
    // initStyleOption is protected in QMenu; PeekMenu only re-exports it, and the cast reaches it
    // through that name.
    static_cast<PeekMenu*>(menu)->initStyleOption(&opt, a);
    return opt.text;
}

// Keeps what follows the first tab, so "Open\tCtrl+O" gives "Ctrl+O". Text with no tab gives an
// empty string.
QString keyColumn(QAction* a) {
    const QString t = menuText(a);
    const qsizetype tab = t.indexOf(u'\t');
    return tab < 0 ? QString() : t.mid(tab + 1);
}

// One run of the program with the settings dialog open (not modal), its
// first page shown.
class SettingsDialog : public ::testing::Test {
protected:
    // Each test gets a fresh ProgramRun on the fixture's folder. The dialog and message-box
    // pointers are read from the forms registry after show(), so they belong to this run.
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        run->show();
        dialog = ui::forms().CForms1;
        box = ui::forms().CForms2;
    }
    void TearDown() override {
        // The pointer is read from forms() again rather than from the member, and the dialog is
        // hidden before the run is destroyed.
        if (ui::forms().CForms1) ui::forms().CForms1->hide();
        run.reset();
    }
    void open() {
        // SetRead fills the controls from the record before showing, so every open() starts from
        // stored state and never from earlier unsaved edits. processEvents lets show and
        // activation take effect before any keys are sent.
        dialog->SetRead();
        dialog->show();
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
    }
    QAction* action(ItemId item) { return run->form().action(item); }
    QAction* action(const std::string& name) { return ui::itemNamed(run->form(), name); }
    QTreeWidgetItem* chooserItem(const QString& name) {
        // The search is exact and recursive through the command chooser tree; the first match is
        // returned, or null when there is none.
        const auto found = dialog->keyPage->TreeView2->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    void choose(const QString& name) {
        // Fails when the chooser has no such name. Otherwise it calls the label's click handler
        // and then the tree item's, so the chosen command fills the key page's fields.
        QTreeWidgetItem* item = chooserItem(name);
        ASSERT_TRUE(item) << name.toStdString();
        dialog->keyPage->LabelacClick();
        dialog->keyPage->TreeView2Click(item);
    }
    // Presses and releases keys on a field, as a user holding them would.
    static void press(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyPress(w, k, m); }
    static void release(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyRelease(w, k, m); }
    // Top-level rows only, in list order: column 0 is the command's label, column 1 its key text.
    std::vector<std::pair<QString, QString>> listedRows() {
        std::vector<std::pair<QString, QString>> rows;
        for (int i = 0; i < dialog->keyPage->ListView1->topLevelItemCount(); ++i)
            rows.emplace_back(dialog->keyPage->ListView1->topLevelItem(i)->text(0),
                              dialog->keyPage->ListView1->topLevelItem(i)->text(1));
        return rows;
    }
    QString keyIniPath() const { return folder.settings() + "key.ini"; }

    // Declared before run, so even without TearDown the run is destroyed before the folder it
    // uses.
    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    TCForms1* dialog = nullptr;
    ui::TCForms2* box = nullptr;
};

// ------------------------------------------------------------ key.ini at start

TEST_F(SettingsDialog, ShippedBindingsReachTheirItemsAndMenusShowTheProgramsText) {
    // For each shipped binding, the action must exist, the parsed ShortCut must be nonzero, the
    // action must hold exactly that value, and its Qt sequences must be the converted ones and not
    // empty.
    for (const KeyBinding& b : defaultKeyBindings()) {
        SCOPED_TRACE(b.item);
        QAction* a = action(b.item);
        ASSERT_TRUE(a);
        const ShortCut value = TextToShortCut(b.shortcut);
        ASSERT_NE(value, 0);
        EXPECT_EQ(ui::shortCutOf(a), value);
        EXPECT_EQ(a->shortcuts(), ui::qtSequences(value));
        EXPECT_FALSE(a->shortcuts().isEmpty());
        // What the menu draws is the program's own text, never Qt's.
        if (!menuText(a).isEmpty()) {
            EXPECT_EQ(keyColumn(a), QString::fromLatin1(b.shortcut));
        }
    }
    // Two spot checks of spelling: Shift is written before Ctrl, and PgDn keeps the program's own
    // name rather than Qt's.
    EXPECT_EQ(keyColumn(action(ItemId::addup)), QStringLiteral("Shift+Ctrl+Enter"));
    EXPECT_EQ(keyColumn(action(ItemId::notenex)), QStringLiteral("Ctrl+PgDn"));
}

TEST_F(SettingsDialog, KeysPressedInTheWindowRunTheirCommands) {
    QWidget& w = run->form();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    Document& doc = run->state->document;
    // A second note gives index 1 something to move to; setActive(0) fixes the starting point for
    // the PgDn/PgUp round trip.
    doc.addNote("2", run->state->tabcount);
    doc.setActive(0);
    QApplication::processEvents();
    // Ctrl+PgDn: Qt's own parser had no name for it.
    QTest::keyClick(&w, Qt::Key_PageDown, Qt::ControlModifier);
    // Ctrl+PgDn moves the active note from 0 to 1, and Ctrl+PgUp below brings it back to 0.
    EXPECT_EQ(doc.activeIndex(), 1);
    QTest::keyClick(&w, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(doc.activeIndex(), 0);
    // "Enter" answers the main keyboard's Return and the keypad's Enter.
    int fired = 0;
    // Counts every trigger of adddown. The Ctrl+Return press must both count and add one memo; the
    // keypad Enter press must then count as well, bringing fired to 2.
    QObject::connect(action(ItemId::adddown), &QAction::triggered, [&] { ++fired; });
    const int before = doc.totalMemoCount();
    QTest::keyClick(&w, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(doc.totalMemoCount(), before + 1);
    // The memo view may have come forward with the new memo.
    QApplication::setActiveWindow(&w);
    // KeypadModifier marks this Enter as the keypad's key; it must reach the same binding as
    // Return did.
    QTest::keyClick(&w, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(fired, 2);
}

TEST(KeyIniAtStart, NamesTheKeyTableKnowsBindAndOthersAreIgnored) {
    ProgramFolder folder;
    QDir().mkpath(folder.settings());
    // CRLF line ends. The file holds an unknown item, a caret form, a lower-case spelling, a key
    // with nothing after the plus, a second Save line, F13 and Ins; the case table gives what each
    // must read as.
    writeFile(folder.settings() + "key.ini",
              "[KeyBind]\r\nnosuchitem=Ctrl+B\r\nSave=^s\r\ndel=BkSp\r\nnotenex=ctrl+pgdn\r\nLoad=Ctrl+\r\n"
              "Save=Ctrl+W\r\nvmemo=Shift+Alt+F13\r\nedits=Ins\r\n");
    ProgramRun run(folder);
    auto a = [&](ItemId item) { return run.form().action(item); };
    // text is the program's spelling from ShortCutToText, and first is the primary Qt sequence the
    // action reports.
    const struct {
        ItemId item;
        const char* text;  // "" for no binding
        QKeySequence first;
    } cases[] = {
        {ItemId::Save, "Ctrl+S", QKeySequence(Qt::CTRL | Qt::Key_S)},  // the first of two lines counts
        {ItemId::del, "BkSp", QKeySequence(Qt::Key_Backspace)},
        {ItemId::notenex, "Ctrl+PgDn", QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {ItemId::Load, "", QKeySequence()},
        {ItemId::vmemo, "Shift+Alt+F13", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F13)},
        {ItemId::edits, "Ins", QKeySequence(Qt::Key_Insert)},
        {ItemId::NewFile, "", QKeySequence()},  // not in this file
    };
    // Three views of each item must agree: the text of the stored value, QAction::shortcut(), and
    // the menu's key column.
    for (const auto& c : cases) {
        SCOPED_TRACE(commandItem(c.item).name);
        EXPECT_EQ(QString::fromStdString(ShortCutToText(ui::shortCutOf(a(c.item)))), QString::fromLatin1(c.text));
        EXPECT_EQ(a(c.item)->shortcut(), c.first);
        EXPECT_EQ(keyColumn(a(c.item)), QString::fromLatin1(c.text));
    }
}

// ------------------------------------------------------------ key capture

TEST_F(SettingsDialog, CaptureFieldsFollowKeysDownAndUp) {
    open();
    struct Step {
        bool down;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* shows;
    };
    // One-letter names keep the step table readable. Each step is a press or a release, the
    // modifiers in effect, and the text the field must show afterwards.
    const Qt::KeyboardModifiers C = Qt::ControlModifier, S = Qt::ShiftModifier, A = Qt::AltModifier, N = Qt::NoModifier;
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"Ctrl then S",
         {{true, Qt::Key_Control, N, "Ctrl+"},
          {true, Qt::Key_S, C, "Ctrl+S"},
          {false, Qt::Key_S, C, "Ctrl+S"},
          {false, Qt::Key_Control, C, "Ctrl+S"}}},
        {"Ctrl alone", {{true, Qt::Key_Control, N, "Ctrl+"}, {false, Qt::Key_Control, C, ""}}},
        {"three modifiers",
         {{true, Qt::Key_Shift, N, "Shift+"},
          {true, Qt::Key_Control, S, "Shift+Ctrl+"},
          {true, Qt::Key_Alt, S | C, "Shift+Ctrl+Alt+"},
          {true, Qt::Key_A, S | C | A, "Shift+Ctrl+Alt+A"},
          {false, Qt::Key_A, S | C | A, "Shift+Ctrl+Alt+A"}}},
        {"digit", {{true, Qt::Key_5, N, ""}, {false, Qt::Key_5, N, ""}}},
        {"Ctrl with a digit", {{true, Qt::Key_5, C, "Ctrl+"}, {false, Qt::Key_5, C, ""}}},
        {"Tab stays in the field", {{true, Qt::Key_Tab, N, "Tab"}, {false, Qt::Key_Tab, N, "Tab"}}},
        {"Esc does not cancel", {{true, Qt::Key_Escape, N, "Esc"}, {false, Qt::Key_Escape, N, "Esc"}}},
        {"keypad Enter", {{true, Qt::Key_Enter, Qt::KeypadModifier, "Enter"}}},
        {"F13 has no captured name", {{true, Qt::Key_F13, N, ""}}},
    };
    // The same table is run on all three capture fields.
    for (ui::TKeyEdit* field : {dialog->Edit12, dialog->Edit13, dialog->keyPage->Edit6}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(field->objectName().toStdString() + ": " + c.name);
            field->setFocus();
            // Clearing before each case keeps one case's text from leaking into the next.
            field->clear();
            for (const Step& s : c.steps) {
                if (s.down)
                    press(field, s.key, s.mods);
                else
                    release(field, s.key, s.mods);
                EXPECT_EQ(field->text(), QString::fromLatin1(s.shows));
                // After every event the cursor must sit at position 0.
                EXPECT_EQ(field->cursorPosition(), 0);
            }
            // Even after the Tab and Esc cases, the dialog must stay open and focus must stay in
            // the field.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), field);
        }
    }
}

TEST_F(SettingsDialog, TheTextEditCommandTakesOnlyAPlainFunctionKeyInItsOwnField) {
    open();
    // With the text-edit command chosen, Edit6 keeps only a plain function key. Ctrl+F5 shows
    // "F5", while Ctrl+E and Ins show nothing. Edit12 and Edit13 keep the full key.
    choose(QStringLiteral("テキスト編集"));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* inEdit6;
        const char* elsewhere;
    } cases[] = {
        {Qt::Key_E, Qt::ControlModifier, "", "Ctrl+E"},
        {Qt::Key_F5, Qt::ControlModifier, "F5", "Ctrl+F5"},
        {Qt::Key_F12, Qt::ShiftModifier, "F12", "Shift+F12"},
        {Qt::Key_Insert, Qt::NoModifier, "", "Ins"},
    };
    for (const auto& c : cases) {
        for (ui::TKeyEdit* field : {dialog->keyPage->Edit6, dialog->Edit12, dialog->Edit13}) {
            SCOPED_TRACE(field->objectName().toStdString() + " " + c.elsewhere);
            field->setFocus();
            QTest::keyClick(field, c.key, c.mods);
            // The expected text depends on the field: inEdit6 for the key page's field, elsewhere
            // for the other two.
            EXPECT_EQ(field->text(), QString::fromLatin1(field == dialog->keyPage->Edit6 ? c.inEdit6 : c.elsewhere));
        }
    }
    // Another command's field takes any key.
    choose(QStringLiteral("開く"));
    // After another command is chosen, Edit6 takes Ctrl+E again, so the limit follows the chosen
    // command and not the field.
    dialog->keyPage->Edit6->setFocus();
    QTest::keyClick(dialog->keyPage->Edit6, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(dialog->keyPage->Edit6->text(), QStringLiteral("Ctrl+E"));
}

TEST_F(SettingsDialog, AltF4IsCapturedAndNeverClosesTheDialog) {
    open();
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(dialog->keyPage->Edit6), static_cast<QLineEdit*>(dialog->Edit12)}) {
        field->setFocus();
        field->clear();
        // The real order of events: Alt down, F4 clicked with Alt held, Alt up. The Alt release
        // must not clear the field, because a main key was already taken.
        QTest::keyPress(field, Qt::Key_Alt);
        QTest::keyClick(field, Qt::Key_F4, Qt::AltModifier);
        QTest::keyRelease(field, Qt::Key_Alt, Qt::AltModifier);
        EXPECT_EQ(field->text(), QStringLiteral("Alt+F4"));
        EXPECT_TRUE(dialog->isVisible());
    }
    // Elsewhere it does nothing at all.
    dialog->Edit5->setFocus();
    dialog->Edit5->setText(QStringLiteral("/tmp"));
    QTest::keyClick(dialog->Edit5, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(dialog->Edit5->text(), QStringLiteral("/tmp"));
    EXPECT_TRUE(dialog->isVisible());
    // The window system's close (its own Alt+F4) is the same key.
    dialog->Edit13->setFocus();
    dialog->Edit13->clear();
    // close() returns false, so the close is refused. With Edit13 focused, the close request lands
    // in that field as the key "Alt+F4".
    EXPECT_FALSE(dialog->close());
    EXPECT_EQ(dialog->Edit13->text(), QStringLiteral("Alt+F4"));
    EXPECT_TRUE(dialog->isVisible());
}

// ------------------------------------------------------------ binding list

TEST_F(SettingsDialog, AddChangeAndConflictWalkTheRowsFromTheFirst) {
    open();
    // At least five shipped rows are needed for the indexes used below. Row 0 holds Ctrl+N.
    const auto shipped = listedRows();
    ASSERT_GE(shipped.size(), 5u);
    EXPECT_EQ(shipped[0], std::make_pair(QStringLiteral("新規作成"), QStringLiteral("Ctrl+N")));

    // Choosing a bound command selects its row and shows its key.
    choose(QStringLiteral("開く"));
    EXPECT_EQ(dialog->keyPage->ListView1->currentItem()->text(0), QStringLiteral("開く"));
    EXPECT_EQ(dialog->keyPage->Labelac->text(), QStringLiteral("▼   開く"));
    EXPECT_EQ(dialog->keyPage->Edit6->text(), QStringLiteral("Ctrl+O"));
    EXPECT_EQ(dialog->keyPage->Labelcom->text(), QStringLiteral("Load"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->keyPage->Edit6);
    EXPECT_TRUE(dialog->keyPage->ScrollBox1->isHidden());

    // A new key changes that row; the fields keep their content.
    QTest::keyClick(dialog->keyPage->Edit6, Qt::Key_L, Qt::ControlModifier);
    // TBXButton5Click is the add/change button. The chosen command's row, row 1 here, takes
    // Ctrl+L.
    dialog->keyPage->TBXButton5Click();
    EXPECT_EQ(listedRows()[1], std::make_pair(QStringLiteral("開く"), QStringLiteral("Ctrl+L")));
    EXPECT_EQ(dialog->keyPage->Edit6->text(), QStringLiteral("Ctrl+L"));

    // The first row holds the chosen command: a key a later row uses is not found.
    choose(QStringLiteral("新規作成"));
    // The walk reaches the chosen command's own row at index 0 first, so the later row that uses
    // Ctrl+Q is never compared, and row 0 takes Ctrl+Q.
    dialog->keyPage->Edit6->setText(QStringLiteral("Ctrl+Q"));  // Exit's key, further down
    dialog->keyPage->TBXButton5Click();
    EXPECT_EQ(listedRows()[0].second, QStringLiteral("Ctrl+Q"));

    // A key of an earlier row: the message names that row, nothing changes.
    box->scriptedAnswer = 1;
    const auto before = listedRows();
    // Memo Pad has no row yet. Ctrl+S belongs to an earlier row, so the message names that row
    // with type 2, and no row changes.
    choose(QStringLiteral("Memo Pad"));
    dialog->keyPage->Edit6->setText(QStringLiteral("Ctrl+S"));
    dialog->keyPage->TBXButton5Click();
    EXPECT_EQ(box->lastMessage, QStringLiteral("”上書き保存”で使用されているキーです"));
    EXPECT_EQ(box->lastType, 2);
    EXPECT_EQ(listedRows(), before);

    // A free key appends a row and resets the fields.
    QTest::keyClick(dialog->keyPage->Edit6, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    dialog->keyPage->TBXButton5Click();
    EXPECT_EQ(listedRows().back(), std::make_pair(QStringLiteral("Memo Pad"), QStringLiteral("Shift+Ctrl+M")));
    EXPECT_EQ(listedRows().size(), before.size() + 1);
    EXPECT_EQ(dialog->keyPage->Labelac->text(), QStringLiteral("▼   設定名"));
    EXPECT_EQ(dialog->keyPage->Edit6->text(), QString());
    EXPECT_EQ(dialog->keyPage->Labelcom->text(), QString());

    // With no command chosen, or no key, the button does nothing.
    dialog->keyPage->Edit6->setText(QStringLiteral("Ctrl+J"));
    // After that reset no command is chosen, so Ctrl+J is ignored. Then Search Pad with an empty
    // key is ignored too; the count stays at before+1.
    dialog->keyPage->TBXButton5Click();
    choose(QStringLiteral("Search Pad"));
    dialog->keyPage->Edit6->clear();
    dialog->keyPage->TBXButton5Click();
    EXPECT_EQ(listedRows().size(), before.size() + 1);
}

TEST_F(SettingsDialog, OkWritesOneLinePerRowInListOrderAndAppliesThem) {
    // Another section of key.ini outlives the rewrite.
    writeFile(keyIniPath(), fileBytes(keyIniPath()) + "[Other]\r\nkeep=1\r\n");
    open();
    // Double-click deletes the selected row without asking.
    QTreeWidgetItem* del = dialog->keyPage->ListView1->findItems(QStringLiteral("終了"), Qt::MatchExactly).front();
    dialog->keyPage->ListView1->setCurrentItem(del);
    dialog->keyPage->ListView1DblClick();
    choose(QStringLiteral("Memo Pad"));
    QTest::keyClick(dialog->keyPage->Edit6, Qt::Key_M, Qt::ControlModifier);
    dialog->keyPage->TBXButton5Click();
    // The rows are captured before OK, because the file and the actions are checked against what
    // the list showed.
    const auto rows = listedRows();
    // TBXButton1Click is OK: the dialog hides, with Accepted as its result.
    dialog->TBXButton1Click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // The KeyBind keys, in file order, must equal the bindingRows menus one for one. Each value
    // must be that row's key text, and each action's menu column must show it.
    IniFile ini = IniFile::parse(fileBytes(keyIniPath()).toStdString());
    const std::vector<std::string> keys = ini.keys("KeyBind");
    ASSERT_EQ(keys.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string menu = dialog->keyPage->bindingRows()[i].menu;
        EXPECT_EQ(keys[i], menu);
        EXPECT_EQ(QString::fromStdString(*ini.get("KeyBind", menu)), rows[i].second);
        EXPECT_EQ(keyColumn(action(menu)), rows[i].second) << menu;
    }
    EXPECT_EQ(ini.get("Other", "keep"), std::optional<std::string>("1"));
    // With its row removed, ExitApp has no shortcuts and an empty column. The Memo Pad row reaches
    // vmemo as Ctrl+M.
    EXPECT_TRUE(action(ItemId::ExitApp)->shortcuts().isEmpty());
    EXPECT_EQ(keyColumn(action(ItemId::ExitApp)), QString());
    EXPECT_EQ(action(ItemId::vmemo)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));

    // The next opening lists what was applied.
    open();
    EXPECT_EQ(listedRows(), rows);
}

// Nowhere to keep settings: the dialog shows the record and the bindings
// the program runs on, the shipped ones, and OK applies the edits for this
// run without a complaint each time (the user heard at start that nothing
// is kept) and without writing anything. The per-user folders would have to
// lie inside a plain file, which no account can make folders in.
TEST(SettingsDialogNowhereToKeep, ShowsTheShippedRecordAndBindingsAndOkHoldsForTheRun) {
    ProgramFolder data;
    QTemporaryDir home;
    // A plain file named blocker. Every per-user path is put beneath it, so no folder can be
    // created there.
    QFile blocker(home.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // dataDir stays at the real program folder, so the shipped files are still found.
    ProgramRun run(data, {}, [&](ui::AppEnvironment& env) {
        env.programDir = home.path() + "/blocker/bin/";
        env.dataDir = data.path();
        env.fallbackBase = home.path() + "/blocker/config/";
        env.tempBase = home.path() + "/blocker/run/";
    });
    ui::TCForms2* box = ui::forms().CForms2;
    // The answer is set before show, so the startup message box returns at once; that message must
    // begin with kSettingsNotKept.
    box->scriptedAnswer = 1;
    run.show();
    ASSERT_TRUE(box->lastMessage.startsWith(QString::fromUtf8(msg::kSettingsNotKept)));
    // Cleared, so the check after OK can prove that OK raised no message.
    box->lastMessage.clear();

    // A record unlike the dialog's first values, so showing it is seen.
    run.state->Setting.saved = !setdialog::initialValues().checks.at("Tch1");
    TCForms1* dialog = ui::forms().CForms1;
    dialog->SetRead();
    dialog->show();
    QApplication::processEvents();
    // The dialog's values must equal setdialog::SetRead of the record.
    EXPECT_EQ(dialog->values(), setdialog::SetRead(run.state->Setting));
    std::map<std::string, ShortCut> shipped;
    // Shipped bindings are keyed by item name. Every listed row must be a shipped item with the
    // same parsed key, and Save must be among them.
    for (const KeyBinding& b : defaultKeyBindings()) shipped[b.item] = TextToShortCut(b.shortcut);
    ASSERT_FALSE(dialog->keyPage->bindingRows().empty());
    bool saveListed = false;
    for (const keybinding::Row& r : dialog->keyPage->bindingRows()) {
        SCOPED_TRACE(r.menu);
        ASSERT_TRUE(shipped.count(r.menu));
        EXPECT_EQ(TextToShortCut(r.keyText), shipped[r.menu]);
        saveListed = saveListed || r.menu == "Save";
    }
    EXPECT_TRUE(saveListed);

    // OK with one binding removed.
    QTreeWidgetItem* exitRow = dialog->keyPage->ListView1->findItems(QStringLiteral("終了"), Qt::MatchExactly).front();
    dialog->keyPage->ListView1->setCurrentItem(exitRow);
    dialog->keyPage->ListView1DblClick();
    // OK must be accepted with no message, leave ExitApp unbound for this run, and keep Save on
    // Ctrl+S.
    dialog->TBXButton1Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(box->lastMessage.isEmpty()) << box->lastMessage.toStdString();
    EXPECT_TRUE(run.form().action(ItemId::ExitApp)->shortcuts().isEmpty());
    EXPECT_EQ(run.form().action(ItemId::Save)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // After the run closes, the home folder holds only blocker and the data folder's opt holds
    // only default, so nothing was written.
    EXPECT_TRUE(run.close());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"blocker"});
    EXPECT_EQ(QDir(data.path() + "opt").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"default"});
}

TEST_F(SettingsDialog, CancelLeavesRecordKeyIniShortcutsAndToolbarItems) {
    // Snapshots of the record, the key.ini bytes and Save's shortcut, taken before the dialog
    // opens.
    const TSetting record = run->state->Setting;
    const QByteArray keyIni = fileBytes(keyIniPath());
    const QKeySequence save = action(ItemId::Save)->shortcut();
    // Opened through the main window's settings command. Inside, several pages are edited: a check
    // box, the tab size, a colour, row 2 deleted, the first toolbar item unchecked. Then
    // TBXButton2Click cancels.
    whileOpen(
        dialog, [&] { run->form().msettingClick(); },
        [&] {
            dialog->Tch1->click();
            dialog->Edit14->setText(QStringLiteral("120"));
            dialog->Panel4->setColour(0x123456);
            dialog->keyPage->ListView1->setCurrentItem(dialog->keyPage->ListView1->topLevelItem(2));
            dialog->keyPage->ListView1DblClick();
            dialog->ListView2->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            dialog->TBXButton2Click();
        });
    // The record, the file and the shortcut are unchanged, and inew, the first toolbar item, is
    // still visible.
    EXPECT_EQ(run->state->Setting, record);
    EXPECT_EQ(fileBytes(keyIniPath()), keyIni);
    EXPECT_EQ(action(ItemId::Save)->shortcut(), save);
    EXPECT_TRUE(action(ItemId::inew)->isVisible());
    // The next opening shows the record again, not the edits.
    open();
    EXPECT_EQ(dialog->Tch1->isChecked(), record.saved);
    EXPECT_EQ(dialog->Edit14->text(), QString::number(record.tabsize));
    EXPECT_EQ(dialog->ListView2->topLevelItem(0)->checkState(0), Qt::Checked);
}

TEST_F(SettingsDialog, OkThroughTheSettingsCommandStoresEveryControl) {
    whileOpen(
        dialog, [&] { run->form().msettingClick(); },
        [&] {
            // Trad2 stores windowPos false and windowSet true. Edit3, windowL, accepts a negative
            // value.
            dialog->Trad2->click();
            dialog->Edit1->setText(QStringLiteral("500"));
            dialog->Edit3->setText(QStringLiteral("-20"));
            // The full-width digit is read as 9; the countdown check below expects 9 × 1000 = 9000
            // ms.
            dialog->Edit7->setText(QStringLiteral("９"));  // full-width digits are digits
            dialog->SpinEdit1->setValue(128);
            dialog->Tch15->click();
            dialog->Edit10->setText(QStringLiteral("/usr/bin/メモ帳"));
            dialog->Edit12->setText(QStringLiteral("Ctrl+W"));
            // pickColour is swapped so no real colour dialog opens. Panel7 receives red; Panel6
            // receives an empty optional, which counts as cancelled.
            dialog->pickColour = [](const QColor&) { return std::optional<QColor>(QColor(255, 0, 0)); };
            dialog->Panel7->clicked();
            dialog->pickColour = [](const QColor&) { return std::optional<QColor>(); };
            dialog->Panel6->clicked();  // cancelled: keeps its colour
            dialog->ListView2->findItems(QStringLiteral("新規作成"), Qt::MatchExactly)
                .front()
                ->setCheckState(0, Qt::Unchecked);
            dialog->TBXButton1Click();
        });
    const TSetting& s = run->state->Setting;
    EXPECT_FALSE(s.windowPos);
    EXPECT_TRUE(s.windowSet);
    EXPECT_EQ(s.windowH, 500);
    EXPECT_EQ(s.windowL, -20);
    EXPECT_EQ(s.memopx, 9);
    EXPECT_EQ(s.alpha, 128);
    EXPECT_TRUE(s.tabdel);
    EXPECT_EQ(s.editpath, "/usr/bin/メモ帳");  // the file system's bytes, never CP932
    EXPECT_EQ(s.savekey, "Ctrl+W");
    // Red 255 from Panel7 is stored as 0x0000FF, in the low byte. tabbf stays 0, because its pick
    // was cancelled.
    EXPECT_EQ(s.tabbt, 0x0000FFu);
    EXPECT_EQ(s.tabbf, 0u);
    // inew is hidden, because its row, 新規作成, was unchecked on the toolbar page.
    EXPECT_FALSE(run->form().action(ItemId::inew)->isVisible());
    // Applied at once: the memo view's countdown.
    EXPECT_EQ(run->form().findChild<ui::MemoViewController*>()->countdownTimer().interval(), 9000);

    // Kept at once too, not only at exit: a crash from here on loses
    // nothing the user chose.
    TSetting onDisk;
    // outline.dat is read back, and every property in kSettingProperties must match the in-memory
    // record as text. icon.ini must record inew as hidden.
    const FileReadResult dat = readWholeFile((folder.settings() + "outline.dat").toStdString());
    ASSERT_TRUE(dat.ok) << dat.error;
    EXPECT_TRUE(readSettingStream(dat.bytes, onDisk).clean());
    for (const SettingProperty& p : kSettingProperties)
        EXPECT_EQ(settingValueText(onDisk, p), settingValueText(s, p)) << settingStreamName(p);
    const IconIniLoadResult icons = loadIconIni((folder.settings() + "icon.ini").toStdString());
    ASSERT_TRUE(icons.ok);
    EXPECT_FALSE(icons.visibility.items.at("inew"));
}

// Renaming or retyping a widget must not quietly drop its field from the
// dialog.
// Every page is a fixed size: a control placed below its last row is cut
// off by the buttons.
TEST_F(SettingsDialog, EveryControlShowsWholeOnItsPage) {
    open();
    // Only the direct children of each page are checked, and hidden ones are skipped. Each visible
    // child's geometry must lie inside its page's rect.
    for (int i = 0; i < dialog->PageControl1->count(); ++i) {
        QWidget* page = dialog->PageControl1->widget(i);
        for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isHidden()) continue;
            const QRect r = w->geometry();
            EXPECT_TRUE(page->rect().contains(r))
                << "page " << i << ": " << w->objectName().toStdString() << " at " << r.y() << " of " << page->height();
        }
    }
}

TEST_F(SettingsDialog, EveryControlIsBoundToOneWidgetOfItsKind) {
    // bindingProblems() must report nothing.
    EXPECT_EQ(dialog->bindingProblems(), std::vector<std::string>{});
}

// Each control of the dialog reaches its own field of the record and no
// other. A case puts a value into one control as the user would (a click,
// typed text, keys pressed, a colour chosen), on the page that shows it,
// and presses OK; then the whole record must be the one the dialog opened
// on with only the case's fields changed. Check boxes have two values
// only, so one control at a time is what tells two swapped ones apart.
TEST_F(SettingsDialog, EachControlReachesItsOwnFieldAndNoOther) {
    using ui::TColourSwatch;
    // TabSheet[i] pairs with pages[i]: top item 0, its two children, then top items 1 to 3. The
    // tree item of the page holding w is selected, and w must then be visible.
    auto showPageOf = [&](QWidget* w) {
        QTreeWidget* tree = dialog->TreeView1;
        QTreeWidgetItem* general = tree->topLevelItem(0);
        QTreeWidgetItem* const pages[] = {general,
                                          general->child(0),
                                          general->child(1),
                                          tree->topLevelItem(1),
                                          tree->topLevelItem(2),
                                          tree->topLevelItem(3)};
        for (int i = 0; i < 6; ++i)
            if (dialog->TabSheet[i]->isAncestorOf(w)) tree->setCurrentItem(pages[i]);
        ASSERT_TRUE(w->isVisible());
    };
    auto click = [&](QAbstractButton* b) {
        showPageOf(b);
        QTest::mouseClick(b, Qt::LeftButton);
    };
    // Typed after selecting what the field holds; Japanese as the input
    // method commits it.
    auto type = [&](QWidget* w, const QString& text) {
        showPageOf(w);
        w->setFocus();
        // Ctrl+A selects what the field holds, so the typed text replaces it.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        for (QChar ch : text) {
            // ASCII characters go as key clicks. Any other character goes as an input-method
            // commit of that one character.
            if (ch.unicode() < 0x80) {
                QTest::keyClick(w, ch.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(ch));
                QApplication::sendEvent(w, &commit);
            }
        }
        // Moving focus away runs the field's leave handling, such as the tab-size clamp.
        dialog->Tch1->setFocus();  // leaving the field
    };
    auto keys = [&](QWidget* w, Qt::Key key, Qt::KeyboardModifiers m) {
        showPageOf(w);
        w->setFocus();
        QTest::keyClick(w, key, m);
    };
    auto pick = [&](TColourSwatch* swatch, QColor colour) {
        showPageOf(swatch);
        // The colour is captured by value, because the stored lambda outlives this call.
        dialog->pickColour = [colour](const QColor&) { return std::optional<QColor>(colour); };
        QTest::mouseClick(swatch, Qt::LeftButton);
    };
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // Each case has a control name, an optional change to the starting record, the action on the
    // control, and the field texts expected after OK.
    const struct {
        const char* control;
        std::function<void(TSetting&)> before;  // the record the dialog opens on, beyond the defaults
        std::function<void()> put;
        Fields stored;  // property (or "editcode"), value as text
    } cases[] = {
        {"Trad1",
         [](TSetting& s) { s.windowPos = false, s.windowSet = true; },
         [&] { click(dialog->Trad1); },
         {{"PwindowPos", "true"}, {"PwindowSet", "false"}}},
        {"Trad2", {}, [&] { click(dialog->Trad2); }, {{"PwindowPos", "false"}, {"PwindowSet", "true"}}},
        {"Edit1", {}, [&] { type(dialog->Edit1, "501"); }, {{"PwindowH", "501"}}},
        {"Edit2", {}, [&] { type(dialog->Edit2, "502"); }, {{"PwindowW", "502"}}},
        {"Edit3", {}, [&] { type(dialog->Edit3, "-503"); }, {{"PwindowL", "-503"}}},
        {"Edit4", {}, [&] { type(dialog->Edit4, "504"); }, {{"PwindowT", "504"}}},
        {"Edit5", {}, [&] { type(dialog->Edit5, QStringLiteral("/tmp/一時/")); }, {{"Ptempdir", "/tmp/一時/"}}},
        {"Tch1", {}, [&] { click(dialog->Tch1); }, {{"Psaved", "true"}}},
        {"Tch2", {}, [&] { click(dialog->Tch2); }, {{"Pbootopen", "true"}}},
        {"Tch13", {}, [&] { click(dialog->Tch13); }, {{"Pwinol", "true"}}},
        {"Tch3", {}, [&] { click(dialog->Tch3); }, {{"Ptreeselect", "false"}}},
        {"Tch4", {}, [&] { click(dialog->Tch4); }, {{"Ptreeexp", "false"}}},
        {"Tch5", {}, [&] { click(dialog->Tch5); }, {{"Popenexp", "true"}}},
        {"Tch6", {}, [&] { click(dialog->Tch6); }, {{"Pselexp", "true"}}},
        {"Tch7", {}, [&] { click(dialog->Tch7); }, {{"Pdelmemo", "false"}}},
        {"Tch8", {}, [&] { click(dialog->Tch8); }, {{"Pmemopos", "true"}}},
        {"Tch9", {}, [&] { click(dialog->Tch9); }, {{"Pmemoshow", "true"}, {"Pmemopop", "false"}}},
        {"Tch12", {}, [&] { click(dialog->Tch12); }, {{"Pmemovis", "true"}, {"Pmemopop", "false"}}},
        {"Tch10",
         [](TSetting& s) { s.memoshow = true, s.memopop = false; },
         [&] { click(dialog->Tch10); },
         {{"Pmemoshow", "false"}, {"Pmemopop", "true"}}},
        {"Tch11", {}, [&] { click(dialog->Tch11); }, {{"Pmemohide", "false"}}},
        {"Edit7", {}, [&] { type(dialog->Edit7, "505"); }, {{"Pmemopx", "505"}}},
        {"SpinEdit1", {}, [&] { type(dialog->SpinEdit1, "77"); }, {{"Palpha", "77"}}},
        {"Tch14", {}, [&] { click(dialog->Tch14); }, {{"Ptabwheel", "false"}}},
        {"Tch15", {}, [&] { click(dialog->Tch15); }, {{"Ptabdel", "true"}}},
        {"Edit14", {}, [&] { type(dialog->Edit14, "150"); }, {{"Ptabsize", "150"}}},
        {"Panel4", {}, [&] { pick(dialog->Panel4, QColor(1, 2, 3)); }, {{"Ptabat", "#010203"}}},
        {"Panel5", {}, [&] { pick(dialog->Panel5, QColor(4, 5, 6)); }, {{"Ptabaf", "#040506"}}},
        {"Panel7", {}, [&] { pick(dialog->Panel7, QColor(7, 8, 9)); }, {{"Ptabbt", "#070809"}}},
        {"Panel6", {}, [&] { pick(dialog->Panel6, QColor(10, 11, 12)); }, {{"Ptabbf", "#0A0B0C"}}},
        {"Edit10",
         {},
         [&] { type(dialog->Edit10, QStringLiteral("/usr/bin/メモ帳")); },
         {{"Peditpath", "/usr/bin/メモ帳"}}},
        {"Edit11", {}, [&] { type(dialog->Edit11, QStringLiteral("-n ＋1")); }, {{"Peditopt", "-n ＋1"}}},
        {"Edit12", {}, [&] { keys(dialog->Edit12, Qt::Key_W, Qt::ControlModifier); }, {{"Psavekey", "Ctrl+W"}}},
        {"Edit13",
         {},
         [&] { keys(dialog->Edit13, Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier); },
         {{"Pquitkey", "Shift+Ctrl+Q"}}},
        {"Tch16", {}, [&] { click(dialog->Tch16); }, {{"editcode", "cp932"}}},
        {"Tch17", {}, [&] { click(dialog->Tch17); }, {{"newencoding", "utf8"}}},
        {"Tch18", {}, [&] { click(dialog->Tch18); }, {{"typesearch", "true"}}},
    };
    // Every property as text, plus editcode, newencoding and typesearch, which are not in
    // kSettingProperties.
    auto recordText = [](const TSetting& s) {
        std::map<std::string, std::string> fields;
        for (const SettingProperty& p : kSettingProperties) fields[std::string(p.name)] = settingValueText(s, p);
        fields["editcode"] = s.editcode == EditorEncoding::cp932 ? "cp932" : "utf8";
        fields["newencoding"] = s.newencoding == TextEncoding::Utf8 ? "utf8" : "cp932";
        fields["typesearch"] = s.typesearch ? "true" : "false";
        return fields;
    };
    // Starts from DefaulfConf with editpath and tempdir pinned to known strings, so every case
    // starts from the same record.
    TSetting defaults;
    defaults.DefaulfConf();
    defaults.editpath = "/usr/bin/mousepad";
    defaults.tempdir = "/tmp/";
    std::set<std::string> reached;
    // For each case: reset the record, apply before, work out the expected texts, open through the
    // settings command, run put, click OK with the mouse, then compare every field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        TSetting& record = run->state->Setting;
        record = defaults;
        if (c.before) c.before(record);
        std::map<std::string, std::string> expected = recordText(record);
        for (const auto& [field, value] : c.stored) {
            ASSERT_TRUE(expected.count(field)) << field;
            // A case that left the field's value unchanged could not show that the control reaches
            // that field.
            ASSERT_NE(expected[field], value) << field << ": the case would change nothing";
            expected[field] = value;
            reached.insert(field);
        }
        whileOpen(
            dialog, [&] { run->form().msettingClick(); },
            [&] {
                c.put();
                QTest::mouseClick(dialog->TBXButton1, Qt::LeftButton);
            });
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        for (const auto& [field, value] : recordText(run->state->Setting)) EXPECT_EQ(value, expected[field]) << field;
    }
    // Each property named in kDialogControls must have been reached by at least one case.
    for (const setdialog::DialogControl& c : setdialog::kDialogControls)
        EXPECT_TRUE(reached.count(std::string(c.property))) << c.control << " was given no value";
}

TEST_F(SettingsDialog, ANumberFieldThatHoldsNoNumberIsRefusedAndKeepsItsValue) {
    open();
    const TSetting record = run->state->Setting;
    // Top-level item 3 selects page 3, so the switch back to page 0 is seen.
    dialog->TreeView1->setCurrentItem(dialog->TreeView1->topLevelItem(3));
    // Both values are out of range, so one message lists both fields, joined by CRLF in field
    // order. Each field gets its record value back, the first bad field's page is shown, and the
    // dialog stays open.
    dialog->Edit1->setText(QStringLiteral("abc"));
    dialog->Edit7->setText(QStringLiteral("0"));
    box->scriptedAnswer = 1;
    dialog->TBXButton1Click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(box->lastMessage, QStringLiteral("「ウィンドウの高さ」には100から32767までの整数を入力してください\r\n"
                                               "「メモを消すまでの秒数」には1から3600までの整数を入力してください"));
    EXPECT_EQ(dialog->Edit1->text(), QString::number(record.windowH));
    EXPECT_EQ(dialog->Edit7->text(), QString::number(record.memopx));
    EXPECT_EQ(dialog->pageIndex(), 0);  // the page of the first field
    EXPECT_EQ(run->state->Setting, record);
}

// ------------------------------------------------------------ pages and rules

TEST_F(SettingsDialog, PageTreeChoosesPagesByAbsoluteIndex) {
    open();
    const struct {
        const char* item;
        int page;
    } cases[] = {{"全般", 0},         {"ツリー/メモ", 1}, {"タブ", 2},
                 {"外部エディタ", 3}, {"ツールバー", 4},  {"キーバインド", 5}};
    // Each label must occur exactly once. Selecting it must show the page with that absolute
    // index, whatever its depth in the tree.
    for (const auto& c : cases) {
        const auto found =
            dialog->TreeView1->findItems(QString::fromUtf8(c.item), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        dialog->TreeView1->setCurrentItem(found.front());
        EXPECT_EQ(dialog->pageIndex(), c.page) << c.item;
        EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->TabSheet[c.page]);
    }
    // The key list sits on page 5, and Edit12 on page 3.
    EXPECT_TRUE(dialog->TabSheet[5]->isAncestorOf(dialog->keyPage->ListView1));
    EXPECT_TRUE(dialog->TabSheet[3]->isAncestorOf(dialog->Edit12));
}

TEST_F(SettingsDialog, TabSizeIsClampedOnLeavingTheField) {
    open();
    // General's second child shows the tab page.
    dialog->TreeView1->setCurrentItem(dialog->TreeView1->topLevelItem(0)->child(1));
    // Leaving the field clamps a number to 15..200: 300 gives 200, 3 and -7 give 15. Text that is
    // not a number, "abc", is left as typed.
    const std::pair<const char*, const char*> cases[] = {{"300", "200"}, {"3", "15"},  {"15", "15"},
                                                         {"200", "200"}, {"-7", "15"}, {"abc", "abc"}};
    for (const auto& [typed, shown] : cases) {
        dialog->Edit14->setFocus();
        dialog->Edit14->setText(QString::fromLatin1(typed));
        dialog->Tch14->setFocus();  // leaving the field
        EXPECT_EQ(dialog->Edit14->text(), QString::fromLatin1(shown)) << typed;
    }
}

TEST_F(SettingsDialog, MemoViewChoiceIsOneOfThreeAndTheSecondsFollowPopUp) {
    open();
    // What the program ships is one of the three: popping up on a click.
    EXPECT_FALSE(dialog->Tch9->isChecked());
    EXPECT_TRUE(dialog->Tch10->isChecked());
    EXPECT_FALSE(dialog->Tch12->isChecked());
    dialog->Tch12->click();
    EXPECT_TRUE(dialog->Tch12->isChecked());
    EXPECT_FALSE(dialog->Tch9->isChecked());
    EXPECT_FALSE(dialog->Tch10->isChecked());
    EXPECT_FALSE(dialog->Tch11->isEnabled());
    dialog->Tch10->click();
    EXPECT_TRUE(dialog->Tch10->isChecked());
    EXPECT_FALSE(dialog->Tch12->isChecked());
    EXPECT_TRUE(dialog->Tch11->isEnabled());
    dialog->Tch10->click();  // clicking the checked one keeps it
    EXPECT_TRUE(dialog->Tch10->isChecked());
    dialog->Tch11->setChecked(true);
    dialog->Tch9->click();
    EXPECT_FALSE(dialog->Tch11->isEnabled());
    EXPECT_TRUE(dialog->Tch11->isChecked());  // its state is kept either way
}

TEST_F(SettingsDialog, ToolbarPageListsTheCatalogueWithDescriptions) {
    open();
    // More than 20 rows. Column 1 holds the label, column 3 the item name, and column 4 the
    // description that Label7 shows for the selected row.
    ASSERT_GT(dialog->ListView2->topLevelItemCount(), 20);
    QTreeWidgetItem* first = dialog->ListView2->topLevelItem(0);
    EXPECT_EQ(first->text(1), QStringLiteral("-  ファイル"));
    EXPECT_EQ(first->text(3), QStringLiteral("inew"));
    dialog->ListView2->setCurrentItem(first);
    EXPECT_EQ(dialog->Label7->text(), first->text(4));
    EXPECT_FALSE(first->text(4).isEmpty());
    // Unbindable but shown on a toolbar: on this page, not in the chooser.
    EXPECT_FALSE(dialog->ListView2->findItems(QStringLiteral("アイコン変更"), Qt::MatchExactly).isEmpty());
    EXPECT_EQ(chooserItem(QStringLiteral("アイコン変更")), nullptr);
    // A hidden toolbar item shows unchecked at the next opening.
    dialog->hide();
    // isave is hidden while the dialog is closed. The next open() reads that state, so its row
    // shows unchecked.
    action(ItemId::isave)->setVisible(false);
    open();
    EXPECT_EQ(dialog->ListView2->findItems(QStringLiteral("上書き保存"), Qt::MatchExactly).front()->checkState(0),
              Qt::Unchecked);
}

// ------------------------------------------------------------ hot key

class RecordingHotKey : public platform::HotKey {
public:
    // log_ is a reference, so the list it names must outlive this object; the test owns it.
    RecordingHotKey(QStringList& log, QObject* parent) : HotKey(parent), log_(log) {}
    // Logs each call as text, with the virtual key turned into a Qt key name, and always reports
    // that the key was registered.
    platform::HotKeyResult registerHotKey(int id, std::uint8_t virtualKey, unsigned modifiers) override {
        const QString key = QKeySequence(ui::qtKeyOfVk(virtualKey)).toString();
        log_ << QStringLiteral("register %1 %2 %3").arg(id).arg(key).arg(modifiers);
        return platform::HotKeyResult::registered;
    }
    void unregisterHotKey(int id) override { log_ << QStringLiteral("unregister %1").arg(id); }

private:
    QStringList& log_;
};

TEST(HotKey, ReleasedWhileTheDialogIsOpenAndRegisteredFromTheTextEditKeyAfter) {
    ProgramFolder folder;
    QDir().mkpath(folder.settings());
    // key.ini binds edits to Shift+Ctrl+E, which the run registers at start.
    writeFile(folder.settings() + "key.ini", "[KeyBind]\r\nedits=Shift+Ctrl+E\r\n");
    QStringList log;
    ProgramRun run(folder, {}, [&](ui::AppEnvironment& env) {
        // The hot-key factory is replaced, so the run builds the recording hot key.
        env.hotKey = [&](QObject* parent) { return std::make_unique<RecordingHotKey>(log, parent); };
    });
    EXPECT_EQ(log, QStringList{QStringLiteral("register 207 E 6")});  // Shift 4 + Ctrl 2
    TCForms1* dialog = ui::forms().CForms1;
    QStringList whileOpenLog;
    // Cancel: released for the dialog, the same key registered again.
    log.clear();
    whileOpen(
        dialog, [&] { run.form().msettingClick(); },
        [&] {
            // A snapshot taken inside the dialog: by then the key has only been released.
            whileOpenLog = log;
            // Cancel registers the same key again after the dialog ends.
            dialog->TBXButton2Click();
        });
    EXPECT_EQ(whileOpenLog, QStringList{QStringLiteral("unregister 207")});
    EXPECT_EQ(log, (QStringList{QStringLiteral("unregister 207"), QStringLiteral("register 207 E 6")}));
    // OK with a new key for the text-edit command.
    log.clear();
    whileOpen(
        dialog, [&] { run.form().msettingClick(); },
        [&] {
            QTreeWidgetItem* item =
                dialog->keyPage->TreeView2
                    ->findItems(QStringLiteral("テキスト編集"), Qt::MatchExactly | Qt::MatchRecursive)
                    .front();
            // The text-edit command is chosen and Ctrl+F5 is pressed. Its field keeps F5 only, so
            // F5 is registered with modifiers 0.
            dialog->keyPage->TreeView2Click(item);
            QTest::keyClick(dialog->keyPage->Edit6, Qt::Key_F5, Qt::ControlModifier);
            dialog->keyPage->TBXButton5Click();
            dialog->TBXButton1Click();
        });
    EXPECT_EQ(log, (QStringList{QStringLiteral("unregister 207"), QStringLiteral("register 207 F5 0")}));
    // No key: nothing registered.
    log.clear();
    whileOpen(
        dialog, [&] { run.form().msettingClick(); },
        [&] {
            // Removing that command's row and pressing OK leaves only the unregister, so nothing
            // is registered.
            dialog->keyPage->ListView1->setCurrentItem(
                dialog->keyPage->ListView1->findItems(QStringLiteral("テキスト編集"), Qt::MatchExactly).front());
            dialog->keyPage->ListView1DblClick();
            dialog->TBXButton1Click();
        });
    EXPECT_EQ(log, QStringList{QStringLiteral("unregister 207")});
}

// ------------------------------------------------------------ defaults

TEST_F(SettingsDialog, DefaultAnsweredNoOrClosedChangesNothing) {
    open();
    run->state->Setting.tabsize = 123;
    const TSetting record = run->state->Setting;
    // Neither scripted answer resets anything: the same message appears with type 1, the dialog
    // stays, DefSet stays false and the record is unchanged.
    for (int answer : {7, 2}) {
        box->scriptedAnswer = answer;
        dialog->TBXButton3Click();
        EXPECT_EQ(box->lastMessage, QStringLiteral("設定を初期化してBranchQuillを終了します"));
        EXPECT_EQ(box->lastType, 1);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(run->state->DefSet);
        EXPECT_EQ(run->state->Setting, record);
    }
}

TEST_F(SettingsDialog, DefaultAnsweredYesResetsAndEndsWithoutStoringTheWindow) {
    // A geometry of 333 and a windowLL of 5 would show up in the stored file if the window were
    // kept at exit.
    run->form().setGeometry(333, 222, 640, 480);
    run->state->Setting.tabsize = 123;
    run->state->Setting.windowLL = 5;
    box->scriptedAnswer = 1;
    // Answer 1 sets DefSet and closes the main window. After finish, the stored outline.dat must
    // match the shipped default in tab size, window fields and tool dock.
    whileOpen(
        dialog, [&] { run->form().msettingClick(); }, [&] { dialog->TBXButton3Click(); });
    EXPECT_TRUE(run->state->DefSet);
    EXPECT_FALSE(run->form().isVisible());  // the main window closed
    run->finish();
    TSetting stored, shipped;
    ASSERT_TRUE(readSettingStream(fileBytes(folder.settings() + "outline.dat").toStdString(), stored).clean());
    ASSERT_TRUE(readSettingStream(fileBytes(folder.path() + "opt/default/outline.dat").toStdString(), shipped).clean());
    EXPECT_EQ(stored.tabsize, shipped.tabsize);
    EXPECT_EQ(stored.windowLL, shipped.windowLL);  // neither 5 nor 333
    EXPECT_EQ(stored.windowWW, shipped.windowWW);
    EXPECT_EQ(stored.tooldock, shipped.tooldock);
}

}  // namespace
}  // namespace bq::test
