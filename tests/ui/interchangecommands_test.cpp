// The OPML and Markdown commands driven through their items, with the file
// dialogs answered by the dialogs' replacement and questions by the message
// box's; an OPML file dropped on a note, opened and added.
#include <QAction>
#include <QFile>

#include "dialogs/ui/msgbox.h"
#include "files/ui/filecommands.h"
#include "files/ui/interchangecommands.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"
#include "tests/core/memotree.h"
#include "tests/ui/uifixture.h"

namespace bq::test {
namespace {

using ui::FileCommands;
using ui::FileDialogs;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
// Paths are turned into std::string with Qt's file-name encoding, the form in which the file
// functions are given them.
std::string fs(const QString& path) { return QFile::encodeName(path).toStdString(); }

class InterchangeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        run->show();
        ui::forms().CForms2->scriptedAnswer = 1;
        files = run->form().findChild<FileCommands*>();
        ASSERT_TRUE(files);
        // Each time a file dialog would open, its kind and filter are recorded and the next queued
        // answer is returned. When no answers are queued, an empty string is returned.
        files->dialogs.chooser = [this](FileDialogs::Kind kind, const QString& filter, const QString&) {
            asked.push_back({kind, filter});
            return answers.empty() ? QString() : answers.takeFirst();
        };
    }
    // The document is marked unmodified before the run is destroyed.
    void TearDown() override {
        st().edittree = false;
        run.reset();
    }

    MainState& st() { return *run->state; }
    Document& doc() { return st().document; }
    void command(ItemId item) { run->form().action(item)->trigger(); }
    QString file(const char* name) const { return folder.path() + name; }
    QString caption() const { return run->form().windowTitle(); }
    QString message() const { return ui::forms().CForms2->lastMessage; }
    // The notes are joined as "title[outline] / title[outline]", with each title converted from
    // the document's codec to UTF-8. A document with one untitled note holding "kept" gives
    // "NoTitle[kept]".
    std::string notes() {
        std::string s;
        for (int i = 0; i < doc().noteCount(); ++i)
            s += (i ? " / " : "") + doc().codec().toUtf8(doc().note(i).title) + "[" + outline(doc().note(i).tree) + "]";
        return s;
    }

    // folder is declared before run, so it is built first and destroyed last, outliving the run
    // that is given it.
    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    FileCommands* files = nullptr;
    QStringList answers;
    // Every dialog call is logged in order as a pair of kind and filter.
    std::vector<std::pair<FileDialogs::Kind, QString>> asked;
};

TEST_F(InterchangeCommandsTest, OpmlExportThenOpenGivesEveryNoteBackAsANewDocument) {
    doc().setTitle(0, sj("日記"));
    TreeNode* a = addMemo(doc().note(0).tree, nullptr, "月曜日", {"晴れ"});
    addMemo(doc().note(0).tree, a, "朝");
    doc().addNote(sj("仕事"), st().tabcount);
    addMemo(doc().note(1).tree, nullptr, "会議", {"議題", "", "三つ"});
    st().Setting.lastfile = files->settingPath(file("work.bqn"));
    // The document is marked modified, so the checks can show that an export leaves that flag
    // alone.
    st().edittree = true;
    const QString before = caption();
    const std::string expected = notes();

    answers << file("outline");  // typed without extension: the dialogs' default
    command(ItemId::opmlexpo);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(FileDialogs::Kind::Save, u(ui::kOpmlFilter)));
    // The answer had no extension, yet the file is found as outline.opml.
    const std::string written = readWholeFile(fs(file("outline.opml"))).bytes;
    // The OPML title comes from the document's file name without its extension.
    EXPECT_NE(written.find("<title>work</title>"), std::string::npos);
    // A memo's text lines are joined with the line-feed entity, so 議題, an empty line and 三つ give
    // two entities in a row.
    EXPECT_NE(written.find("<outline text=\"会議\" _note=\"議題&#10;&#10;三つ\" />"), std::string::npos);
    // An export is a copy: the document keeps its file, state and caption.
    EXPECT_EQ(FileCommands::fsPath(st().Setting.lastfile), fs(file("work.bqn")));
    EXPECT_TRUE(st().edittree);
    EXPECT_EQ(caption(), before);

    answers << file("outline.md");
    command(ItemId::mdexpo);
    EXPECT_EQ(asked.back(), std::make_pair(FileDialogs::Kind::Save, u(ui::kMarkdownFilter)));
    // In Markdown, note titles become level-1 headings, top memos level 2 and their children level
    // 3, with every heading and text line followed by a blank line.
    EXPECT_EQ(readWholeFile(fs(file("outline.md"))).bytes,
              "# 日記\n\n## 月曜日\n\n晴れ\n\n### 朝\n\n# 仕事\n\n## 会議\n\n議題\n\n三つ\n\n");

    st().edittree = false;
    answers << file("outline.opml");
    command(ItemId::iopmlin);
    EXPECT_EQ(asked.back(), std::make_pair(FileDialogs::Kind::Open, u(ui::kOpmlFilter)));
    // Opening the exported file must give back the same notes and memos, so the round trip loses
    // nothing.
    EXPECT_EQ(notes(), expected);
    EXPECT_EQ(doc().activeIndex(), 0);
    // The memo view shows 晴れ, the text of the first memo in the first note.
    EXPECT_EQ(run->form().memoView()->Editor1->toPlainText(), u("晴れ"));
    // Untitled and modified: the OPML file is not the document's file.
    EXPECT_TRUE(st().Setting.lastfile.empty());
    EXPECT_TRUE(st().edittree);
    EXPECT_EQ(caption(), u("　BranchQuill - BlankNote / 日記"));
}

TEST_F(InterchangeCommandsTest, MalformedOpmlKeepsTheDocumentAndNamesTheLine) {
    addMemo(doc().note(0).tree, nullptr, "kept");
    st().edittree = false;
    ASSERT_TRUE(writeFileAtomic(fs(file("bad.opml")), "<opml>\n<body>\n<outline text='a'>\n</body></opml>").ok);
    answers << file("bad.opml");
    command(ItemId::opmlimpo);
    EXPECT_TRUE(message().startsWith(u("OPMLファイルの4行目に誤りがあるため、読み込めませんでした"))) << message().toStdString();
    // After the error the old note and its memo are still there, and the document stays
    // unmodified.
    EXPECT_EQ(notes(), "NoTitle[kept]");
    EXPECT_FALSE(st().edittree);
}

// A Shift_JIS document asks once about what it cannot hold: yes keeps it
// all in UTF-8, no makes it '?'.
TEST_F(InterchangeCommandsTest, OpmlOpenAsksAboutTextShiftJisCannotHold) {
    ASSERT_TRUE(writeFileAtomic(fs(file("e.opml")), "<opml><body><outline text='N'><outline text='予定😀'/></outline></body></opml>").ok);
    // An answer of 1 must keep UTF-8 and the emoji, while 7 must switch to Cp932 and turn the
    // emoji into '?'.
    for (const auto& [answer, encoding, expected] :
         {std::tuple{1, TextEncoding::Utf8, "N[予定😀]"}, std::tuple{7, TextEncoding::Cp932, "N[予定?]"}}) {
        st().edittree = false;
        ui::forms().CForms2->scriptedAnswer = answer;
        answers << file("e.opml");
        command(ItemId::opmlimpo);
        EXPECT_EQ(doc().encoding(), encoding);
        EXPECT_EQ(notes(), expected);
    }
    // The fixture's answer of 1 is restored for the steps that follow.
    ui::forms().CForms2->scriptedAnswer = 1;
}

TEST_F(InterchangeCommandsTest, DroppedOpmlOpensOrAddsItsNotes) {
    ASSERT_TRUE(writeFileAtomic(fs(file("d.opml")), "<opml><body><outline text='X'><outline text='x'/></outline>"
                                                    "<outline text='Y'/></body></opml>").ok);
    addMemo(doc().note(0).tree, nullptr, "kept");
    st().edittree = false;
    st().DropName = fs(file("d.opml"));
    // Each top-level outline becomes a note and its children become that note's memos, so X gets
    // memo x and Y gets none. Adding them puts them after the existing note and marks the document
    // modified.
    command(ItemId::d_alladd);
    EXPECT_EQ(notes(), "NoTitle[kept] / X[x] / Y[]");
    EXPECT_TRUE(st().edittree);

    st().edittree = false;
    // Opening the dropped file replaces the notes and leaves the document untitled.
    command(ItemId::d_open);
    EXPECT_EQ(notes(), "X[x] / Y[]");
    EXPECT_TRUE(st().Setting.lastfile.empty());
}

}  // namespace
}  // namespace bq::test
