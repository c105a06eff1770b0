/*
 * Checks the layered-text format against the document model. exclass writes each memo as a line of
 * periods, one per depth, followed by the caption and then the memo's text lines, with every line
 * ending in CRLF. inclass reads such text back into the document's memos. A table of texts pins
 * down how node lines, text lines, blank lines, odd line ends, NUL bytes and depth jumps are read,
 * and checks that isLayeredText agrees with the import beforehand. A fixture runs the bqtool
 * binary through the shell to carry a text through a note file and back, and exercises the file
 * wrappers' error paths.
 */
#include "files/layered.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <string>

#include "model/fileio.h"
#include "tests/core/memotree.h"
#include "tests/core/tempfolder.h"

namespace bq::layered {
namespace {

using test::addMemo;
using test::outline;

// With a single note, roots get one period and each child one more. Once a second note exists,
// each note's title becomes a one-period line and its memos move one level deeper, as ".N1\r\n..A"
// shows.
TEST(LayeredTextTest, ExportWritesEveryNoteWithItsDepth) {
    Document doc;
    int tabcount = 0;
    EXPECT_EQ(exclass(doc), "");  // one empty note
    TreeView& t0 = doc.note(0).tree;
    TreeNode* a = addMemo(t0, nullptr, "A", {"x"});
    addMemo(t0, a, "B");
    TreeNode* c = addMemo(t0, nullptr, "C", {"linked text"});
    c->data()->FFile = "/somewhere/c.txt";  // a link is written as its text
    // Trace: A at depth 1 followed by its line x, then its child B at depth 2, then C at depth 1
    // followed by the linked memo's own text line.
    EXPECT_EQ(exclass(doc), ".A\r\nx\r\n..B\r\n.C\r\nlinked text\r\n");

    Document two;
    two.setTitle(0, "N1");
    addMemo(two.note(0).tree, nullptr, "A");
    two.addNote("N2", tabcount);
    EXPECT_EQ(exclass(two), ".N1\r\n..A\r\n.N2\r\n");
    two.addNote("N3", tabcount);
    EXPECT_EQ(exclass(two), ".N1\r\n..A\r\n.N2\r\n.N3\r\n");
}

// Each case gives a text and either the expected outline of note 0 or nullptr when the import must
// refuse it. A refused text is expected to leave note 0 empty.
TEST(LayeredTextTest, ImportPlacesNodeLinesByTheDepthTable) {
    // Both lengths exceed 501 periods, yet the case expects Y and Z to land side by side as
    // children of A rather than any deeper.
    const std::string deep502(502, '.'), deep700(700, '.');
    const struct {
        const char* name;
        std::string text;
        const char* tree;  // nullptr: refused
    } cases[] = {
        {"one note's export", ".A\r\nx\r\n..B\r\n.C\r\n", "A{x}(B),C"},
        {"two notes' export", ".N1\r\n..A\r\n.N2\r\n", "N1(A),N2"},
        {"blank lines before and after", "\r\n  \r\n\t\r\n.A\r\n\r\nx\r\n \r\n", "A{|x| }"},
        {"space then period is text", ".A\r\n .x\r\n", "A{ .x}"},
        {"a caption starting with a period gains depth", ".A\r\n..x\r\n", "A(x)"},
        {"periods only: an empty caption", ".A\r\n..\r\n...", "A(())"},
        {"CR and LF line ends", ".A\rx\n..B\r\n", "A{x}(B)"},
        {"jump of three, then back to an unwritten depth", ".A\r\n....B\r\n....C\r\n..D\r\n", "A(B,C),D"},
        // E goes in before C, so the position recorded for D (3) names F by
        // the time G looks it up: G follows F, not D.
        {"positions as they were when made", ".A\r\n..B\r\n.C\r\n...D\r\n..E\r\n....F\r\n...G\r\n", "A(B,E(F,G)),C(D)"},
        {"first node line with two periods is a root", "..A\r\n..B\r\n...C\r\n", "A,B(C)"},
        {"more than 501 periods", ".A\r\n" + deep502 + "Y\r\n" + deep700 + "Z\r\n", "A(Y,Z)"},
        {"text first", "text\r\n.A\r\n", nullptr},
        {"nothing but blank lines", "\r\n \r\n", nullptr},
        {"empty", "", nullptr},
        {"the text ends at a NUL byte", std::string("\r\n\0.A\r\n", 6), nullptr},
        {"a NUL byte after a node line", std::string(".A\0x\r\n.B", 8), "A"},
    };
    // Each case starts from a note holding the memo "old", which appears in no expected outline,
    // so no import, accepted or refused, leaves it behind.
    for (const auto& c : cases) {
        Document doc;
        addMemo(doc.note(0).tree, nullptr, "old");
        // Asked beforehand, the check answers as the import will.
        EXPECT_EQ(isLayeredText(c.text), c.tree != nullptr) << c.name;
        const ImportResult r = inclass(doc, nullptr, c.text);
        EXPECT_EQ(r.ok(), c.tree != nullptr) << c.name;
        EXPECT_EQ(outline(doc.note(0).tree), c.tree ? c.tree : "") << c.name;
    }
}

TEST(LayeredTextTest, ImportSelectsTheFirstMemoOnlyInNoteNumberZero) {
    Document doc;
    int tabcount = 0;
    Note& other = doc.addNote("N1", tabcount);
    // Importing with a tree other than note 0's selects nothing, neither in the result nor in that
    // tree.
    ImportResult r = inclass(doc, &other.tree, ".A\r\n.B\r\n");
    EXPECT_EQ(r.selected, nullptr);
    EXPECT_EQ(other.tree.Selected(), nullptr);
    // With note 0's tree, the first memo is both returned and selected.
    r = inclass(doc, &doc.note(0).tree, ".A\r\n.B\r\n");
    ASSERT_NE(r.selected, nullptr);
    EXPECT_EQ(r.selected, doc.note(0).tree.GetFirstNode());
    EXPECT_EQ(doc.note(0).tree.Selected(), r.selected);
}

class LayeredFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.ok()); }

    // bqtool's exit code.
    static int tool(const std::string& arguments) {
        // The tool's path is single-quoted for the shell and its error output is discarded. A
        // status that is not a normal exit, such as death by a signal, gives -1.
        const int status = std::system((std::string("'") + BQ_TEST_TOOL + "' " + arguments + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test::TempFolder folder{"layered"};
    // This refers into folder, so folder must stay declared above it, because members are
    // initialised in declaration order. Paths below append file names directly to it.
    const std::string& dir = folder.dir();
};

TEST_F(LayeredFileTest, UnreadableFileLeavesTheTreeAlone) {
    Document doc;
    addMemo(doc.note(0).tree, nullptr, "kept");
    // A read failure reports ReadError with a message and, unlike a refused text, keeps the memo
    // already there.
    const ImportResult r = inclassFromFile(doc, nullptr, dir + "missing.txt");
    EXPECT_EQ(r.status, ImportStatus::ReadError);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(outline(doc.note(0).tree), "kept");
}

TEST_F(LayeredFileTest, RealTextRoundTripsThroughTheNoteFileByteForByte) {
    // Depth grows by at most one from node line to node line.
    const std::string text =
        sj(".議事録 2024年度\r\n"
           "出席：田中、鈴木、佐藤\r\n"
           "\r\n"
           "..予算\r\n"
           "  前年比 +3% (案)\r\n"
           "\t備考：再検討\r\n"
           "...内訳\r\n"
           " .x は本文の行\r\n"
           "...\r\n"
           "..日程\r\n"
           "4月 開始  \r\n"
           ".To do\r\n"
           "- reply to ABC社\r\n"
           "\r\n"
           "..\r\n"
           "..最後\r\n"
           "\r\n");
    // The text holds what a careless reader could lose: blank lines, leading spaces and tabs, a
    // text line starting with a space and a period, captions of periods only, and trailing spaces.
    ASSERT_TRUE(writeFileAtomic(dir + "in.txt", text).ok);
    // Import and then export through a note file must give back the same bytes.
    ASSERT_EQ(tool("import-layered '" + dir + "in.txt' '" + dir + "mid.bqn'"), 0);
    ASSERT_EQ(tool("export-layered '" + dir + "mid.bqn' '" + dir + "out.txt'"), 0);
    EXPECT_EQ(readWholeFile(dir + "out.txt").bytes, text);

    ASSERT_TRUE(writeFileAtomic(dir + "plain.txt", "no node line\r\n").ok);
    // Text with no node line makes the import exit with 1 and write no note file.
    EXPECT_EQ(tool("import-layered '" + dir + "plain.txt' '" + dir + "x.bqn'"), 1);
    EXPECT_FALSE(fileExists(dir + "x.bqn"));
}

TEST_F(LayeredFileTest, ExportToFileWritesWhatExportGives) {
    Document doc;
    TreeNode* a = addMemo(doc.note(0).tree, nullptr, "A", {"x", ""});
    addMemo(doc.note(0).tree, a, "B", {"y"});
    ASSERT_TRUE(exclassToFile(doc, dir + "out.txt").ok);
    EXPECT_EQ(readWholeFile(dir + "out.txt").bytes, exclass(doc));
    // A missing folder makes the write fail.
    EXPECT_FALSE(exclassToFile(doc, dir + "no/such/folder/out.txt").ok);
}

}  // namespace
}  // namespace bq::layered
