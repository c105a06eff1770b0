// The file commands driven through their menu items, with the file dialogs
// answered by the dialogs' replacement and questions by the message box's.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <functional>

#include "dialogs/ui/msgbox.h"
#include "files/notefile.h"
#include "files/ui/filecommands.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"
#include "tests/core/filesizelimit.h"
#include "tests/ui/uifixture.h"
#include "window/ui/labelg.h"
#include "window/ui/tabstrip.h"

namespace bq::test {
namespace {

using ui::FileCommands;
using ui::FileDialogs;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

std::string fs(const QString& path) { return QFile::encodeName(path).toStdString(); }

void addMemo(Note& note, const char* caption, std::vector<std::string> lines = {}) {
    TreeNode* n = newMemo(note.tree.Add(nullptr, sj(caption)));
    n->data()->FText = std::move(lines);
}

std::string crlfLines(std::initializer_list<std::string_view> lines) {
    std::string s;
    for (std::string_view l : lines) (s += l) += "\r\n";
    return s;
}

std::vector<std::string> captions(const TreeView& tv) {
    std::vector<std::string> out;
    for (TreeNode* n = tv.GetFirstNode(); n; n = n->getNext()) out.push_back(cp932::toUtf8(n->text()));
    return out;
}

void writeNoteFile(const QString& path, const char* caption) {
    Document d;
    d.setTitle(0, sj("起動"));
    addMemo(d.note(0), caption);
    ASSERT_TRUE(SaveTreeviewToFile(d, fs(path)).ok);
}

// One shown program with the dialogs and the message box scripted.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        run->show();
        box().scriptedAnswer = 1;
        commands = run->form().findChild<FileCommands*>();
        ASSERT_TRUE(commands);
        commands->dialogs.chooser = [this](FileDialogs::Kind kind, const QString& filter, const QString& initial) {
            asked.push_back({kind, filter, initial});
            return answers.empty() ? QString() : answers.takeFirst();
        };
    }
    void TearDown() override {
        st().document.edittree = false;  // no question at the end of the run
        run.reset();
    }

    ui::TCForms2& box() { return *ui::forms().CForms2; }
    MainState& st() { return *run->state; }
    Document& doc() { return run->state->document; }
    // The save command leaves the disk's part to a worker: a command here
    // returns once that is done too, as a user waiting for it would see.
    void command(ItemId item) {
        run->form().action(item)->trigger();
        commands->finishWriting();
    }
    // An item a table of cases names.
    void command(const char* name) {
        ui::itemNamed(run->form(), name)->trigger();
        commands->finishWriting();
    }
    QString file(const QString& name) const { return folder.path() + name; }
    QString caption() const { return run->form().windowTitle(); }

    struct Asked {
        FileDialogs::Kind kind;
        QString filter;
        QString initial;
    };

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    FileCommands* commands = nullptr;
    QStringList answers;  // what the dialogs return, in turn
    std::vector<Asked> asked;
};

TEST_F(FileCommandsTest, SaveAsThenNewThenOpenBringsTheDocumentBack) {
    doc().setTitle(0, sj("仕事"));
    addMemo(doc().note(0), "A", {"a"});
    addMemo(doc().note(0), "B");
    st().document.edittree = true;

    answers << file("ノート");  // typed without extension
    command(ItemId::Save);      // no file yet: Save As
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, FileDialogs::Kind::Save);
    EXPECT_EQ(asked[0].filter, u("BranchQuillテキスト(*.bqn)|*.bqn"));
    EXPECT_TRUE(asked[0].initial.isEmpty());
    const QString saved = file("ノート.bqn");
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(st().Setting.lastfile, fs(saved));
    EXPECT_EQ(st().Setting.lasttype, TFileTypes::fBqn);
    EXPECT_FALSE(st().document.edittree);
    EXPECT_EQ(caption(), u("　BranchQuill - ノート.bqn / 仕事"));
    EXPECT_EQ(run->form().frame().Label1->text(), caption());

    command(ItemId::NewFile);
    EXPECT_EQ(doc().totalMemoCount(), 0);
    EXPECT_TRUE(st().Setting.lastfile.empty());
    EXPECT_EQ(caption(), u("　BranchQuill - BlankNote / NoTitle"));

    answers << file("ノート");  // the open dialog completes the name too
    command(ItemId::Load);
    EXPECT_EQ(asked.back().kind, FileDialogs::Kind::Open);
    EXPECT_EQ(asked.back().filter, u("BranchQuillテキスト(*.bqn)|*.bqn"));
    EXPECT_EQ(captions(doc().note(0).tree), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(doc().note(0).tree.item(0)->data()->FText, std::vector<std::string>{"a"});
    EXPECT_EQ(caption(), u("　BranchQuill - ノート.bqn / 仕事"));
    EXPECT_FALSE(st().document.edittree);

    // Each dialog starts from its own last name.
    command(ItemId::SaveAs);
    EXPECT_EQ(asked.back().kind, FileDialogs::Kind::Save);
    EXPECT_EQ(asked.back().initial, saved);
    command(ItemId::Load);
    EXPECT_EQ(asked.back().initial, saved);
    EXPECT_EQ(captions(doc().note(0).tree), (std::vector<std::string>{"A", "B"}));  // cancelled: unchanged
}

// Open and New start the tab strip at the first tab again, even where the
// file's current note lies further along.
TEST_F(FileCommandsTest, OpenAndNewBringTheTabStripBackToTheFirstTab) {
    st().Setting.treeselect = true;  // the file's current note comes back current
    addMemo(doc().note(0), "first");
    for (int i = 1; i < 12; ++i) {
        doc().addNote("N" + std::to_string(i), st().tabcount);
        addMemo(doc().note(i), "memo");
    }
    doc().setActive(11);
    answers << file("many.bqn");
    command(ItemId::SaveAs);
    ui::TNoteTabStrip& strip = run->form().tabStrip();
    ASSERT_GT(strip.tabshift, 0);

    answers << file("many.bqn");
    command(ItemId::Load);
    ASSERT_EQ(doc().noteCount(), 12);
    EXPECT_EQ(doc().activeIndex(), 11);
    EXPECT_EQ(strip.tabshift, 0);

    strip.tabshift = 5;
    command(ItemId::NewFile);
    EXPECT_EQ(strip.tabshift, 0);
}

// New documents take the encoding the settings name; a UTF-8 document is
// saved and opened as one, and the setting is kept for the next run.
TEST_F(FileCommandsTest, NewDocumentsTakeTheEncodingOfTheSettingAndFilesTheirOwn) {
    EXPECT_EQ(doc().encoding(), TextEncoding::Cp932);
    st().Setting.newencoding = TextEncoding::Utf8;
    command("NewFile");
    EXPECT_EQ(doc().encoding(), TextEncoding::Utf8);
    EXPECT_EQ(doc().note(0).tree.encoding, TextEncoding::Utf8);
    addMemo(doc().note(0), "first");
    doc().note(0).tree.item(0)->setText("😀");
    answers << file("u.bqn");
    command("SaveAs");
    EXPECT_TRUE(readWholeFile(fs(file("u.bqn"))).bytes.starts_with("BranchQuill data\r\nv0.12 UTF-8\r\n"));

    // A Shift_JIS file opened makes the document Shift_JIS, whatever new
    // documents are.
    writeFileAtomic(fs(file("s.bqn")), "BranchQuill data\r\nv0.12\r\n0\r\n\r\n");
    answers << file("s.bqn");
    command("Load");
    EXPECT_EQ(doc().encoding(), TextEncoding::Cp932);
    answers << file("u.bqn");
    command("Load");
    EXPECT_EQ(doc().encoding(), TextEncoding::Utf8);
    EXPECT_EQ(std::string(doc().note(0).tree.item(0)->text()), "😀");

    st().document.edittree = false;
    run.reset();  // the end of the run writes the settings
    EXPECT_EQ(readWholeFile((folder.settings() + "document.ini").toStdString()).bytes,
              "[document]\r\nencoding=UTF-8\r\n");
    run = std::make_unique<ProgramRun>(folder);
    run->show();
    EXPECT_EQ(st().Setting.newencoding, TextEncoding::Utf8);
}

TEST_F(FileCommandsTest, SaveWritesToTheFileAndFallsBackToSaveAsWhenItIsGone) {
    addMemo(doc().note(0), "A");
    answers << file("one.bqn");
    command(ItemId::SaveAs);
    ASSERT_EQ(asked.size(), 1u);

    doc().note(0).tree.item(0)->setText("changed");
    st().document.edittree = true;
    command(ItemId::Save);
    EXPECT_EQ(asked.size(), 1u);  // no dialog
    EXPECT_FALSE(st().document.edittree);
    EXPECT_NE(readWholeFile(fs(file("one.bqn"))).bytes.find("changed"), std::string::npos);

    QFile::remove(file("one.bqn"));
    st().document.edittree = true;
    answers << file("two.bqn");
    command(ItemId::Save);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(QFile::exists(file("two.bqn")));
    EXPECT_EQ(caption(), u("　BranchQuill - two.bqn / NoTitle"));
}

// A name CP932 cannot hold is kept as the file system's own: the next Save
// writes that very file, not one whose name lost a character on the way.
TEST_F(FileCommandsTest, SaveAsToANameOutsideCp932SavesInPlaceNextTime) {
    const QString cafe = file(QString::fromUtf8("caf\u00e9.bqn"));
    const QString decoy = file("caf?.bqn");
    QFile d(decoy);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write("someone else's");
    d.close();

    addMemo(doc().note(0), "A");
    answers << cafe;
    command(ItemId::SaveAs);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(st().Setting.lastfile, QFile::encodeName(cafe).toStdString());
    EXPECT_EQ(caption(), QString::fromUtf8("\u3000BranchQuill - caf\u00e9.bqn / NoTitle"));

    doc().note(0).tree.item(0)->setText("changed");
    st().document.edittree = true;
    command(ItemId::Save);
    EXPECT_EQ(asked.size(), 1u);  // no dialog: saved in place
    EXPECT_FALSE(st().document.edittree);
    EXPECT_NE(readWholeFile(fs(cafe)).bytes.find("changed"), std::string::npos);
    EXPECT_EQ(readWholeFile(fs(decoy)).bytes, "someone else's");
}

TEST_F(FileCommandsTest, LayeredFileIsSavedAsLayeredTextUntilSaveAs) {
    addMemo(doc().note(0), "A");
    const QString layered = file("outline.txt");
    QFile f(layered);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(".A\r\n");
    f.close();
    st().Setting.lastfile = fs(layered);
    st().Setting.lasttype = TFileTypes::fLayer;
    int layeredWrites = 0;
    run->form().hooks().layexpoSave = [&] {
        ++layeredWrites;
        st().document.edittree = false;
    };
    st().document.edittree = true;
    command(ItemId::Save);
    EXPECT_EQ(layeredWrites, 1);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(readWholeFile(fs(layered)).bytes, ".A\r\n");  // no note file written over it

    answers << file("now.bqn");
    command(ItemId::SaveAs);
    EXPECT_EQ(st().Setting.lasttype, TFileTypes::fBqn);
    st().document.edittree = true;
    command(ItemId::Save);
    EXPECT_EQ(layeredWrites, 1);
    EXPECT_FALSE(st().document.edittree);
    EXPECT_EQ(readWholeFile(fs(file("now.bqn"))).bytes.rfind("BranchQuill data", 0), 0u);
}

// Save As and the layered-text export replace an existing file only when
// the user says so, except the document's own file, which Save writes
// anyway; No brings the dialog back. A name typed without extension gets
// the dialog's own: ".txt" in the export, which once put layered text into
// the note file "work2.bqn".
TEST_F(FileCommandsTest, SaveDialogsAskBeforeReplacingAnotherFile) {
    const QString question = u(msg::kReplaceExistingFile);
    const struct {
        const char* what;
        const char* item;
        const char* document;  // the document's file, as a note file unless it ends in ".txt"
        const char* typed;
        int answer;  // to the question, when it comes
        bool asks;
        const char* written;  // the file that gets the document, nullptr: none
    } cases[] = {
        {"Save As, a new name", "SaveAs", "doc.bqn", "new", 1, false, "new.bqn"},
        {"Save As over another file, Yes", "SaveAs", "doc.bqn", "other", 1, true, "other.bqn"},
        {"Save As over another file, No", "SaveAs", "doc.bqn", "other.bqn", 7, true, nullptr},
        {"Save As over its own file", "SaveAs", "doc.bqn", "doc", 7, false, "doc.bqn"},
        {"Save As over its own file through a link", "SaveAs", "doc.bqn", "alias.bqn", 7, false, "doc.bqn"},
        {"Save As of a document without file", "SaveAs", nullptr, "other", 7, true, nullptr},
        {"export beside a note file of the typed name", "layexpo", "doc.bqn", "work2", 7, false, "work2.txt"},
        {"export over another file, Yes", "layexpo", "doc.bqn", "other.txt", 1, true, "other.txt"},
        {"export over another file, No", "layexpo", "doc.bqn", "other.txt", 7, true, nullptr},
        {"export over the document's note file", "layexpo", "doc.bqn", "doc.bqn", 7, true, nullptr},
        {"export over a layered document's own file", "layexpo", "doc.txt", "doc", 7, false, "doc.txt"},
    };
    addMemo(doc().note(0), "A", {"a"});
    const std::string old = "old content\r\n";
    for (const auto& c : cases) {
        for (const char* name : {"doc.bqn", "doc.txt", "other.bqn", "other.txt", "work2.bqn"})
            ASSERT_TRUE(writeFileAtomic(fs(file(name)), old).ok);
        for (const char* name : {"new.bqn", "work2.txt", "alias.bqn"}) QFile::remove(file(name));
        ASSERT_TRUE(QFile::link(file("doc.bqn"), file("alias.bqn")));
        st().Setting.lastfile = c.document ? fs(file(c.document)) : std::string();
        st().Setting.lasttype =
            c.document && QString::fromLatin1(c.document).endsWith(".txt") ? TFileTypes::fLayer : TFileTypes::fBqn;
        // The document was read as its file stands now: the old content
        // written above is no change by another program.
        commands->adoptDocumentFile(st().Setting.lastfile, std::nullopt);
        box().scriptedAnswer = c.answer;
        box().lastMessage.clear();
        asked.clear();
        answers = {file(c.typed)};  // No shows the dialog again, which is then cancelled

        command(c.item);
        EXPECT_EQ(box().lastMessage.startsWith(question), c.asks) << c.what;
        if (c.asks) {
            EXPECT_EQ(box().lastType, 1) << c.what;
            EXPECT_TRUE(box().lastMessage.contains(QFileInfo(file(c.typed)).fileName())) << c.what;
        }
        EXPECT_EQ(asked.size(), c.asks && c.answer != 1 ? 2u : 1u) << c.what;
        for (const char* name : {"doc.bqn", "doc.txt", "other.bqn", "other.txt", "work2.bqn", "new.bqn", "work2.txt"}) {
            const bool written = c.written && std::string_view(name) == c.written;
            const FileReadResult r = readWholeFile(fs(file(name)));
            if (written) {
                EXPECT_NE(r.bytes, old) << c.what << ": " << name;
            } else if (r.ok) {
                EXPECT_EQ(r.bytes, old) << c.what << ": " << name;
            }
        }
    }
    // The first save dialog a new window shows gets the same ".bqn" as ever.
    EXPECT_EQ(FileDialogs::defaultExtension(u(ui::kBqnFilter)), "bqn");
}

// Save As starts beside the document's file, under its name; the export
// there too, under the name with ".txt". A document without file starts
// where the last save dialog left, never with a name of the other kind.
TEST_F(FileCommandsTest, SaveDialogsStartBesideTheDocument) {
    addMemo(doc().note(0), "A");
    const QString sub = file("sub/");
    ASSERT_TRUE(QDir().mkpath(sub));
    st().Setting.lastfile = fs(sub + "メモ.bqn");
    command(ItemId::SaveAs);
    command(ItemId::layexpo);
    st().Setting.lastfile = fs(sub + "layered.txt");
    st().Setting.lasttype = TFileTypes::fLayer;
    command(ItemId::SaveAs);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].initial, sub + u("メモ.bqn"));
    EXPECT_EQ(asked[1].initial, sub + u("メモ.txt"));
    EXPECT_EQ(asked[2].initial, sub + u("layered.bqn"));

    st().Setting.lastfile.clear();
    st().Setting.lasttype = TFileTypes::fBqn;
    answers << file("saved");
    command(ItemId::SaveAs);
    ASSERT_TRUE(QFile::exists(file("saved.bqn")));
    st().Setting.lastfile.clear();  // as after New
    command(ItemId::layexpo);
    EXPECT_EQ(asked.back().initial, file("saved.txt"));
}

TEST_F(FileCommandsTest, EmptyDocumentIsNotSavedButMemosInALaterNoteAre) {
    doc().addNote("second", st().tabcount);
    for (const char* item : {"Save", "SaveAs"}) {
        box().lastMessage.clear();
        command(item);
        EXPECT_EQ(box().lastMessage, u(msg::kEmptyNoteCannotBeSaved)) << item;
        EXPECT_EQ(box().lastType, 2);
    }
    EXPECT_TRUE(asked.empty());

    addMemo(doc().note(1), "only here");
    answers << file("later.bqn");
    command(ItemId::Save);
    EXPECT_TRUE(QFile::exists(file("later.bqn")));
}

TEST_F(FileCommandsTest, UnsavedChangesQuestionDecidesWhetherNewGoesOn) {
    const QString kept = file("kept.bqn");
    struct Case {
        int answer;
        bool documentKept;
        bool fileHasEdit;
    };
    for (const Case c : {Case{2, true, false}, Case{7, false, false}, Case{1, false, true}}) {
        writeNoteFile(kept, "original");
        doc().resetToOneNote();
        addMemo(doc().note(0), "edited");
        st().Setting.lastfile = fs(kept);
        st().Setting.lasttype = TFileTypes::fBqn;
        st().document.edittree = true;
        box().scriptedAnswer = c.answer;
        box().lastMessage.clear();
        command(ItemId::NewFile);
        EXPECT_EQ(box().lastMessage, u(msg::kSaveChanges)) << c.answer;
        EXPECT_EQ(box().lastType, 3);
        EXPECT_EQ(doc().totalMemoCount() == 1, c.documentKept) << c.answer;
        EXPECT_EQ(st().document.edittree, c.documentKept) << c.answer;
        const std::string onDisk = readWholeFile(fs(kept)).bytes;
        EXPECT_EQ(onDisk.find("edited") != std::string::npos, c.fileHasEdit) << c.answer;
    }
    EXPECT_TRUE(asked.empty());
}

TEST_F(FileCommandsTest, CommandStopsWhenTheSaveItAskedForFailed) {
    addMemo(doc().note(0), "precious");
    st().document.edittree = true;
    QDir().mkpath(file("folder.bqn"));
    answers << file("folder.bqn");  // the save dialog picks a folder: the write fails
    box().scriptedAnswer = 1;
    command(ItemId::NewFile);
    EXPECT_EQ(captions(doc().note(0).tree), std::vector<std::string>{"precious"});
    EXPECT_TRUE(st().document.edittree);
    EXPECT_TRUE(box().lastMessage.startsWith(u(msg::kNoteFileNotSaved))) << box().lastMessage.toStdString();

    // Cancelling the save dialog inside the question goes on without saving.
    st().document.edittree = true;
    command(ItemId::CloseFile);
    EXPECT_EQ(doc().totalMemoCount(), 0);
}

// The save command takes the document's bytes and leaves the disk to a
// worker: what is changed meanwhile stays unsaved, a second save waits for
// the first, and the outcome arrives through the event loop.
TEST_F(FileCommandsTest, SaveOnAWorkerKeepsWhatChangedMeanwhile) {
    addMemo(doc().note(0), "A");
    answers << file("doc.bqn");
    command(ItemId::SaveAs);
    ASSERT_FALSE(st().document.edittree);
    const std::string path = fs(file("doc.bqn"));
    auto onDisk = [&](const char* text) { return readWholeFile(path).bytes.find(text) != std::string::npos; };
    auto edit = [&](const char* text) {
        doc().note(0).tree.item(0)->setText(text);
        st().document.edittree = true;
    };

    edit("first");
    run->form().action(ItemId::Save)->trigger();
    ASSERT_TRUE(commands->writing());
    edit("second");  // typed while the file is written
    commands->finishWriting();
    EXPECT_TRUE(onDisk("first"));
    EXPECT_TRUE(st().document.edittree);

    // A save while one is written: the first ends, reports and all, before
    // the second takes its bytes.
    run->form().action(ItemId::Save)->trigger();
    edit("third");
    run->form().action(ItemId::Save)->trigger();
    EXPECT_TRUE(onDisk("second"));
    ASSERT_TRUE(commands->writing());
    for (int i = 0; i < 5000 && commands->writing(); ++i) {
        QThread::msleep(1);
        QApplication::processEvents();
    }
    EXPECT_FALSE(commands->writing());
    EXPECT_TRUE(onDisk("third"));
    EXPECT_FALSE(st().document.edittree);
    EXPECT_TRUE(asked.size() == 1u && box().lastMessage.isEmpty()) << box().lastMessage.toStdString();
}

TEST_F(FileCommandsTest, ClosingDuringASaveWaitsForItAndAsksNothing) {
    addMemo(doc().note(0), "A");
    answers << file("doc.bqn");
    command(ItemId::SaveAs);
    doc().note(0).tree.item(0)->setText("last words");
    st().document.edittree = true;
    run->form().action(ItemId::Save)->trigger();
    ASSERT_TRUE(commands->writing());
    box().lastMessage.clear();
    ASSERT_TRUE(run->form().close());
    EXPECT_FALSE(commands->writing());
    EXPECT_TRUE(box().lastMessage.isEmpty()) << box().lastMessage.toStdString();
    run->finish();
    EXPECT_NE(readWholeFile(fs(file("doc.bqn"))).bytes.find("last words"), std::string::npos);
}

// The disk fills while the worker writes: the message says so, the old file
// stays whole and the document stays modified, nothing of it lost.
TEST_F(FileCommandsTest, WriteFailingOnTheWorkerKeepsTheDocumentModified) {
    addMemo(doc().note(0), "A");
    answers << file("doc.bqn");
    command(ItemId::SaveAs);
    const std::string path = fs(file("doc.bqn"));
    const std::string before = readWholeFile(path).bytes;
    doc().note(0).tree.item(0)->setText(std::string(8192, 'x'));
    st().document.edittree = true;
    {
        FileSizeLimit full(4096);
        ASSERT_TRUE(full.active());
        run->form().action(ItemId::Save)->trigger();
        commands->finishWriting();
    }
    EXPECT_TRUE(box().lastMessage.startsWith(u(msg::kNoteFileNotSaved))) << box().lastMessage.toStdString();
    EXPECT_TRUE(st().document.edittree);
    EXPECT_EQ(readWholeFile(path).bytes, before);
    EXPECT_EQ(captions(doc().note(0).tree), std::vector<std::string>{std::string(8192, 'x')});
    // Nothing changed since: the next save writes it.
    run->form().action(ItemId::Save)->trigger();
    commands->finishWriting();
    EXPECT_FALSE(st().document.edittree);
    EXPECT_NE(readWholeFile(path).bytes.find(std::string(8192, 'x')), std::string::npos);
}

// A file the reader refuses changes nothing: the document, its file, its
// modified state and the caption all stay, so a later Save writes the open
// document where it belongs.
TEST_F(FileCommandsTest, RefusedFileChangesNothing) {
    addMemo(doc().note(0), "A");
    answers << file("good.bqn");
    command(ItemId::SaveAs);
    doc().addNote("x", st().tabcount);
    addMemo(doc().note(1), "typed since");
    doc().setActive(1);
    st().document.edittree = true;
    box().scriptedAnswer = 7;  // the changes are not saved before the Open
    const QString before = caption();

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"layered.bqn", ".layered\r\ntext\r\n", msg::kNotBqnFormat},
        {"old.bqn", "BranchQuill data\r\nv0.11\r\n0\r\n\r\n", msg::kBqnTooOld},
        {"cut.bqn", "BranchQuill data\r\n", msg::kBqnNoVersion},
    };
    for (const Case& c : cases) {
        QFile bad(file(c.name));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(c.bytes);
        bad.close();
        answers << file(c.name);
        command(ItemId::Load);
        EXPECT_EQ(box().lastMessage, u(c.message)) << c.name;
        EXPECT_EQ(box().lastType, 2);
        ASSERT_EQ(doc().noteCount(), 2) << c.name;
        EXPECT_EQ(doc().activeIndex(), 1);
        EXPECT_EQ(captions(doc().note(0).tree), std::vector<std::string>{"A"});
        EXPECT_EQ(captions(doc().note(1).tree), std::vector<std::string>{"typed since"});
        EXPECT_EQ(caption(), before);
        EXPECT_EQ(st().Setting.lastfile, fs(file("good.bqn")));
        EXPECT_TRUE(st().document.edittree);
    }
    command(ItemId::Save);
    EXPECT_NE(readWholeFile(fs(file("good.bqn"))).bytes.find("typed since"), std::string::npos);

    // A name that does not exist changes nothing either.
    answers << file("missing.bqn");
    command(ItemId::Load);
    EXPECT_EQ(doc().totalMemoCount(), 2);
}

// Every command that starts the document afresh, run while a later note is
// current and one of its memos is shown: the memo view's text belongs to a
// memo of a note about to go, and must never be written into it once it is.
TEST_F(FileCommandsTest, ResetsFromALaterNoteWithAShownMemo) {
    {
        Document d;
        int numbers = 0;
        addMemo(d.note(0), "kept");
        for (int i = 1; i < 8; ++i) addMemo(d.addNote("N" + std::to_string(i), numbers), "m");
        ASSERT_TRUE(SaveTreeviewToFile(d, fs(file("eight.bqn"))).ok);
    }
    QFile bad(file("bad.bqn"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(".layered\r\ntext\r\n");
    bad.close();

    struct Case {
        const char* item;
        QString chosen;  // what the open dialog answers
        int notes;       // notes before the command
        int active;      // the note shown
        int notesAfter;
    } cases[] = {
        {"NewFile", {}, 2, 1, 1},
        {"CloseFile", {}, 2, 1, 1},
        {"Load", file("eight.bqn"), 2, 1, 8},
        {"Load", file("eight.bqn"), 8, 5, 8},
        {"Load", file("bad.bqn"), 3, 2, 3},  // refused: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " from note " + std::to_string(c.active));
        command(ItemId::NewFile);
        for (int i = 1; i < c.notes; ++i) addMemo(doc().addNote("N", st().tabcount), "memo");
        doc().setActive(c.active);
        TreeView& tree = doc().note(c.active).tree;
        tree.Select(tree.item(0));
        ui::TForm2* view = run->form().memoView();
        // Also right after an Open: the first selection shows its memo.
        ASSERT_EQ(st().SelectNodes, tree.item(0));
        view->Editor1->setPlainText(QStringLiteral("typed"));
        view->storeMemo();
        st().document.edittree = true;
        box().scriptedAnswer = 7;  // do not save
        if (!c.chosen.isEmpty()) answers << c.chosen;
        command(c.item);
        EXPECT_EQ(doc().noteCount(), c.notesAfter);
        ASSERT_GE(doc().activeIndex(), 0);
        ASSERT_LT(doc().activeIndex(), doc().noteCount());
        EXPECT_EQ(run->form().notePages().currentIndex(), doc().activeIndex());
        // Whatever the view shows now belongs to a memo of this document.
        if (TreeNode* shown = st().SelectNodes) {
            bool found = false;
            for (int i = 0; i < doc().noteCount(); ++i)
                if (shown->owner() == &doc().note(i).tree) found = true;
            EXPECT_TRUE(found);
        }
        view->storeMemo();
        run->form().TabcChange();
    }
}

TEST_F(FileCommandsTest, OpenExpandsWithOpenexpAndNeverTouchesTheMemoPad) {
    TreeView& pad = doc().memoPad;
    const int padCount = pad.Count();
    Note& n = doc().note(0);
    TreeNode* p = newMemo(n.tree.Add(nullptr, "p"));
    newMemo(n.tree.AddChild(p, "c"));
    p->setExpanded(false);
    answers << file("fold.bqn");
    command(ItemId::SaveAs);

    st().Setting.openexp = true;
    answers << file("fold.bqn");
    command(ItemId::Load);
    EXPECT_TRUE(doc().note(0).tree.item(0)->expanded());
    EXPECT_EQ(pad.Count(), padCount);
    command(ItemId::NewFile);
    command(ItemId::CloseFile);
    EXPECT_EQ(pad.Count(), padCount);
}

TEST_F(FileCommandsTest, ProblemsOfAMalformedFileAreShownWithTheirLines) {
    QFile f(file("broken.bqn"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "BranchQuill data\r\nv0.12\r\n0\r\n\r\n"
        "::/memo/::\r\n0-:::-t\r\nnot a level\r\nbad\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\nset Begin<<<\r\n>>>EOM;\r\n\r\n"
        "::/memo/::\r\n0-:::-t\r\n0\r\ngood\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\nset Begin<<<\r\n>>>EOM;\r\n\r\n");
    f.close();
    answers << file("broken.bqn");
    command(ItemId::Load);
    // A level that is not a number keeps the memo, beside the one before it.
    EXPECT_EQ(captions(doc().note(0).tree), (std::vector<std::string>{"bad", "good"}));
    EXPECT_TRUE(box().lastMessage.contains(u("7") + u(msg::kNoteFileProblemLine) + u(msg::kNoteFileLevelNotNumber)))
        << box().lastMessage.toStdString();
    EXPECT_EQ(st().Setting.lastfile, fs(file("broken.bqn")));
}

TEST_F(FileCommandsTest, SaveNamesTheMemosWhoseTextOrLinkItCannotKeep) {
    addMemo(doc().note(0), "終わりの行", {"before", ">>>EOM;", "after"});
    answers << file("lines.bqn");
    command(ItemId::SaveAs);
    const QString told = box().lastMessage;
    EXPECT_TRUE(told.startsWith(u(msg::kTextLinesNotKept))) << told.toStdString();
    EXPECT_TRUE(told.contains(u("「終わりの行」 2") + u(msg::kNoteFileProblemLine) + u(msg::kTextLineEndsMemo)))
        << told.toStdString();

    // A memo linked to the note file itself: named, and the file survives.
    box().lastMessage.clear();
    doc().note(0).tree.item(0)->data()->FText = {"plain"};
    addMemo(doc().note(0), "自分自身", {"would replace the note file"});
    doc().note(0).tree.item(1)->data()->FFile = fs(file("lines.bqn"));
    st().document.edittree = true;
    command(ItemId::Save);
    EXPECT_TRUE(box().lastMessage.contains(u(msg::kLinkedFileIsNoteFile) + u(" 「自分自身」")))
        << box().lastMessage.toStdString();
    EXPECT_TRUE(st().document.edittree);
    EXPECT_EQ(readWholeFile(fs(file("lines.bqn"))).bytes.rfind("BranchQuill data\r\n", 0), 0u);
}

TEST_F(FileCommandsTest, AReadOnlyNoteFileIsReplacedOnlyWhenTheUserSaysSo) {
    addMemo(doc().note(0), "first");
    answers << file("locked.bqn");
    command(ItemId::SaveAs);
    const std::string path = fs(file("locked.bqn"));
    const std::string before = readWholeFile(path).bytes;
    ASSERT_TRUE(QFile::setPermissions(file("locked.bqn"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    addMemo(doc().note(0), "second");
    st().document.edittree = true;

    box().scriptedAnswer = 7;  // "No"
    command(ItemId::Save);
    EXPECT_TRUE(box().lastMessage.startsWith(u(msg::kReplaceReadOnlyFile))) << box().lastMessage.toStdString();
    EXPECT_EQ(readWholeFile(path).bytes, before);
    EXPECT_TRUE(st().document.edittree);

    box().scriptedAnswer = 1;  // "Yes": replaced, and still read-only
    command(ItemId::Save);
    EXPECT_NE(readWholeFile(path).bytes, before);
    EXPECT_FALSE(st().document.edittree);
    EXPECT_TRUE(isReadOnlyFile(path));
}

// ------------------------------------------------------------- another copy

// Answers the next question once it is on the screen, after `look` has seen
// the disk as it stands while the user reads the question; for as long as
// it lives.
class AnswerWhenAsked {
public:
    AnswerWhenAsked(QPushButton* ui::TCForms2::*button, std::function<void()> look) {
        QObject::connect(&timer_, &QTimer::timeout, [this, button, look] {
            ui::TCForms2& box = *ui::forms().CForms2;
            if (QApplication::activeModalWidget() != &box) return;
            timer_.stop();
            look();
            (box.*button)->click();
        });
        timer_.start(0);
    }

private:
    QTimer timer_;
};

// Another running copy saved the file after this one read it: this one's
// Save asks before it replaces anything, and does what the answer says.
TEST_F(FileCommandsTest, SaveOverAFileAnotherCopyChangedAsksAndWritesNothingUntilAnswered) {
    struct Case {
        const char* what;
        QPushButton* ui::TCForms2::*button;
        bool replaced;
        bool savedElsewhere;
    };
    const Case cases[] = {
        {"yes: overwrite", &ui::TCForms2::TBXButton1, true, false},
        {"no: save elsewhere", &ui::TCForms2::TBXButton2, false, true},
        {"cancel", &ui::TCForms2::TBXButton3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command(ItemId::NewFile);
        const QString name = file(QStringLiteral("共有.bqn"));
        QFile::remove(name);
        QFile::remove(file("elsewhere.bqn"));
        addMemo(doc().note(0), "mine");
        answers << name;
        command(ItemId::SaveAs);
        ASSERT_FALSE(st().document.edittree);
        // Saved again with nobody else in between: no question.
        box().lastMessage.clear();
        st().document.edittree = true;
        command(ItemId::Save);
        EXPECT_TRUE(box().lastMessage.isEmpty()) << box().lastMessage.toStdString();

        writeNoteFile(name, "theirs");  // the other copy's save
        const std::string theirs = readWholeFile(fs(name)).bytes;
        addMemo(doc().note(0), "mine too");
        st().document.edittree = true;
        if (c.savedElsewhere) answers << file("elsewhere.bqn");
        box().scriptedAnswer = 0;
        bool asked = false;
        const AnswerWhenAsked answer(c.button, [&] {
            asked = true;
            EXPECT_EQ(readWholeFile(fs(name)).bytes, theirs);
        });
        command(ItemId::Save);
        box().scriptedAnswer = 1;
        EXPECT_TRUE(asked);
        EXPECT_TRUE(box().lastMessage.startsWith(u(msg::kFileChangedOnDisk))) << box().lastMessage.toStdString();
        EXPECT_TRUE(box().lastMessage.contains(name));
        EXPECT_EQ(readWholeFile(fs(name)).bytes != theirs, c.replaced);
        EXPECT_EQ(QFile::exists(file("elsewhere.bqn")), c.savedElsewhere);
        EXPECT_EQ(st().document.edittree, !c.replaced && !c.savedElsewhere);
        if (c.savedElsewhere) EXPECT_EQ(st().Setting.lastfile, fs(file("elsewhere.bqn")));
        if (c.replaced) {
            // What is there now is this copy's: the next save asks nothing.
            box().lastMessage.clear();
            st().document.edittree = true;
            command(ItemId::Save);
            EXPECT_TRUE(box().lastMessage.isEmpty()) << box().lastMessage.toStdString();
        }
        st().document.edittree = false;
    }
}

// The unsaved-changes check's save, cancelled at the question: the command
// that asked for it stops, the changes stay.
TEST_F(FileCommandsTest, CancelAtTheChangedFileQuestionStopsTheCommandThatSaved) {
    const QString name = file(QStringLiteral("shared.bqn"));
    addMemo(doc().note(0), "mine");
    answers << name;
    command(ItemId::SaveAs);
    writeNoteFile(name, "theirs");
    st().document.edittree = true;
    st().Setting.saved = true;  // save without the unsaved-changes question
    box().scriptedAnswer = 2;   // Cancel
    command(ItemId::NewFile);
    EXPECT_TRUE(box().lastMessage.startsWith(u(msg::kFileChangedOnDisk))) << box().lastMessage.toStdString();
    EXPECT_EQ(captions(doc().note(0).tree), std::vector<std::string>{"mine"});
    EXPECT_TRUE(st().document.edittree);
}

// ------------------------------------------------------------- start-up

// A first run that leaves `last` as the file to reopen at the next start.
void rememberAsLastFile(const ProgramFolder& folder, const QString& last) {
    ProgramRun run(folder);
    run.show();
    run.state->Setting.bootopen = true;
    run.state->Setting.lastfile = fs(last);
    run.state->Setting.lasttype = TFileTypes::fBqn;
    ASSERT_TRUE(run.close());
}

TEST(FileStartup, ReopensTheLastFileAndReadsTheMemoPadFile) {
    ProgramFolder folder;
    const QString last = folder.path() + "last.bqn";
    writeNoteFile(last, "from last");
    rememberAsLastFile(folder, last);
    writeNoteFile(folder.settings() + "memopad.txt", "pad memo");
    ProgramRun run(folder);
    ui::forms().CForms2->scriptedAnswer = 1;
    run.show();
    EXPECT_EQ(captions(run.state->document.note(0).tree), std::vector<std::string>{"from last"});
    EXPECT_EQ(run.form().windowTitle(), u("　BranchQuill - last.bqn / 起動"));
    EXPECT_EQ(captions(run.state->document.memoPad), std::vector<std::string>{"pad memo"});
    EXPECT_FALSE(run.state->document.edittree);
}

TEST(FileStartup, CommandLineFileWinsAndAFileWithoutMemosLeavesNoFile) {
    ProgramFolder folder;
    const QString last = folder.path() + "last.bqn";
    const QString arg = folder.path() + "arg.bqn";
    writeNoteFile(last, "from last");
    writeNoteFile(arg, "from arg");
    rememberAsLastFile(folder, last);
    writeNoteFile(folder.settings() + "memopad.txt", "pad memo");
    {
        ProgramRun run(folder, {arg});
        ui::forms().CForms2->scriptedAnswer = 1;
        run.show();
        EXPECT_EQ(captions(run.state->document.note(0).tree), std::vector<std::string>{"from arg"});
        EXPECT_EQ(run.state->Setting.lastfile, fs(arg));
        EXPECT_EQ(run.form().windowTitle(), u("　BranchQuill - arg.bqn / 起動"));
        EXPECT_NE(run.state->document.memoPad.Count(), 1);  // memopad.txt is not read
        run.state->Setting.lastfile = fs(last);
        ASSERT_TRUE(run.close());
    }
    // A layered text file on the command line: refused, nothing recorded.
    const QString layered = folder.path() + "layered.txt";
    QFile f(layered);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(".caption\r\ntext\r\n");
    f.close();
    ProgramRun run(folder, {layered});
    ui::forms().CForms2->scriptedAnswer = 1;
    run.show();
    EXPECT_EQ(ui::forms().CForms2->lastMessage, u(msg::kNotBqnFormat));
    EXPECT_TRUE(run.state->Setting.lastfile.empty());
    EXPECT_EQ(run.form().windowTitle(), u("　BranchQuill - BlankNote / NoTitle"));
}

// The file named on the command line, built while the windows were built,
// opens as reading it at start-up would open it: its notes, titles, texts,
// selection, expanded states and active note, the caption and the problems
// told. With settings it was not built for, start-up reads the file itself.
TEST(FileStartup, FileBuiltAheadOpensAsReadingItAtStartupWould) {
    ProgramFolder folder;
    const QString arg = folder.path() + "arg.bqn";
    std::string bytes = crlfLines({"BranchQuill data", "v0.12", "1", ""});
    auto block = [](const char* index, const char* level, const char* caption, const char* selected, const char* expand,
                    const char* text) {
        return crlfLines({"::/memo/::", index, level, caption, "0", selected, expand, "", "", "", "set Begin<<<", text,
                          ">>>EOM;", ""});
    };
    bytes += block("0-:::-first", "0", "a", "0", "1", "text a") + block("0-:::-first", "1", "b", "0", "0", "text b") +
             block("1-:::-second", "0", "c", "0", "1", "text c") + block("1-:::-second", "1", "d", "1", "0", "text d") +
             "stray\r\n";
    auto write = [&](const std::string& b) {
        QFile f(arg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.data(), static_cast<qint64>(b.size()));
    };
    auto describe = [](ProgramRun& run) {
        const Document& doc = run.state->document;
        std::string out = "active " + std::to_string(doc.activeIndex()) + " " + run.form().windowTitle().toStdString() +
                          "\n" + ui::forms().CForms2->lastMessage.toStdString() + "\n";
        for (int i = 0; i < doc.noteCount(); ++i) {
            out += "note " + doc.note(i).title + "\n";
            for (const TreeNode* n = doc.note(i).tree.GetFirstNode(); n; n = n->getNext())
                out += std::to_string(n->level()) + std::string(n->text()) + (n->expanded() ? "+" : "-") +
                       (n->selected() ? "*" : " ") + std::string(n->data()->FText.bytes()) + "\n";
        }
        return out;
    };
    const LoadOptions shipped{.treeselect = true, .treeexp = true};
    write(bytes);
    std::string readHere;
    {
        ProgramRun run(folder, {arg});
        ui::forms().CForms2->scriptedAnswer = 1;
        run.show();
        readHere = describe(run);
        ASSERT_NE(readHere.find("note second"), std::string::npos);
        ASSERT_TRUE(run.close());
    }
    // Built ahead, then the file changes: what opens is what was built.
    auto ahead = std::make_shared<NoteFileAhead>(fs(arg), shipped);
    while (!ahead->ready()) QThread::msleep(5);
    write(crlfLines({"BranchQuill data", "v0.12", "0", ""}) + block("0-:::-later", "0", "z", "0", "0", "later"));
    {
        ProgramRun run(folder, {arg}, [&](ui::AppEnvironment& env) { env.noteFileAhead = ahead; });
        ui::forms().CForms2->scriptedAnswer = 1;
        run.show();
        EXPECT_EQ(describe(run), readHere);
        EXPECT_EQ(run.state->Setting.lastfile, fs(arg));
        ASSERT_TRUE(run.close());
    }
    // New documents are UTF-8 by the settings: a Shift_JIS file built ahead
    // is still a Shift_JIS document, its captions read as Shift_JIS.
    {
        QFile ini(folder.settings() + "document.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[document]\r\nencoding=UTF-8\r\n");
    }
    write(crlfLines({"BranchQuill data", "v0.12", "0", ""}) + block("0-:::-t", "0", "\x89\xCA\x95\xA8", "1", "0", "x"));
    auto sjis = std::make_shared<NoteFileAhead>(fs(arg), shipped);
    while (!sjis->ready()) QThread::msleep(5);
    {
        ProgramRun run(folder, {arg}, [&](ui::AppEnvironment& env) { env.noteFileAhead = sjis; });
        ui::forms().CForms2->scriptedAnswer = 1;
        run.show();
        ASSERT_EQ(run.state->Setting.newencoding, TextEncoding::Utf8);
        EXPECT_EQ(run.state->document.encoding(), TextEncoding::Cp932);
        EXPECT_EQ(run.state->document.note(0).tree.encoding, TextEncoding::Cp932);
        EXPECT_EQ(run.state->document.note(0).tree.codec().toUtf8(run.state->document.note(0).tree.item(0)->text()),
                  "果物");
        ASSERT_TRUE(run.close());
    }
    QFile::remove(folder.settings() + "document.ini");

    // What a linked file held was learned on the reading thread: another
    // program's change to it after the start survives the next save.
    {
        const QString linked = folder.path() + "linked.txt";
        auto put = [](const QString& path, const std::string& b) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(b.data(), static_cast<qint64>(b.size()));
        };
        put(linked, "old\r\n");
        write(crlfLines({"BranchQuill data", "v0.12", "0", ""}) +
              crlfLines({"::/memo/::", "0-:::-t", "0", "link", "0", "1", "0", "", "", fs(linked), "set Begin<<<", "old",
                         ">>>EOM;", ""}));
        auto linking = std::make_shared<NoteFileAhead>(fs(arg), shipped);
        while (!linking->ready()) QThread::msleep(5);
        ProgramRun run(folder, {arg}, [&](ui::AppEnvironment& env) { env.noteFileAhead = linking; });
        ui::forms().CForms2->scriptedAnswer = 1;
        run.show();
        ASSERT_EQ(run.state->document.note(0).tree.Count(), 1);
        put(linked, "theirs\r\n");
        run.state->document.edittree = true;
        run.form().action(ItemId::Save)->trigger();
        run.form().findChild<FileCommands*>()->finishWriting();
        QFile f(linked);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toStdString(), "theirs\r\n");
        ASSERT_TRUE(run.close());
    }

    // Settings it was not built for: the file is read at start-up.
    auto unused = std::make_shared<NoteFileAhead>(fs(arg), LoadOptions{.treeselect = false, .treeexp = true});
    while (!unused->ready()) QThread::msleep(5);
    write(bytes);
    ProgramRun run(folder, {arg}, [&](ui::AppEnvironment& env) { env.noteFileAhead = unused; });
    ui::forms().CForms2->scriptedAnswer = 1;
    run.show();
    EXPECT_EQ(describe(run), readHere);
}

}  // namespace
}  // namespace bq::test
