/*
 * Tests the functions that put text files into a memo tree: linking a file at a place chosen by a
 * tag, refusing a second link to the same file, deleting a link, adding a file's lines as a plain
 * memo, and classifying dropped files and the menu items they offer. The fixture writes two files
 * into a temporary folder and builds the tree A(A1),B before each test. shown() prints the tree
 * outline with the folder stripped, so expected strings hold only file names. Each call returns an
 * Outcome, and the tests compare its created, modified, message and flag fields with the printed
 * shape of the tree.
 */
#include "outline/filelinks.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <string>

#include "model/fileio.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "tests/core/memotree.h"
#include "tests/core/tempfolder.h"

namespace bq::links {
namespace {

using test::addMemo;
using test::findMemo;

class FileLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        // The explicit length of 20 keeps the bytes after the embedded NUL in the file, which a
        // plain literal would cut off. CRLF, a lone CR and LF all separate lines here, and the
        // expected outlines list only one, two and three.
        ASSERT_TRUE(writeFileAtomic(dir + "f.txt", std::string_view("one\r\ntwo\rthree\n\0gone", 20)).ok);
        // An empty file, used wherever a second linkable file is needed.
        ASSERT_TRUE(writeFileAtomic(dir + "g.txt", "").ok);
        build();
    }
    // A(A1),B
    void build() {
        // Clearing first lets a case loop call build() again and start each case from the same
        // three memos.
        tree.Clear();
        TreeNode* a = addMemo(tree, nullptr, "A");
        addMemo(tree, a, "A1");
        addMemo(tree, nullptr, "B");
    }

    // The tree with the test folder left out of the paths.
    std::string shown() const {
        std::string s = test::outline(tree);
        // Erases every occurrence of the folder path, searching again from the start after each
        // erase; "<dir>f.txt" becomes "f.txt".
        for (std::size_t at; (at = s.find(dir)) != std::string::npos;) s.erase(at, dir.size());
        return s;
    }

    test::TempFolder folder{"links"};
    // Bound to folder's path; it is declared after folder, so it is initialised only once folder
    // exists.
    const std::string& dir = folder.dir();
    TreeView tree;
};

TEST_F(FileLinksTest, LinkGoesWhereItsTagSays) {
    // The outline text of a node linked to f.txt, reused in every expected tree below.
    const char* link = "f.txt#5@f.txt{one|two|three}";
    const struct {
        const char* select;  // nullptr: none
        int tag;
        std::string tree;
    } cases[] = {
        {"A", kLinkAbove, std::string(link) + ",A(A1),B"},      {"A", kLinkBelow, "A(A1)," + std::string(link) + ",B"},
        {"B", kLinkBelow, "A(A1),B," + std::string(link)},      {"A1", kLinkBelow, "A(A1," + std::string(link) + "),B"},
        {"A", kLinkChild, "A(A1," + std::string(link) + "),B"}, {nullptr, kLinkAbove, "A(A1),B," + std::string(link)},
        {nullptr, kLinkChild, "A(A1),B," + std::string(link)},  {"A", 10, "A(A1),B"},
    };
    for (const auto& c : cases) {
        build();
        // A null select clears the selection; with nothing selected, both Above and Child append
        // the link at the end of the top level.
        tree.Select(c.select ? findMemo(tree, c.select) : nullptr);
        const Outcome out = linkup(tree, c.tag, dir + "f.txt");
        EXPECT_EQ(shown(), c.tree) << c.select << " " << c.tag;
        // modified is true exactly when a node was created, so the unknown tag 10 leaves both
        // false and the tree unchanged.
        EXPECT_EQ(out.modified, out.created != nullptr);
        if (c.select && c.tag == kLinkChild) {
            EXPECT_TRUE(findMemo(tree, c.select)->expanded());
        }
    }
}

TEST_F(FileLinksTest, AFileIsLinkedOncePerNote) {
    const Outcome first = linkup(tree, kLinkAbove, dir + "f.txt");
    ASSERT_NE(first.created, nullptr);
    // After renaming the link node, the refusal message below quotes that new text and not the
    // file name.
    first.created->setText(sj("予定"));  // the message names the memo, not the file
    tree.Select(findMemo(tree, "B"));
    // Selecting another memo does not help: the file is already linked somewhere in this tree, so
    // nothing is created.
    const Outcome again = linkAtEnd(tree, dir + "f.txt");
    EXPECT_EQ(again.created, nullptr);
    EXPECT_FALSE(again.modified);
    EXPECT_EQ(again.message, "「予定」で使用されているファイルです");
    // Any tag gives the same refusal as linkAtEnd.
    EXPECT_EQ(linkup(tree, kLinkChild, dir + "f.txt").message, again.message);
    EXPECT_EQ(shown(), "A(A1),B,予定#5@f.txt{one|two|three}");
    // Another note may link it, and this note another file.
    TreeView other;
    // A separate TreeView has no link to f.txt, so the file links there, and this tree can still
    // link g.txt.
    EXPECT_NE(linkAtEnd(other, dir + "f.txt").created, nullptr);
    EXPECT_NE(linkAtEnd(tree, dir + "g.txt").created, nullptr);
}

TEST_F(FileLinksTest, UnreadableFileMakesNoLink) {
    tree.Select(findMemo(tree, "A"));
    // The file is missing, so reading fails: kTextFileNotRead is returned, detail names the file,
    // and the tree stays as built.
    const Outcome out = linkup(tree, kLinkBelow, dir + "missing.txt");
    EXPECT_EQ(out.created, nullptr);
    EXPECT_EQ(out.message, msg::kTextFileNotRead);
    EXPECT_NE(out.detail.find("missing.txt"), std::string::npos);
    EXPECT_EQ(shown(), "A(A1),B");
}

TEST_F(FileLinksTest, RemovingALinkKeepsAMemoWithChildrenAndLeavesPlainMemosAlone) {
    tree.Select(findMemo(tree, "A"));
    // A link placed as A's last child; adding "kid" gives it a child of its own.
    TreeNode* withChild = linkup(tree, kLinkChild, dir + "f.txt").created;
    addMemo(tree, withChild, "kid");
    TreeNode* alone = linkAtEnd(tree, dir + "g.txt").created;
    ASSERT_NE(alone, nullptr);

    tree.Select(withChild);
    // Deleting a link that has children keeps the node as a plain memo, "f.txt(kid)" without
    // braces, and sets clearEditor1 and modified.
    Outcome out = linkdel(tree);
    EXPECT_TRUE(out.clearEditor1);
    EXPECT_TRUE(out.modified);
    tree.Select(alone);
    // A link without children is removed outright and the tree must be refitted; the file g.txt
    // itself is left on disk.
    out = linkdel(tree);
    EXPECT_TRUE(out.refitTree);
    EXPECT_EQ(shown(), "A(A1,f.txt(kid)),B");
    EXPECT_TRUE(fileExists(dir + "g.txt"));

    // A plain memo, or no selection: nothing.
    for (TreeNode* s : {findMemo(tree, "B"), findMemo(tree, "f.txt"), static_cast<TreeNode*>(nullptr)}) {
        // B, the former link that is now plain, and no selection at all: each leaves every flag
        // false.
        tree.Select(s);
        out = linkdel(tree);
        EXPECT_FALSE(out.clearEditor1 || out.refitTree || out.repaintTree || out.modified);
    }
    EXPECT_EQ(shown(), "A(A1,f.txt(kid)),B");
}

TEST_F(FileLinksTest, DroppedTextBecomesAPlainMemoAtTheEnd) {
    tree.Select(findMemo(tree, "A1"));
    // The lines of f.txt become a plain memo at the end of the top level, even though A1 is
    // selected, and no message is given.
    Outcome out = addFileMemo(tree, dir + "f.txt");
    EXPECT_TRUE(out.modified);
    EXPECT_TRUE(out.message.empty());
    // One that cannot be read makes nothing, as a link to it would not.
    for (Outcome refused : {addFileMemo(tree, dir + "missing.txt"), linkAtEnd(tree, dir + "missing.txt")}) {
        // Both addFileMemo and linkAtEnd refuse an unreadable file the same way: a message, a
        // detail holding the full path, no node and no flags.
        EXPECT_FALSE(refused.message.empty());
        EXPECT_NE(refused.detail.find(dir + "missing.txt"), std::string::npos) << refused.detail;
        EXPECT_EQ(refused.created, nullptr);
        EXPECT_FALSE(refused.modified || refused.refitTree || refused.clearHits);
    }
    // Dropping uses its own message, not the kTextFileNotRead that linking gives.
    EXPECT_EQ(addFileMemo(tree, dir + "missing.txt").message, msg::kDroppedFileUnreadable);
    EXPECT_EQ(shown(), "A(A1),B,f.txt{one|two|three}");
}

TEST_F(FileLinksTest, TextFilesAboveTheLimitAreRefusedUnread) {
    // Sparse: as large as it says, without the disk space.
    const std::string big = dir + "big.txt";
    ASSERT_TRUE(writeFileAtomic(big, "x").ok);
    // truncate makes the file one byte larger than kMaxTextFileBytes; readTextFileLines rejects it
    // by size and returns no lines, and linking reports the same message.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxTextFileBytes + 1)), 0);
    const TextFileLines read = readTextFileLines(big);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, msg::kTextFileTooLarge);
    EXPECT_TRUE(read.lines.empty());
    EXPECT_EQ(linkAtEnd(tree, big).message, msg::kTextFileTooLarge);
}

TEST_F(FileLinksTest, CaptionsSayWhatTheFileNameLost) {
    // The caption shows "?" for the emoji, and captionLost lists the code point it replaced, for
    // both the link and the plain memo.
    const std::string name = dir + "plan\xF0\x9F\x98\x80.txt";  // an emoji, not in CP932
    ASSERT_TRUE(writeFileAtomic(name, "x").ok);
    for (const Outcome& out : {linkAtEnd(tree, name), addFileMemo(tree, name)}) {
        ASSERT_NE(out.created, nullptr);
        EXPECT_EQ(out.created->text(), "plan?.txt");
        EXPECT_EQ(out.captionLost, std::vector<char32_t>{U'\U0001F600'});
    }
    // A plain ASCII name loses nothing.
    EXPECT_TRUE(linkAtEnd(tree, dir + "g.txt").captionLost.empty());
}

// Only ".txt" and ".bqn" in exactly lower case count, taken after the last dot of the last path
// component; a name that is just ".txt" is a text file, and a dot in a folder name is not.
TEST(DroppedFiles, KindIsTheExactLowerCaseExtension) {
    const struct {
        const char* path;
        DropKind kind;
    } cases[] = {
        {"/home/u/notes.txt", DropKind::TextFile},
        {"/home/u/notes.bqn", DropKind::NoteFile},
        {"/home/u/Notes.TXT", DropKind::Ignored},
        {"/home/u/notes.Bqn", DropKind::Ignored},
        {"/home/u/notes.txt.gz", DropKind::Ignored},
        {"/home/u/notes.text", DropKind::Ignored},
        {"/home/u/txt", DropKind::Ignored},
        {"/home/u.txt/notes", DropKind::Ignored},  // the folder's dot is no extension
        {"/home/u/.txt", DropKind::TextFile},
        {"", DropKind::Ignored},
    };
    for (const auto& c : cases) EXPECT_EQ(dropKind(c.path), c.kind) << c.path;
}

TEST(DroppedFiles, MenuOffersWhatFitsTheFileAndThePlace) {
    //                          open   alladd nil    linkadd sub1   sub2
    const DropMenuItems note{true, true, false, false, false, false};
    // A note file offers open and alladd wherever it lands. A text file offers nil and linkadd,
    // plus sub1 and sub2 only when dropped on a memo. An ignored file gets the default, all false.
    const DropMenuItems textOnMemo{false, false, true, true, true, true};
    const DropMenuItems textElsewhere{false, false, true, true, false, false};
    EXPECT_EQ(dropMenuItems(DropKind::NoteFile, true), note);
    EXPECT_EQ(dropMenuItems(DropKind::NoteFile, false), note);
    EXPECT_EQ(dropMenuItems(DropKind::TextFile, true), textOnMemo);
    EXPECT_EQ(dropMenuItems(DropKind::TextFile, false), textElsewhere);
    EXPECT_EQ(dropMenuItems(DropKind::Ignored, true), DropMenuItems{});
}

}  // namespace
}  // namespace bq::links
