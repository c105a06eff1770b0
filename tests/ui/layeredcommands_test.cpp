// The layered-text, OPML and Markdown commands driven through their items,
// with the file dialogs answered by the dialogs' replacement and questions
// by the message box's; the saving and the reopening of a layered document;
// an OPML file dropped on a note, opened and added.
#include <QAction>
#include <QFile>

#include "dialogs/ui/msgbox.h"
#include "files/layered.h"
#include "files/ui/filecommands.h"
#include "files/ui/interchangecommands.h"
#include "files/ui/layeredcommands.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"
#include "tests/core/filesizelimit.h"
#include "tests/core/memotree.h"
#include "tests/ui/uifixture.h"

namespace bq::test {
namespace {

using ui::FileCommands;
using ui::FileDialogs;

// Drives the layered-text, OPML and Markdown commands of a running window through their menu
// actions. Every file dialog is answered from a queue of names and every question from the message
// box's scripted answer. Each test builds a small document, triggers a command, then checks the
// written bytes, the reopened outline, the recorded last file, the modified flag and the caption.
// The fixture logs each dialog's kind and filter in asked, so a test can tell which dialog a
// command opened. InterchangeCommandsTest keeps the same setup and adds a one-line dump of every
// note.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
// QFile::encodeName gives the local file-system form, the one the file helpers and the lastfile
// comparisons work in.
std::string fs(const QString& path) { return QFile::encodeName(path).toStdString(); }

// ASSERT_TRUE inside a void helper returns only from the helper: a failed write fails the test,
// but the caller's next lines still run.
void writeFile(const QString& path, const std::string& bytes) { ASSERT_TRUE(writeFileAtomic(fs(path), bytes).ok); }

class LayeredCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new window per test, on the fixture's own folder, so settings from one test never
        // reach the next.
        run = std::make_unique<ProgramRun>(folder);
        run->show();
        // Set before any command so any question gets the same answer; tests that change it put it
        // back to 1 at their end.
        ui::forms().CForms2->scriptedAnswer = 1;
        files = run->form().findChild<FileCommands*>();
        ASSERT_TRUE(files);
        // The replacement logs each dialog, then hands out the queued names front first; an empty
        // queue gives an empty name, which the commands take as a cancelled dialog.
        files->dialogs.chooser = [this](FileDialogs::Kind kind, const QString& filter, const QString&) {
            asked.push_back({kind, filter});
            return answers.empty() ? QString() : answers.takeFirst();
        };
    }
    void TearDown() override {
        // Cleared so that closing the window in run.reset() meets an unmodified document.
        st().document.edittree = false;  // no question at the end of the run
        run.reset();
    }

    MainState& st() { return *run->state; }
    Document& doc() { return st().document; }
    void command(ItemId item) { run->form().action(item)->trigger(); }
    QString file(const char* name) const { return folder.path() + name; }
    QString caption() const { return run->form().windowTitle(); }
    QString message() const { return ui::forms().CForms2->lastMessage; }
    // Converts the stored setting back to file-system bytes so it compares directly with
    // fs(file(...)).
    std::string lastfile() const { return FileCommands::fsPath(run->state->Setting.lastfile); }

    // Declared before run, so the folder is destroyed after the window that uses it.
    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    FileCommands* files = nullptr;
    QStringList answers;
    std::vector<std::pair<FileDialogs::Kind, QString>> asked;
};

TEST_F(LayeredCommandsTest, ExportThenImportGivesTheDocumentBackInOneNote) {
    // Two notes: N1 holds A with text x and a child under A; N2 stays empty.
    doc().setTitle(0, sj("N1"));
    TreeNode* a = addMemo(doc().note(0).tree, nullptr, "A", {"x"});
    addMemo(doc().note(0).tree, a, "予定");
    doc().addNote(sj("N2"), st().tabcount);
    st().Setting.lastfile = files->settingPath(file("work.bqn"));
    st().document.edittree = true;
    const QString before = caption();

    answers << file("outline");  // typed without extension: the dialogs' default
    command(ItemId::layexpo);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(FileDialogs::Kind::Save, u(ui::kLayeredExportFilter)));
    // The leading dots give the depth: note titles take one, their top memos two, children three;
    // memo text lines follow their caption with no dots, and every line ends in CR LF.
    EXPECT_EQ(readWholeFile(fs(file("outline.txt"))).bytes, ".N1\r\n..A\r\nx\r\n..." + sj("予定") + "\r\n.N2\r\n");
    EXPECT_FALSE(QFile::exists(file("outline.bqn")));
    // An export is a copy: the document keeps its file, state and caption.
    EXPECT_EQ(lastfile(), fs(file("work.bqn")));
    EXPECT_TRUE(st().document.edittree);
    EXPECT_EQ(caption(), before);

    // Cleared so the import replaces the document without first asking about saving it.
    st().document.edittree = false;
    answers << file("outline");  // the import dialog completes the name the same way
    command(ItemId::ilayin);
    // The import item's filter is compared as a literal string, not through a shared constant.
    EXPECT_EQ(asked.back(), std::make_pair(FileDialogs::Kind::Open, u("階層付きテキスト(*.txt)|*.txt")));
    ASSERT_EQ(doc().noteCount(), 1);
    // The whole file becomes one note: the former note titles N1 and N2 come back as its top
    // memos.
    EXPECT_EQ(outline(doc().note(0).tree), "N1(A{x}(予定)),N2");
    EXPECT_EQ(doc().note(0).tree.Selected(), doc().note(0).tree.GetFirstNode());
    // SelectNodes follows the tree's selection onto the first node.
    EXPECT_EQ(st().SelectNodes, doc().note(0).tree.GetFirstNode());
    // Untitled and modified: the layered file is not the document's file.
    EXPECT_TRUE(st().Setting.lastfile.empty());
    EXPECT_TRUE(st().document.edittree);
    EXPECT_EQ(caption(), u("　BranchQuill - BlankNote / NoTitle"));
}

// The export's dialog chooses the encoding; an import tells it from the
// bytes, a mark included, and a Shift_JIS document asks about what it
// cannot hold.
TEST_F(LayeredCommandsTest, ExportWritesTheChosenEncodingAndImportTellsItFromTheBytes) {
    addMemo(doc().note(0).tree, nullptr, "予定", {"x"});
    // chosenFilter is set only for Save dialogs, so the export writes UTF-8 while each later Open
    // dialog leaves it alone.
    files->dialogs.chooser = [this](FileDialogs::Kind kind, const QString& filter, const QString&) {
        asked.push_back({kind, filter});
        if (kind == FileDialogs::Kind::Save) files->dialogs.chosenFilter = 1;  // UTF-8
        return answers.empty() ? QString() : answers.takeFirst();
    };
    answers << file("u.txt");
    command(ItemId::layexpo);
    // The export writes no byte-order mark: the first byte is the dot.
    EXPECT_EQ(readWholeFile(fs(file("u.txt"))).bytes, ".予定\r\nx\r\n");

    struct Case {
        const char* what;
        std::string bytes;
        // answer holds the scripted reply that the encoding question receives; a case whose text
        // the document can hold never shows the question.
        int answer;  // to the question, when asked
        TextEncoding encoding;
        std::string caption;
    };
    // Traced: any input whose text fits Shift_JIS gives a Cp932 document with the same caption
    // bytes, mark or none; text with the emoji stays UTF-8 on answer 1 and becomes Cp932 with '?'
    // on answer 7.
    const Case cases[] = {
        {"Shift_JIS", sj(".予定\r\n"), 1, TextEncoding::Cp932, sj("予定")},
        {"UTF-8", ".予定\r\n", 1, TextEncoding::Cp932, sj("予定")},
        {"UTF-8 with a mark", "\xEF\xBB\xBF.予定\r\n", 1, TextEncoding::Cp932, sj("予定")},
        {"UTF-8 kept", "\xEF\xBB\xBF.予定😀\r\n", 1, TextEncoding::Utf8, "予定😀"},
        {"UTF-8 replaced", ".予定😀\r\n", 7, TextEncoding::Cp932, sj("予定?")},
    };
    for (const Case& c : cases) {
        writeFile(file("in.txt"), c.bytes);
        ui::forms().CForms2->scriptedAnswer = c.answer;
        // Reset each round so no import stops at a save question.
        st().document.edittree = false;
        answers << file("in.txt");
        command(ItemId::layimpo);
        EXPECT_EQ(doc().encoding(), c.encoding) << c.what;
        ASSERT_EQ(doc().note(0).tree.Count(), 1) << c.what;
        // The caption is compared as raw bytes in whatever encoding the document ended up with.
        EXPECT_EQ(std::string(doc().note(0).tree.item(0)->text()), c.caption) << c.what;
    }
    ui::forms().CForms2->scriptedAnswer = 1;
}

TEST_F(LayeredCommandsTest, ImportShowsTheFirstMemosTextAndRefusesWhatIsNotLayered) {
    // The leading empty line is accepted; the first memo A gets the text first line.
    writeFile(file("good.txt"), "\r\n.A\r\nfirst line\r\n.B\r\n");
    answers << file("good.txt");
    command(ItemId::layimpo);
    // After an import the first memo is selected and its text shown.
    EXPECT_EQ(run->form().memoView()->Editor1->toPlainText(), u("first line"));

    addMemo(doc().note(0).tree, nullptr, "kept");
    st().Setting.lastfile = files->settingPath(file("work.bqn"));
    st().document.edittree = false;
    // Cancelled, or a name that does not exist: nothing changes.
    command(ItemId::layimpo);
    answers << file("missing.txt");
    command(ItemId::layimpo);
    // The memo added after the import is still last, so neither the cancel nor the missing file
    // touched the tree.
    EXPECT_EQ(outline(doc().note(0).tree), "A{first line},B,kept");
    EXPECT_EQ(lastfile(), fs(file("work.bqn")));
    EXPECT_TRUE(message().isEmpty());

    // A binary file: refused after the document was given up.
    writeFile(file("picture.txt"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    answers << file("picture.txt");
    command(ItemId::layimpo);
    EXPECT_EQ(message(), u(msg::kNotLayeredText));
    // The refusal comes after the old document was dropped: it is left empty, untitled and
    // modified, with an empty editor.
    EXPECT_EQ(doc().totalMemoCount(), 0);
    EXPECT_TRUE(st().Setting.lastfile.empty());
    EXPECT_TRUE(st().document.edittree);
    EXPECT_EQ(caption(), u("　BranchQuill - BlankNote / NoTitle"));
    EXPECT_TRUE(run->form().memoView()->Editor1->toPlainText().isEmpty());
}

TEST_F(LayeredCommandsTest, SaveOfALayeredDocumentWritesLayeredTextAndKeepsItModifiedWhenItFails) {
    const QString layered = file("outline.txt");
    writeFile(layered, ".old\r\n");
    st().Setting.lastfile = files->settingPath(layered);
    // A layered last type makes Save write layered text back to lastfile without opening a dialog.
    st().Setting.lasttype = TFileTypes::fLayer;
    TreeNode* a = addMemo(doc().note(0).tree, nullptr, "A", {"x"});
    addMemo(doc().note(0).tree, a, "B");
    st().document.edittree = true;
    command(ItemId::Save);
    EXPECT_TRUE(asked.empty());
    // Unlike the export, a save writes no note-title line: top memos take one dot, their children
    // two, and the old content is replaced.
    EXPECT_EQ(readWholeFile(fs(layered)).bytes, ".A\r\nx\r\n..B\r\n");
    EXPECT_FALSE(st().document.edittree);

    // 1000 lines of 100 bytes, about 100 KB, well past the 4096-byte limit below.
    a->data()->FText.assign(1000, std::string(100, 'y'));
    st().document.edittree = true;
    {
        // Scoped so the limit lifts at the block's end; the ASSERT stops the test if no limit
        // could be applied, rather than letting a save go through.
        FileSizeLimit full(4096);
        ASSERT_TRUE(full.active());
        command(ItemId::Save);
    }
    // Streaming the message prints its whole text when the prefix check fails.
    EXPECT_TRUE(message().startsWith(u(msg::kNoteFileNotSaved))) << message().toStdString();
    EXPECT_TRUE(st().document.edittree);
    EXPECT_EQ(readWholeFile(fs(layered)).bytes, ".A\r\nx\r\n..B\r\n");  // the old file is whole
}

TEST(LayeredStartup, ALayeredLastFileIsReopenedAsLayeredText) {
    ProgramFolder folder;
    const QString good = folder.path() + "outline.txt";
    const QString bad = folder.path() + "notes.txt";
    writeFile(good, ".A\r\nx\r\n..B\r\n");
    writeFile(bad, "plain text\r\n");
    // Each round: a first run records the file as the last layered file with boot-open on and
    // closes, saving the settings; a second run starts from them.
    for (const QString& last : {good, bad}) {
        {
            ProgramRun first(folder);
            first.show();
            first.state->Setting.bootopen = true;
            first.state->Setting.lastfile = first.form().findChild<FileCommands*>()->settingPath(last);
            first.state->Setting.lasttype = TFileTypes::fLayer;
            ASSERT_TRUE(first.close());
        }
        ProgramRun run(folder);
        // Set before show, since start-up may ask a question.
        ui::forms().CForms2->scriptedAnswer = 1;
        run.show();
        const MainState& st = *run.state;
        EXPECT_FALSE(st.document.edittree);
        if (last == good) {
            // The layered file reopens unmodified, keeps its type and gives the window its file
            // name.
            EXPECT_EQ(outline(st.document.note(0).tree), "A{x}(B)");
            EXPECT_EQ(st.Setting.lasttype, TFileTypes::fLayer);
            EXPECT_EQ(run.form().windowTitle(), u("　BranchQuill - outline.txt / NoTitle"));
        } else {
            // Nothing taken: no file is recorded any more.
            EXPECT_EQ(st.document.totalMemoCount(), 0);
            EXPECT_TRUE(st.Setting.lastfile.empty());
            EXPECT_EQ(st.Setting.lasttype, TFileTypes::fBqn);
            EXPECT_EQ(run.form().windowTitle(), u("　BranchQuill - BlankNote / NoTitle"));
        }
    }
}

// The same window for the outline exchange formats; a document shown whole.
class InterchangeCommandsTest : public LayeredCommandsTest {
protected:
    // One line per document: each note's title through the document's codec, then its outline in
    // brackets, joined by " / ", for example "NoTitle[kept] / X[x] / Y[]".
    std::string notes() {
        std::string s;
        for (int i = 0; i < doc().noteCount(); ++i)
            s += (i ? " / " : "") + doc().codec().toUtf8(doc().note(i).title) + "[" + outline(doc().note(i).tree) + "]";
        return s;
    }
};

TEST_F(InterchangeCommandsTest, OpmlExportThenOpenGivesEveryNoteBackAsANewDocument) {
    doc().setTitle(0, sj("日記"));
    TreeNode* a = addMemo(doc().note(0).tree, nullptr, "月曜日", {"晴れ"});
    addMemo(doc().note(0).tree, a, "朝");
    doc().addNote(sj("仕事"), st().tabcount);
    // The text keeps an empty middle line, which both exports below must carry.
    addMemo(doc().note(1).tree, nullptr, "会議", {"議題", "", "三つ"});
    st().Setting.lastfile = files->settingPath(file("work.bqn"));
    st().document.edittree = true;
    const QString before = caption();
    // Taken before the export, to compare against the document reopened from the OPML file.
    const std::string expected = notes();

    answers << file("outline");  // typed without extension: the dialogs' default
    command(ItemId::opmlexpo);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(FileDialogs::Kind::Save, u(ui::kOpmlFilter)));
    const std::string written = readWholeFile(fs(file("outline.opml"))).bytes;
    // The OPML title comes from the document's file name without its extension.
    EXPECT_NE(written.find("<title>work</title>"), std::string::npos);
    // Text lines are joined with &#10;, so the empty line gives two in a row; a memo with no
    // children closes itself.
    EXPECT_NE(written.find("<outline text=\"会議\" _note=\"議題&#10;&#10;三つ\" />"), std::string::npos);
    // An export is a copy: the document keeps its file, state and caption.
    EXPECT_EQ(FileCommands::fsPath(st().Setting.lastfile), fs(file("work.bqn")));
    EXPECT_TRUE(st().document.edittree);
    EXPECT_EQ(caption(), before);

    answers << file("outline.md");
    command(ItemId::mdexpo);
    EXPECT_EQ(asked.back(), std::make_pair(FileDialogs::Kind::Save, u(ui::kMarkdownFilter)));
    // Note titles become level-one headings, top memos level two, children level three; each text
    // line becomes its own paragraph, the empty one adding nothing, and lines end in LF only.
    EXPECT_EQ(readWholeFile(fs(file("outline.md"))).bytes,
              "# 日記\n\n## 月曜日\n\n晴れ\n\n### 朝\n\n# 仕事\n\n## 会議\n\n議題\n\n三つ\n\n");

    st().document.edittree = false;
    answers << file("outline.opml");
    command(ItemId::iopmlin);
    EXPECT_EQ(asked.back(), std::make_pair(FileDialogs::Kind::Open, u(ui::kOpmlFilter)));
    // Every note, title, memo and text line comes back as exported.
    EXPECT_EQ(notes(), expected);
    EXPECT_EQ(doc().activeIndex(), 0);
    EXPECT_EQ(run->form().memoView()->Editor1->toPlainText(), u("晴れ"));
    // Untitled and modified: the OPML file is not the document's file.
    EXPECT_TRUE(st().Setting.lastfile.empty());
    EXPECT_TRUE(st().document.edittree);
    // The caption shows the first note's title, which is active.
    EXPECT_EQ(caption(), u("　BranchQuill - BlankNote / 日記"));
}

TEST_F(InterchangeCommandsTest, MalformedOpmlKeepsTheDocumentAndNamesTheLine) {
    addMemo(doc().note(0).tree, nullptr, "kept");
    st().document.edittree = false;
    ASSERT_TRUE(writeFileAtomic(fs(file("bad.opml")), "<opml>\n<body>\n<outline text='a'>\n</body></opml>").ok);
    answers << file("bad.opml");
    command(ItemId::opmlimpo);
    EXPECT_TRUE(message().startsWith(u("OPMLファイルの4行目に誤りがあるため、読み込めませんでした")))
        << message().toStdString();
    // The document is unchanged and still unmodified.
    EXPECT_EQ(notes(), "NoTitle[kept]");
    EXPECT_FALSE(st().document.edittree);
}

// A Shift_JIS document asks once about what it cannot hold: yes keeps it
// all in UTF-8, no makes it '?'.
TEST_F(InterchangeCommandsTest, OpmlOpenAsksAboutTextShiftJisCannotHold) {
    ASSERT_TRUE(writeFileAtomic(fs(file("e.opml")),
                                "<opml><body><outline text='N'><outline text='予定😀'/></outline></body></opml>")
                    .ok);
    for (const auto& [answer, encoding, expected] :
         {std::tuple{1, TextEncoding::Utf8, "N[予定😀]"}, std::tuple{7, TextEncoding::Cp932, "N[予定?]"}}) {
        // Reset each round so the second open does not ask about saving the first.
        st().document.edittree = false;
        ui::forms().CForms2->scriptedAnswer = answer;
        answers << file("e.opml");
        command(ItemId::opmlimpo);
        EXPECT_EQ(doc().encoding(), encoding);
        EXPECT_EQ(notes(), expected);
    }
    ui::forms().CForms2->scriptedAnswer = 1;
}

TEST_F(InterchangeCommandsTest, DroppedOpmlOpensOrAddsItsNotes) {
    ASSERT_TRUE(writeFileAtomic(fs(file("d.opml")),
                                "<opml><body><outline text='X'><outline text='x'/></outline>"
                                "<outline text='Y'/></body></opml>")
                    .ok);
    addMemo(doc().note(0).tree, nullptr, "kept");
    st().document.edittree = false;
    // DropName holds the dropped file's path in file-system form, the way a drop delivers it.
    st().DropName = fs(file("d.opml"));
    // Adding puts each top outline of the file after the existing notes as a note of its own and
    // marks the document modified.
    command(ItemId::d_alladd);
    EXPECT_EQ(notes(), "NoTitle[kept] / X[x] / Y[]");
    EXPECT_TRUE(st().document.edittree);

    st().document.edittree = false;
    // Opening replaces the document with the file's notes, which stays untitled.
    command(ItemId::d_open);
    EXPECT_EQ(notes(), "X[x] / Y[]");
    EXPECT_TRUE(st().Setting.lastfile.empty());
}

}  // namespace
}  // namespace bq::test
