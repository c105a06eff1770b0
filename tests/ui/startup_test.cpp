// Start-up and shut-down of the program over a throw-away program folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTranslator>

#include "app/appicon.h"
#include "app/form1.h"
#include "app/translation.h"
#include "dialogs/ui/msgbox.h"
#include "files/ui/filecommands.h"
#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"
#include "model/settingstream.h"
#include "outline/ui/treeviewnone.h"
#include "tests/ui/uifixture.h"
#include "window/ui/labelg.h"

namespace bq::test {
namespace {

// The first run starts from an empty settings folder and fills it from the seed. The second run
// over the same folder must find that folder and read back values the first run left at close,
// with no start-up problems reported.
TEST(Startup, FirstStartSeedsTheSettingsFolderAndSecondStartReadsIt) {
    ProgramFolder folder;
    // The settings folder must not exist yet, so every file checked below can only have been made
    // by this start-up.
    ASSERT_FALSE(QFile::exists(folder.settings()));
    {
        ProgramRun run(folder);
        for (const char* name : {"outline.dat", "icon.ini", "key.ini"})
            EXPECT_TRUE(QFile::exists(folder.settings() + name)) << name;
        // The seed is not a settings file of the user's.
        EXPECT_FALSE(QFile::exists(folder.settings() + "icon.dat"));
        // The values 123 and 77 are set only in memory. The second run can show them only if
        // closing wrote them out and starting read them back.
        run.state->Setting.alpha = 123;
        run.state->Setting.tabsize = 77;
        // The close has to succeed: the second run reads only what this run wrote at close.
        ASSERT_TRUE(run.close());
    }
    {
        ProgramRun run(folder);
        // This tells a settings file that was read apart from one that was freshly seeded.
        EXPECT_TRUE(run.form().settingsFileExisted());
        EXPECT_EQ(run.state->Setting.alpha, 123);
        EXPECT_EQ(run.state->Setting.tabsize, 77);
        EXPECT_TRUE(run.form().startupProblems().isEmpty()) << run.form().startupProblems().join('\n').toStdString();
    }
}

// The settings are copied after the close, so the comparison also covers anything the close itself
// stores in memory before writing.
TEST(Startup, QuittingWritesWhatWasInMemory) {
    ProgramFolder folder;
    TSetting inMemory;
    {
        ProgramRun run(folder);
        run.show();
        // The file system's bytes, UTF-8.
        run.state->Setting.lastfile = (folder.path() + "日本語のノート.bqn").toStdString();
        run.state->Setting.bootopen = true;
        run.state->Setting.tabat = 0x00FF00;
        ASSERT_TRUE(run.close());
        // The copy is taken after close() returns, so it holds exactly what the close wrote.
        inMemory = run.state->Setting;
    }
    // The file is read back through the model's own reader, not through a second program run, so
    // only the bytes on disk are compared.
    const FileReadResult file = readWholeFile((folder.settings() + "outline.dat").toStdString());
    ASSERT_TRUE(file.ok);
    TSetting read;
    // readSettingStream fills read. clean() holding means it reported nothing wrong with the
    // stream.
    const SettingStreamResult result = readSettingStream(file.bytes, read);
    EXPECT_TRUE(result.clean());
    // Each listed property is compared through its text form, and a failure names the property
    // through its stream name.
    for (const SettingProperty& p : kSettingProperties)
        EXPECT_EQ(settingValueText(read, p), settingValueText(inMemory, p)) << settingStreamName(p);
    // windowWW is compared on its own as well.
    EXPECT_EQ(read.windowWW, inMemory.windowWW);
}

TEST(Startup, DamagedSettingsStartWithDefaultsAndSayWhy) {
    ProgramFolder folder;
    { ProgramRun run(folder); }
    QFile dat(folder.settings() + "outline.dat");
    ASSERT_TRUE(dat.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // These bytes are not a settings stream, so the next start has to fall back to defaults.
    dat.write("not a settings file at all");
    dat.close();

    ProgramRun run(folder);
    run.show();
    TSetting defaults;
    // DefaulfConf fills a fresh TSetting with the values expected after a failed read.
    defaults.DefaulfConf();
    EXPECT_EQ(run.state->Setting.alpha, defaults.alpha);
    EXPECT_EQ(run.state->Setting.tabsize, defaults.tabsize);
    // A Japanese sentence first, what was wrong after it.
    EXPECT_TRUE(run.form().statusText().startsWith(QString::fromUtf8(msg::kSettingsFileProblems)))
        << run.form().statusText().toStdString();
}

TEST(Startup, CaptionAndFirstNote) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    // The caption starts with a full-width space. The window title and Label1 must carry exactly
    // the same text.
    const QString caption = QString::fromUtf8("　BranchQuill - BlankNote / NoTitle");
    EXPECT_EQ(run.form().windowTitle(), caption);
    EXPECT_EQ(run.form().frame().Label1->text(), caption);
    // A fresh document holds exactly one note, and that note is numbered 0.
    ASSERT_EQ(run.state->document.noteCount(), 1);
    EXPECT_EQ(run.state->document.note(0).number, 0);
    EXPECT_TRUE(run.form().findChild<QWidget*>("TabSheet1"));
    EXPECT_TRUE(run.form().findChild<QWidget*>("ScrollBox0"));
    EXPECT_TRUE(run.form().findChild<ui::TTreeViewNone*>("TreeView0"));
    // The tree that has focus for commands is the first note's TreeView0.
    EXPECT_EQ(run.form().activeTree(), run.form().findChild<ui::TTreeViewNone*>("TreeView0"));
}

TEST(Startup, MemoPadShowsItsThreeCategories) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    ui::TTreeViewNone* pad = run.form().memoPadTree();
    ASSERT_TRUE(pad);
    ASSERT_EQ(pad->tree(), &run.state->document.memoPad);
    // The memo pad shows its three top-level categories and nothing else.
    ASSERT_EQ(pad->extent().count, 3);
    const struct {
        const char* caption;
        int icon;
    } expected[] = {{"ゴミ箱", 8}, {"クリップボード", 7}, {"ノートタブ", 6}};
    // Each category sits at row * itemHeight, so the rows follow in this order with no gaps.
    for (int row = 0; row < 3; ++row) {
        const TreeNode* category = run.state->document.memoPad.root(row);
        EXPECT_EQ(cp932::toUtf8(category->text()), expected[row].caption);
        EXPECT_EQ(category->imageIndex(), expected[row].icon);
        EXPECT_EQ(pad->itemRect(category).top(), row * pad->itemHeight());
    }
    const TreeNode* trash = run.state->document.memoPad.root(0);
    // The trash category carries exactly one line of text, compared after conversion from CP932.
    ASSERT_EQ(trash->data()->FText.size(), 1u);
    EXPECT_EQ(cp932::toUtf8(trash->data()->FText[0]), "削除されたメモは、一時的にこのカテゴリに登録されます");
}

TEST(Startup, MenusAndToolbarsComeFromTheCommandTable) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    QStringList titles;
    // This gathers the top-level menu titles so that a failure can print them all.
    for (QAction* a : run.form().findChild<QMenuBar*>("menu1")->actions()) titles << a->text();
    EXPECT_TRUE(titles.contains(QString::fromUtf8("ファイル(&F)"))) << titles.join(',').toStdString();
    // Every entry in the command table has to have an action on the form.
    for (const CommandItem& c : commandItems()) EXPECT_TRUE(run.form().action(c.id)) << c.name;
    for (ContainerId bar : {ContainerId::FileToolbar, ContainerId::ViewToolbar, ContainerId::MemoToolbar})
        EXPECT_TRUE(run.form().toolbar(bar)) << containerName(bar);
}

TEST(Startup, UnwritableProgramFolderKeepsSettingsPerUser) {
    ProgramFolder folder;
    // The folder is made read-only for the owner, so the program cannot keep its settings beside
    // itself.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    // If a file can still be created here, the account ignores permissions. The folder is made
    // writable again before skipping, so it can be removed.
    if (QFile(folder.path() + "probe").open(QIODevice::WriteOnly)) {
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "running as a user who can write anywhere";
    }
    {
        ProgramRun run(folder);
        // The settings move to fallback/opt/tester/ under the test folder, for the user named
        // tester.
        EXPECT_EQ(QString::fromStdString(run.state->SetFileDir), folder.path() + "fallback/opt/tester/");
    }
    // Write permission is given back so the temporary folder can be deleted.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Nowhere to keep settings: the program runs on the shipped settings and key
// bindings, says so once through the message box, and writes nothing. The
// per-user folders would have to lie inside a plain file, which no account
// can make folders in.
TEST(Startup, NoWritableSettingsFolderRunsOnTheShippedDefaultsAndSaysSoOnce) {
    ProgramFolder data;
    QTemporaryDir home;
    // blocker is a plain file, so no folder can be created under it. That is what leaves the
    // program with no settings folder it can write.
    QFile blocker(home.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui::AppEnvironment env;
    env.programDir = home.path() + "/blocker/bin/";
    env.dataDir = data.path();
    env.userName = QStringLiteral("tester");
    env.fallbackBase = home.path() + "/blocker/config/";
    env.tempBase = home.path() + "/blocker/run/";
    MainState state;
    ui::createForms(state, env);
    ui::TForm1& form = *ui::forms().Form1;
    // Answer 1 closes the message box without waiting for a user.
    ui::forms().CForms2->scriptedAnswer = 1;
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(ui::forms().CForms2->lastMessage.startsWith(QString::fromUtf8(msg::kSettingsNotKept)))
        << ui::forms().CForms2->lastMessage.toStdString();
    // Save keeps the shipped binding Ctrl+S even though no key.ini could be copied.
    EXPECT_EQ(form.action(ItemId::Save)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // The last message is cleared so that a second showing can be checked for a repeat.
    ui::forms().CForms2->lastMessage.clear();
    form.hide();
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(ui::forms().CForms2->lastMessage.isEmpty()) << "told twice";
    EXPECT_TRUE(form.close());
    ui::destroyForms();
    // Nothing was created beside blocker in the home folder.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"blocker"});
    // The data folder still holds only opt/default, so nothing was written there either.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"opt"});
    EXPECT_EQ(QDir(data.path() + "opt").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"default"});
}

// An installed copy reads the shipped defaults from its data folder and
// keeps the settings and the temporary files in the user's folders, even
// though it could write beside itself here.
TEST(Startup, AnInstalledCopyKeepsTheUsersFilesInTheUsersFolders) {
    ProgramFolder data;
    QTemporaryDir bin;
    QTemporaryDir home;
    ui::AppEnvironment env;
    // The program folder is empty and writable, yet it must stay empty.
    env.programDir = bin.path() + '/';
    env.dataDir = data.path();
    env.userName = QStringLiteral("tester");
    env.fallbackBase = home.path() + "/config/";
    env.tempBase = home.path() + "/run/";
    MainState state;
    ui::createForms(state, env);
    // SetFileDirUp is the read-only source of the shipped defaults, while SetFileDir is where this
    // user's settings are kept.
    EXPECT_EQ(QString::fromStdString(state.SetFileDirUp), data.path() + "opt/default/");
    EXPECT_EQ(QString::fromStdString(state.SetFileDir), home.path() + "/config/opt/tester/");
    EXPECT_EQ(QString::fromStdString(state.Setting.tempdir), home.path() + "/run/");
    // key.ini is copied into the user's folder during start-up.
    EXPECT_TRUE(QFile::exists(home.path() + "/config/opt/tester/key.ini"));
    EXPECT_TRUE(ui::forms().Form1->startupProblems().isEmpty())
        << ui::forms().Form1->startupProblems().join('\n').toStdString();
    ui::destroyForms();
    // outline.dat appears only after the forms are destroyed, which shows that shutdown writes it.
    EXPECT_TRUE(QFile::exists(home.path() + "/config/opt/tester/outline.dat"));
    EXPECT_TRUE(QDir(bin.path()).isEmpty());
}

// Qt's standard dialogs speak Japanese when Qt's translation is there, from
// the given folder or Qt's own; a folder without it changes nothing.
TEST(Startup, QtsOwnTextsAreJapaneseWhenTheTranslationIsThere) {
    const QString system = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(system + "/qtbase_ja.qm")) GTEST_SKIP() << "Qt's Japanese translation is not installed";
    // The lambda returns the current translation of Qt's "Cancel", which differs from the English
    // text only while a Japanese catalogue is loaded.
    auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    // The lambda removes and deletes every translator owned by the application, so each case
    // starts untranslated.
    auto uninstall = [] {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    };
    QTemporaryDir none, baseOnly;
    // This folder gets only the base module's catalogue, which is enough for the load to count as
    // done.
    ASSERT_TRUE(QFile::copy(system + "/qtbase_ja.qm", baseOnly.path() + "/qtbase_ja.qm"));
    struct Case {
        const char* what;
        QString folder;
        bool loads;
    } cases[] = {
        {"Qt's own folder", QString(), true},
        {"a folder with the base module's catalogue alone", baseOnly.path(), true},
        {"a folder without it", none.path(), false},
    };
    for (const Case& c : cases) {
        // installQtJapanese must report whether a catalogue was loaded, and "Cancel" must change
        // exactly when it was.
        EXPECT_EQ(ui::installQtJapanese(*qApp, c.folder), c.loads) << c.what;
        EXPECT_EQ(cancel() == QStringLiteral("Cancel"), !c.loads) << c.what << ": " << cancel().toStdString();
        uninstall();
    }
}

TEST(Startup, TheProgramIconHasEveryDrawnSize) {
    const QIcon icon = ui::programIcon();
    // Each size must be listed by the icon and must also come back at that width when drawn.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        EXPECT_EQ(icon.pixmap(size).width(), size);
    }
}

TEST(Shutdown, CloseWaitsForTheSaveTheUserAskedFor) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    // The tree is marked as edited, so the close asks whether to save.
    run.state->document.edittree = true;
    auto* files = run.form().findChild<ui::FileCommands*>();
    ASSERT_TRUE(files);
    // "Yes", then the save dialog is cancelled: the window stays.
    ui::forms().CForms2->scriptedAnswer = 1;
    // The file chooser returns an empty path, which the save treats as cancelled.
    files->dialogs.chooser = [](auto, const QString&, const QString&) { return QString(); };
    EXPECT_FALSE(run.form().close());
    // The cancelled save leaves the edit mark in place, so nothing was lost.
    EXPECT_TRUE(run.state->document.edittree);
    // "No" throws the changes away as asked.
    ui::forms().CForms2->scriptedAnswer = 7;
    EXPECT_TRUE(run.close());
}

TEST(Shutdown, SettingsThatCannotBeWrittenAreToldBeforeTheWindowGoes) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    // A folder where outline.dat should be: no rename can replace it.
    ASSERT_TRUE(QFile::remove(folder.settings() + "outline.dat"));
    // The directory has the settings file's name, so writing outline.dat has to fail.
    ASSERT_TRUE(QDir().mkdir(folder.settings() + "outline.dat"));
    // Answer 1 dismisses the message that reports the failure.
    ui::forms().CForms2->scriptedAnswer = 1;
    ASSERT_TRUE(run.form().close());
    // Told by the close itself, while the window was still there.
    const QString told = ui::forms().CForms2->lastMessage;
    EXPECT_TRUE(told.startsWith(QString::fromUtf8(msg::kSettingsNotSaved))) << told.toStdString();
    // The report names the file that could not be written.
    EXPECT_TRUE(told.contains("outline.dat")) << told.toStdString();
    run.finish();
}

}  // namespace
}  // namespace bq::test
