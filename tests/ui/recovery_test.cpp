// The recovery copy and the end of the program from outside. The process
// tests run this test program again as a child (RecoveryChild.Run), which
// runs the program the way `main` does, makes edits as a user would, and is
// then killed or signalled.
#include <sys/resource.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLockFile>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <thread>

#include "app/program.h"
#include "dialogs/ui/msgbox.h"
#include "files/docfile.h"
#include "files/notefile.h"
#include "files/recovery.h"
#include "files/ui/filecommands.h"
#include "files/ui/recovery.h"
#include "memoview/ui/editor.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"
#include "model/settingstream.h"
#include "outline/ui/treehandlers.h"
#include "platform/ui/endrequests.h"
#include "tests/ui/uifixture.h"

namespace bq::test {
namespace {

using namespace std::chrono_literals;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
std::string fs(const QString& path) { return QFile::encodeName(path).toStdString(); }

const char* const kTypedLine = "消えてはいけない行";

// Waits, handling events, until `done` or the time is up.
template <class Done>
bool waitFor(Done done, std::chrono::milliseconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Whether the note file at `path` has a memo holding `line` (UTF-8).
bool noteFileHasLine(const std::string& path, const char* line) {
    const FileReadResult r = readWholeFile(path);
    return r.ok && r.bytes.find(sj(line)) != std::string::npos;
}

// ------------------------------------------------------------- the child

void key(QWidget* w, int k, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// A new memo, and a line typed into the memo view, as the user makes them.
void editAsUser() {
    ui::TForm1& form = *ui::forms().Form1;
    form.runHandler(CommandId::adddownClick);
    QApplication::processEvents();
    form.trees().Edit2Exit();
    // The user clicks the new memo: an add keeps the selection, and an
    // empty tree had none.
    TreeView& tree = form.state().document.active().tree;
    if (!tree.Selected()) tree.Select(tree.GetFirstNode());
    TreeNode* memo = tree.Selected();
    ui::TForm2& view = *ui::forms().Form2;
    view.showEditor1();
    view.showMemo(memo);
    for (QChar c : u(kTypedLine)) key(view.Editor1, 0, QString(c));
}

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Runs only as a child of the tests below: BQ_CHILD_FOLDER is the program
// folder, BQ_CHILD_TASK what to do once the window is up.
TEST(RecoveryChild, Run) {
    const QString folder = qEnvironmentVariable("BQ_CHILD_FOLDER");
    const QString task = qEnvironmentVariable("BQ_CHILD_TASK");
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the child of the process tests only";
    ui::AppEnvironment env;
    env.programDir = folder;
    env.userName = QStringLiteral("tester");
    env.fallbackBase = folder + "fallback/";
    if (task == "copy" || task == "busy") env.recoveryIntervalMs = 100;
    if (task == "open") env.args = {qEnvironmentVariable("BQ_CHILD_FILE")};
    QTimer::singleShot(0, [task] {
        if (task == "open") {
            say("opened");
            return;
        }
        editAsUser();
        if (task == "copy" || task == "busy") {
            auto* recovery = ui::forms().Form1->findChild<ui::Recovery*>("Recovery");
            auto* poll = new QTimer(ui::forms().Form1);
            QObject::connect(poll, &QTimer::timeout, [recovery, poll, task] {
                // The info file is written last. On a loaded machine a copy
                // may be taken between the new memo and the typing; only the
                // copy that holds the typed line is the one to wait for.
                std::string info = recovery->documentPath();
                info.replace(info.size() - 4, 4, ".ini");
                if (!fileExists(info) || !noteFileHasLine(recovery->documentPath(), kTypedLine)) return;
                poll->stop();
                say("copied");
                if (task != "busy") return;
                // A long operation on the UI thread: nothing of the event
                // loop runs until the process ends.
                QTimer::singleShot(0, [] {
                    say("busy");
                    for (;;) std::this_thread::sleep_for(1s);
                });
            });
            poll->start(20);
        } else if (task == "fsize") {
            // A save over the file-size limit must fail as a save, not end
            // the program.
            ui::TForm1& form = *ui::forms().Form1;
            ui::forms().CForms2->scriptedAnswer = 1;
            TreeNode* memo = form.state().document.active().tree.Selected();
            for (int i = 0; i < 2000; ++i) memo->data()->FText.push_back(std::string(100, 'x'));
            auto* files = form.findChild<ui::FileCommands*>();
            files->dialogs.chooser = [](auto, auto, auto) {
                return qEnvironmentVariable("BQ_CHILD_FOLDER") + "big.bqn";
            };
            rlimit small{};
            ::getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 16384;
            ::setrlimit(RLIMIT_FSIZE, &small);
            form.runHandler(CommandId::SaveAsClick);
            if (ui::forms().CForms2->lastMessage.startsWith(u(msg::kNoteFileNotSaved))) say("reported");
            form.state().document.edittree = false;
            form.close();
        } else {
            say("edited");
        }
    });
    const int rc = ui::runProgram(*static_cast<QApplication*>(QCoreApplication::instance()), env);
    say(rc == 0 ? "ended" : "failed");
}

// ------------------------------------------------------------- the parent

class Child {
public:
    Child(const ProgramFolder& folder, const char* task, const QString& file = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BQ_CHILD_FOLDER", folder.path());
        env.insert("BQ_CHILD_TASK", QString::fromLatin1(task));
        env.insert("BQ_CHILD_FILE", file);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RecoveryChild.Run")});
    }
    ~Child() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Waits for the child to say `line`.
    bool says(const char* line) {
        return waitFor([&] {
                   output += process.readAllStandardOutput();
                   return output.contains(QByteArray(line) + '\n') || process.state() == QProcess::NotRunning;
               }) &&
               output.contains(QByteArray(line) + '\n');
    }
    bool finished() {
        const bool done = process.waitForFinished(60000);
        output += process.readAllStandardOutput();
        return done;
    }
    QProcess process;
    QByteArray output;
};

QString recoveryFolder(const ProgramFolder& folder) { return folder.settings() + "recovery/"; }

QStringList copiesIn(const ProgramFolder& folder) {
    return QDir(recoveryFolder(folder)).entryList({QStringLiteral("*.bqn")}, QDir::Files, QDir::Name);
}

TEST(RecoveryProcess, KilledRunOffersItsEditsAtTheNextStart) {
    ProgramFolder folder;
    {
        Child child(folder, "copy");
        ASSERT_TRUE(child.says("copied")) << child.output.toStdString();
        child.process.kill();  // SIGKILL: nothing of the program runs any more
        ASSERT_TRUE(child.finished());
        EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);
    }
    ASSERT_EQ(copiesIn(folder).size(), 1);
    const QString left = copiesIn(folder).first();

    ProgramRun run(folder);
    ui::forms().CForms2->scriptedAnswer = 1;  // Yes: restore
    run.show();
    EXPECT_TRUE(ui::forms().CForms2->lastMessage.startsWith(u(msg::kRecoveryOffer)));
    EXPECT_TRUE(ui::forms().CForms2->lastMessage.contains(u(msg::kRecoveryOfferUntitled)));
    const TreeNode* memo = run.state->document.note(0).tree.GetFirstNode();
    ASSERT_NE(memo, nullptr);
    ASSERT_EQ(memo->data()->FText.size(), 1u);
    EXPECT_EQ(memo->data()->FText[0], sj(kTypedLine));
    EXPECT_TRUE(run.state->document.edittree);
    // The restored changes are this run's copy now; the old one is gone.
    const QStringList now = copiesIn(folder);
    ASSERT_EQ(now.size(), 1);
    EXPECT_NE(now.first(), left);
    EXPECT_TRUE(noteFileHasLine(fs(recoveryFolder(folder) + now.first()), kTypedLine));

    // A clean close without saving: the user declined the changes.
    ui::forms().CForms2->scriptedAnswer = 7;
    ASSERT_TRUE(run.close());
    EXPECT_TRUE(copiesIn(folder).isEmpty());
}

// Each signal that asks a program to end: the settings are written and
// the unsaved edits kept in the recovery copy, never in a user's file.
TEST(RecoveryProcess, EndSignalsCloseWithoutQuestionsKeepingSettingsAndEdits) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        ProgramFolder folder;
        Child child(folder, "edit");
        ASSERT_TRUE(child.says("edited")) << child.output.toStdString();
        // Read at the start; only a write at the end brings it back.
        const std::string dat = fs(folder.settings() + "outline.dat");
        ASSERT_TRUE(QFile::remove(QString::fromStdString(dat)));
        ASSERT_EQ(::kill(static_cast<pid_t>(child.process.processId()), sig), 0);
        ASSERT_TRUE(child.finished());
        EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.process.exitCode(), 0);
        EXPECT_TRUE(child.output.contains("ended\n")) << child.output.toStdString();

        const FileReadResult written = readWholeFile(dat);
        ASSERT_TRUE(written.ok);
        TSetting s;
        EXPECT_TRUE(readSettingStream(written.bytes, s).clean());
        EXPECT_GT(s.windowWW, 0);  // the window's place, as a close stores it
        const QStringList copies = copiesIn(folder);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_TRUE(noteFileHasLine(fs(recoveryFolder(folder) + copies.first()), kTypedLine));
    }
}

// A request to end that comes while a long operation keeps the event loop
// from serving it: the program still ends within its deadline, the copy
// the last turn wrote stays, and the next start offers it.
TEST(RecoveryProcess, EndRequestDuringALongOperationIsServed) {
    ProgramFolder folder;
    {
        Child child(folder, "busy");
        ASSERT_TRUE(child.says("busy")) << child.output.toStdString();
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(static_cast<pid_t>(child.process.processId()), SIGTERM), 0);
        // The operation never ends by itself: only the request ends it.
        ASSERT_TRUE(child.finished());
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        std::printf("ended %lld ms after the request (deadline %lld ms)\n", static_cast<long long>(took.count()),
                    static_cast<long long>(platform::EndRequests::kDeadline.count()));
        EXPECT_FALSE(child.output.contains("ended\n"));              // not through the loop
        EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);  // by the request's signal
    }
    ASSERT_EQ(copiesIn(folder).size(), 1);
    ProgramRun run(folder);
    ui::forms().CForms2->scriptedAnswer = 1;
    run.show();
    EXPECT_TRUE(ui::forms().CForms2->lastMessage.startsWith(u(msg::kRecoveryOffer)));
    const TreeNode* memo = run.state->document.note(0).tree.GetFirstNode();
    ASSERT_NE(memo, nullptr);
    ASSERT_EQ(memo->data()->FText.size(), 1u);
    EXPECT_EQ(memo->data()->FText[0], sj(kTypedLine));
    run.state->document.edittree = false;
}

// Two copies of the program on one note file: the second is told, and
// once the first is killed the next start takes its lock over silently.
TEST(RecoveryProcess, SecondCopyIsToldAndTheLockOfAKilledCopyIsTakenOver) {
    ProgramFolder first, second;
    const QString file = second.path() + "共有.bqn";
    Document d;
    newMemo(d.note(0).tree.Add(nullptr, sj("memo")))->data()->FText.push_back(sj("共有の行"));
    ASSERT_TRUE(SaveTreeviewToFile(d, fs(file)).ok);
    Child child(first, "open", file);
    ASSERT_TRUE(child.says("opened")) << child.output.toStdString();
    {
        ProgramRun run(second, {file});
        ui::forms().CForms2->scriptedAnswer = 7;  // No: leave it to the other copy
        run.show();
        const QString asked = ui::forms().CForms2->lastMessage;
        EXPECT_TRUE(asked.startsWith(u(msg::kFileHeldByOtherCopy))) << asked.toStdString();
        EXPECT_TRUE(asked.contains(QString::number(child.process.processId()))) << asked.toStdString();
        EXPECT_TRUE(run.state->document.note(0).tree.empty());
        EXPECT_TRUE(run.state->Setting.lastfile.empty());
    }
    child.process.kill();  // SIGKILL: its lock file stays behind
    ASSERT_TRUE(child.finished());
    ASSERT_TRUE(fileExists(FileLock::lockPathFor(fs(file))));
    ProgramRun run(second, {file});
    ui::forms().CForms2->scriptedAnswer = 7;
    ui::forms().CForms2->lastMessage.clear();
    run.show();
    EXPECT_TRUE(ui::forms().CForms2->lastMessage.isEmpty()) << ui::forms().CForms2->lastMessage.toStdString();
    EXPECT_FALSE(run.state->document.note(0).tree.empty());
    const auto holder = FileLock::holderOf(fs(file));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->process, QCoreApplication::applicationPid());
    ASSERT_TRUE(run.close());
    // Closed: nobody holds it, and the file beside it is gone.
    EXPECT_FALSE(fileExists(FileLock::lockPathFor(fs(file))));
}

TEST(RecoveryProcess, SaveOverTheFileSizeLimitIsReportedNotFatal) {
    ProgramFolder folder;
    Child child(folder, "fsize");
    ASSERT_TRUE(child.finished());
    EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(child.output.contains("reported\n")) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("ended\n"));
}

// ------------------------------------------------------------- in one process

// A copy as a run that did not close leaves it, under `name`.
void leaveCopy(const ProgramFolder& folder, const QString& name, const char* line, const std::string& lastfile) {
    QDir().mkpath(recoveryFolder(folder));
    Document doc;
    doc.setTitle(0, sj("残り"));
    newMemo(doc.note(0).tree.Add(nullptr, sj("memo")))->data()->FText.push_back(sj(line));
    const std::string base = fs(recoveryFolder(folder) + name);
    ASSERT_TRUE(writeFileAtomic(base + ".bqn", BuildNoteFile(doc)).ok);
    recovery::Info info{lastfile, TFileTypes::fLayer, "2024/05/06 07:08:09", std::nullopt};
    ASSERT_TRUE(writeFileAtomic(base + ".ini", recovery::infoText(info)).ok);
}

class RecoveryUi : public ::testing::Test {
protected:
    ui::TCForms2& box() { return *ui::forms().CForms2; }
    ProgramFolder folder;
};

QStringList putAside(const ProgramFolder& folder) {
    return QDir(recoveryFolder(folder)).entryList({QStringLiteral("declined-*.bqn")}, QDir::Files, QDir::Name);
}

TEST_F(RecoveryUi, AnswerRestoresOrPutsTheCopyAside) {
    const std::string original = fs(folder.path() + "元の文書.txt");
    struct Case {
        int answer;
        bool restored;
        const char* line;
    };
    // Declined twice: each copy put aside keeps a name of its own.
    for (const Case c : {Case{1, true, "復元する行"}, Case{7, false, "一つ目"}, Case{7, false, "二つ目"}}) {
        SCOPED_TRACE(c.line);
        leaveCopy(folder, "111-1-0", c.line, original);
        ProgramRun run(folder);
        box().scriptedAnswer = c.answer;
        run.show();
        EXPECT_TRUE(box().lastMessage.contains(QFile::decodeName(QByteArray::fromStdString(original))));
        EXPECT_TRUE(box().lastMessage.contains(QStringLiteral("2024/05/06 07:08:09")));
        const MainState& st = *run.state;
        const TreeNode* memo = st.document.note(0).tree.GetFirstNode();
        EXPECT_EQ(memo != nullptr, c.restored);
        EXPECT_EQ(st.document.edittree, c.restored);
        if (c.restored) {
            ASSERT_NE(memo, nullptr);
            ASSERT_EQ(memo->data()->FText.size(), 1u);
            EXPECT_EQ(memo->data()->FText[0], sj(c.line));
            EXPECT_EQ(st.document.note(0).title, sj("残り"));
            // Saving goes to the document's own file, in its own format.
            EXPECT_EQ(st.Setting.lastfile, original);
            EXPECT_EQ(st.Setting.lasttype, TFileTypes::fLayer);
            EXPECT_TRUE(run.form().windowTitle().contains(QStringLiteral("元の文書.txt")));
        } else {
            // The question named the place, and the copy is there.
            const QStringList aside = putAside(folder);
            ASSERT_FALSE(aside.isEmpty());
            bool named = false;
            for (const QString& name : aside)
                if (box().lastMessage.contains(recoveryFolder(folder) + name)) {
                    named = true;
                    EXPECT_TRUE(noteFileHasLine(fs(recoveryFolder(folder) + name), c.line));
                }
            EXPECT_TRUE(named) << box().lastMessage.toStdString();
        }
        EXPECT_FALSE(QFile::exists(recoveryFolder(folder) + "111-1-0.ini"));
        run.state->document.edittree = false;
    }
    const QStringList aside = putAside(folder);
    ASSERT_EQ(aside.size(), 2);
    EXPECT_TRUE(noteFileHasLine(fs(recoveryFolder(folder) + aside[0]), "一つ目") ||
                noteFileHasLine(fs(recoveryFolder(folder) + aside[1]), "一つ目"));
    EXPECT_TRUE(noteFileHasLine(fs(recoveryFolder(folder) + aside[0]), "二つ目") ||
                noteFileHasLine(fs(recoveryFolder(folder) + aside[1]), "二つ目"));
    // Asked once: a declined copy is not offered again.
    ProgramRun again(folder);
    box().scriptedAnswer = 1;
    box().lastMessage.clear();
    again.show();
    EXPECT_TRUE(box().lastMessage.isEmpty());
}

// Whatever the program can open it can restore: a copy larger than the
// whole-file limit (lowered here, so that the copy stays small) comes back.
TEST_F(RecoveryUi, CopyLargerThanTheWholeFileLimitRestores) {
    QDir().mkpath(recoveryFolder(folder));
    Document doc;
    TreeNode* memo = newMemo(doc.note(0).tree.Add(nullptr, sj("大きなメモ")));
    for (int i = 0; i < 2000; ++i) memo->data()->FText.push_back(sj("復元する長い文書の行") + std::to_string(i));
    const std::string bytes = BuildNoteFile(doc);
    const std::string base = fs(recoveryFolder(folder) + "444-4-0");
    ASSERT_TRUE(writeFileAtomic(base + ".bqn", bytes).ok);
    ASSERT_TRUE(
        writeFileAtomic(base + ".ini", recovery::infoText({"", TFileTypes::fBqn, "2024/05/06 07:08:09", std::nullopt}))
            .ok);

    struct Limit {
        explicit Limit(std::uint64_t bytes) { setWholeFileLimitForTesting(bytes); }
        ~Limit() { setWholeFileLimitForTesting(0); }
    } limit(bytes.size() / 4);
    ProgramRun run(folder);
    box().scriptedAnswer = 1;
    run.show();
    EXPECT_TRUE(box().lastMessage.startsWith(u(msg::kRecoveryOffer))) << box().lastMessage.toStdString();
    const TreeNode* back = run.state->document.note(0).tree.GetFirstNode();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data()->FText.size(), 2000u);
    EXPECT_TRUE(run.state->document.edittree);
    EXPECT_TRUE(putAside(folder).isEmpty());
    run.state->document.edittree = false;
}

TEST_F(RecoveryUi, CopyThatDoesNotReadKeepsTheDocumentOpenedAtTheStart) {
    Document opened;
    newMemo(opened.note(0).tree.Add(nullptr, sj("memo")))->data()->FText.push_back(sj("開いた文書"));
    const QString file = folder.path() + "opened.bqn";
    ASSERT_TRUE(writeFileAtomic(fs(file), BuildNoteFile(opened)).ok);
    leaveCopy(folder, "333-3-0", "壊れた", "");
    ASSERT_TRUE(writeFileAtomic(fs(recoveryFolder(folder) + "333-3-0.bqn"), "not a note file\r\n").ok);

    ProgramRun run(folder, {file});
    box().scriptedAnswer = 1;  // Yes, restore
    run.show();
    EXPECT_EQ(box().lastMessage, u(msg::kNotBqnFormat));
    const TreeNode* memo = run.state->document.note(0).tree.GetFirstNode();
    ASSERT_NE(memo, nullptr);
    ASSERT_EQ(memo->data()->FText.size(), 1u);
    EXPECT_EQ(memo->data()->FText[0], sj("開いた文書"));
    EXPECT_FALSE(run.state->document.edittree);
    EXPECT_EQ(run.state->Setting.lastfile, fs(file));
    EXPECT_EQ(putAside(folder).size(), 1);
    EXPECT_FALSE(QFile::exists(recoveryFolder(folder) + "333-3-0.ini"));
}

TEST_F(RecoveryUi, CopyOfARunningProgramIsNotOffered) {
    leaveCopy(folder, "222-2-0", "動いている", "");
    QLockFile held(recoveryFolder(folder) + "222-2-0.lock");
    ASSERT_TRUE(held.tryLock(0));
    ProgramRun run(folder);
    box().scriptedAnswer = 1;
    run.show();
    EXPECT_TRUE(box().lastMessage.isEmpty());
    EXPECT_TRUE(run.state->document.note(0).tree.empty());
    EXPECT_TRUE(QFile::exists(recoveryFolder(folder) + "222-2-0.bqn"));
}

TEST_F(RecoveryUi, CopyFollowsUnsavedChangesAndGoesWhenSaved) {
    ProgramRun run(folder);
    run.show();
    auto* recovery = run.form().findChild<ui::Recovery*>("Recovery");
    ASSERT_NE(recovery, nullptr);
    recovery->setInterval(50ms);
    const std::string copy = recovery->documentPath();

    editAsUser();
    ASSERT_TRUE(waitFor([&] { return noteFileHasLine(copy, kTypedLine); }));
    // A later change reaches the copy at the next turn.
    run.state->document.active().tree.Selected()->data()->FText.push_back(sj("二行目"));
    ASSERT_TRUE(waitFor([&] { return noteFileHasLine(copy, "二行目"); }));

    // Saved: the copy is not needed any more.
    run.form().findChild<ui::FileCommands*>()->dialogs.chooser = [&](auto, auto, auto) {
        return folder.path() + "saved.bqn";
    };
    run.form().runHandler(CommandId::SaveAsClick);
    ASSERT_FALSE(run.state->document.edittree);
    EXPECT_TRUE(waitFor([&] { return !fileExists(copy); }));
    EXPECT_TRUE(copiesIn(folder).isEmpty());
}

// The desktop session's end: everything is written at once, and the close
// that follows asks nothing and keeps the copy.
TEST_F(RecoveryUi, SessionEndWritesAtOnceAndClosesWithoutAQuestion) {
    ProgramRun run(folder);
    run.show();
    editAsUser();
    const std::string dat = fs(folder.settings() + "outline.dat");
    ASSERT_TRUE(QFile::remove(QString::fromStdString(dat)));
    box().scriptedAnswer = 2;  // a question would refuse the close
    box().lastMessage.clear();
    run.form().commitSession();
    EXPECT_TRUE(fileExists(dat));
    const std::string copy = run.form().findChild<ui::Recovery*>("Recovery")->documentPath();
    EXPECT_TRUE(noteFileHasLine(copy, kTypedLine));
    ASSERT_TRUE(run.form().close());
    EXPECT_TRUE(box().lastMessage.isEmpty());
    run.finish();
    EXPECT_TRUE(noteFileHasLine(copy, kTypedLine));
}

}  // namespace
}  // namespace bq::test
