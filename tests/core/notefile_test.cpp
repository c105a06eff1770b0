/*
 * Checks the note file format end to end: the writer's exact bytes, the reader's rebuild of notes,
 * memos, levels, selection and expanded state, how malformed or cut files are read as far as they
 * are sound and reported by line, and how linked text files are read and rewritten on save.
 * Helpers build memos and blocks in the writer's layout, and outline reduces a document to
 * "level:caption" strings so that whole trees compare in one assertion. Fixture tests run in a
 * fresh temporary directory so saves, links, symlinks and permissions act on real files.
 */
#include "files/notefile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"
#include "tests/core/filesizelimit.h"

namespace bq {
namespace {

// ------------------------------------------------------------- helpers

TreeNode* memo(TreeView& tv, TreeNode* parent, std::string_view caption, std::vector<std::string> lines = {},
               int icon = 0) {
    // The icon is set as both the normal and the selected image index, so a round trip can check
    // that both come back.
    TreeNode* n = newMemo(tv.AddChild(parent, sj(caption)));
    n->data()->FText = std::move(lines);
    n->setImageIndex(icon);
    n->setSelectedIndex(icon);
    return n;
}

// One string per memo, "level:caption", in pre-order; the note's title first.
std::vector<std::string> outline(const Note& note) {
    // The title is bracketed so it cannot be confused with a memo entry; memos follow in getNext
    // order, which is pre-order.
    std::vector<std::string> out{"[" + cp932::toUtf8(note.title) + "]"};
    for (TreeNode* n = note.tree.GetFirstNode(); n; n = n->getNext())
        out.push_back(std::to_string(n->level()) + ":" + cp932::toUtf8(n->text()));
    return out;
}

std::vector<std::string> outline(const Document& doc) {
    std::vector<std::string> out;
    for (int i = 0; i < doc.noteCount(); ++i) {
        auto o = outline(doc.note(i));
        out.insert(out.end(), o.begin(), o.end());
    }
    return out;
}

// Every line, the last included, gets its own CR LF, so a trailing "" element produces the blank
// line that closes a header or block.
std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string s;
    for (auto l : lines) (s += l) += "\r\n";
    return s;
}

// A block as the writer makes it, for building fixtures.
std::string block(std::string_view indexAndTitle, std::string_view level, std::string_view caption,
                  std::initializer_list<std::string_view> text = {}, std::string_view link = "") {
    // Fields in order are the block marker, "index-:::-title", level, caption, icon, selected
    // flag, expanded flag, two empty lines, link path and text start marker. With the end marker
    // and the closing blank line, a block with no text is 13 lines, which the tests use to compute
    // problem line numbers.
    std::string s = crlf({"::/memo/::", indexAndTitle, level, caption, "0", "0", "0", "", "", link, "set Begin<<<"});
    for (auto l : text) (s += l) += "\r\n";
    return s + crlf({">>>EOM;", ""});
}

const std::string kHeader = crlf({"BranchQuill data", "v0.12", "0", ""});

struct Loaded {
    Document doc;
    int tabcount = 0;
    LoadResult result;
};

void load(Loaded& l, std::string_view bytes, LoadOptions options = {}) {
    // A null target tree and add mode off make this the replace-mode load of the whole document.
    l.result = LoadTreeviewFromBytes(l.doc, l.tabcount, nullptr, bytes, false, options);
}

class NoteFileDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so pattern becomes the real directory name.
        std::string pattern = ::testing::TempDir() + "notefile_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets path() join a name by plain concatenation.
        dir_ = pattern + "/";
    }
    void TearDown() override {
        ::chmod(dir_.c_str(), 0755);
        // Tests make the directory read-only and a file unreadable, so write permission is
        // restored before removal, or rm could leave files behind.
        std::system(("chmod -R u+w '" + dir_ + "' 2>/dev/null; rm -rf '" + dir_ + "'").c_str());
    }
    std::string path(std::string_view name) const { return dir_ + std::string(name); }
    static void put(const std::string& p, std::string_view bytes) { ASSERT_TRUE(writeFileAtomic(p, bytes).ok); }
    static std::string get(const std::string& p) { return readWholeFile(p).bytes; }
    // The sorted listing without "." and ".." lets a test assert that a failed save left no extra
    // file in the directory.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir_.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string n = e->d_name; n != "." && n != "..") names.push_back(n);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir_;
};

// ------------------------------------------------------------- writer

TEST_F(NoteFileDir, WritesTheDocumentByteForByteAndTheLinkedFileWithCrLf) {
    Document doc;
    int tabcount = 0;
    doc.setTitle(0, "Work");
    // A is expanded and B is selected, so A's block carries the expanded flag 1 and B's the
    // selected flag 1.
    TreeNode* a = memo(doc.note(0).tree, nullptr, "A", {"a one", "  a two  "}, 2);
    TreeNode* b = memo(doc.note(0).tree, a, "B", {"b"});
    a->setExpanded(true);
    doc.note(0).tree.Select(b);
    doc.addNote(sj("空"), tabcount);  // no memos: not written, takes no index
    // This note's index is 1, not 2, because the empty note before it is skipped and takes no
    // index.
    Note& third = doc.addNote(sj("リンク"), tabcount);
    const std::string linked = path("linked.txt");
    put(linked, "old\n");
    // A linked memo's lines go to its file, so its block in the note file has no text lines and
    // carries only the path.
    TreeNode* l = memo(third.tree, nullptr, "L", {"x", "y"}, 5);
    l->data()->FFile = linked;

    const std::string expected =
        crlf({"BranchQuill data", "v0.12", "0", ""}) +
        crlf({"::/memo/::", "0-:::-Work", "0", "A", "2", "0", "1", "", "", "", "set Begin<<<", "a one", "  a two  ",
              ">>>EOM;", ""}) +
        crlf({"::/memo/::", "0-:::-Work", "1", "B", "0", "1", "0", "", "", "", "set Begin<<<", "b", ">>>EOM;", ""}) +
        crlf({"::/memo/::", "1-:::-" + sj("リンク"), "0", "L", "5", "0", "0", "", "", linked, "set Begin<<<", ">>>EOM;",
              ""});
    EXPECT_EQ(BuildNoteFile(doc), expected);

    const SaveResult saved = SaveTreeviewToFile(doc, path("doc.bqn"));
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_TRUE(saved.linkErrors.empty());
    EXPECT_EQ(get(path("doc.bqn")), expected);
    // The linked file is rewritten with CR LF even though it held an LF-ended line before.
    EXPECT_EQ(get(linked), "x\r\ny\r\n");
}

TEST(NoteFileWriter, ActiveNoteValueCountsSavedNotesUpToTheActiveOne) {
    struct Case {
        std::vector<bool> hasMemos;
        int active;
        const char* expected;
    };
    // The value is the number of saved notes from index 0 through the active one, minus one.
    // Active note 0 with no memos gives -1, and in {true, false, true} with active 2 two notes are
    // saved, giving 1.
    const Case cases[] = {
        {{false, true}, 0, "-1"},
        {{true, false, true}, 1, "0"},
        {{true, false, true}, 2, "1"},
        {{false, false, true}, 2, "0"},
        {{true}, 0, "0"},
    };
    for (const Case& c : cases) {
        Document doc;
        int tabcount = 0;
        for (std::size_t i = 0; i < c.hasMemos.size(); ++i) {
            // A document always has note 0, so only the later notes are added.
            Note& n = i == 0 ? doc.note(0) : doc.addNote("n", tabcount);
            if (c.hasMemos[i]) memo(n.tree, nullptr, "m");
        }
        doc.setActive(c.active);
        const std::string file = BuildNoteFile(doc);
        // The third line of the file, index 2, is the active note value.
        EXPECT_EQ(cp932::splitLines(file).at(2), c.expected) << "active " << c.active;
    }
}

TEST(NoteFileWriter, OneLineFieldsCannotBreakTheBlockStructure) {
    Document doc;
    doc.setTitle(0, "two\r\nlines");
    memo(doc.note(0).tree, nullptr, "cap\ntion", {"text"});
    Loaded back;
    load(back, BuildNoteFile(doc));
    EXPECT_TRUE(back.result.problems.empty());
    // Each break character becomes one space: the title's CR LF turns into two spaces and the
    // caption's LF into one, so a field cannot spill into the following lines.
    EXPECT_EQ(outline(back.doc), (std::vector<std::string>{"[two  lines]", "0:cap tion"}));
    EXPECT_EQ(back.doc.note(0).tree.GetFirstNode()->data()->FText, std::vector<std::string>{"text"});
}

// ------------------------------------------------------------- reader

TEST(NoteFileReader, RoundTripRebuildsEveryNoteMemoAndState) {
    Document doc;
    int tabcount = 0;
    // The title holds the " -:::- " separator itself and must come back whole, so the reader
    // cannot split the index line at the last separator.
    doc.setTitle(0, sj("仕事 -:::- 計画"));
    TreeView& t0 = doc.note(0).tree;
    // Leading and trailing spaces, an empty line and a line equal to the block marker must all
    // survive as plain text.
    TreeNode* a = memo(t0, nullptr, "親", {" 先頭の空白", "", "::/memo/::", "末尾 "}, 3);
    TreeNode* b = memo(t0, a, "B", {"b"});
    memo(t0, b, "C");
    memo(t0, nullptr, "D");
    a->setExpanded(true);
    t0.Select(b);
    doc.addNote("empty", tabcount);
    Note& n2 = doc.addNote("second", tabcount);
    memo(n2.tree, nullptr, "E", {"e"}, 7);
    n2.tree.Select(n2.tree.GetFirstNode());
    doc.setActive(2);
    const std::string written = BuildNoteFile(doc);

    Loaded back;
    load(back, written, {.treeselect = true, .treeexp = true});
    ASSERT_TRUE(back.result.ok());
    EXPECT_TRUE(back.result.problems.empty());
    EXPECT_EQ(outline(back.doc),
              (std::vector<std::string>{"[仕事 -:::- 計画]", "0:親", "1:B", "2:C", "0:D", "[second]", "0:E"}));
    // Active was 2 when saved, but the empty note was not written, so the rebuilt document counts
    // one note fewer before it.
    EXPECT_EQ(back.doc.activeIndex(), 1);  // the empty note is gone
    TreeView& r0 = back.doc.note(0).tree;
    EXPECT_EQ(r0.Selected(), r0.item(1));
    EXPECT_TRUE(r0.item(0)->expanded());
    EXPECT_FALSE(r0.item(1)->expanded());
    EXPECT_EQ(r0.item(0)->imageIndex(), 3);
    EXPECT_EQ(r0.item(0)->selectedIndex(), 3);
    EXPECT_EQ(r0.item(0)->data()->FText, a->data()->FText);
    EXPECT_EQ(back.tabcount, 1);
    // Writing the loaded document again must give the same bytes, so nothing read was lost or
    // altered.
    EXPECT_EQ(BuildNoteFile(back.doc), written);
}

TEST(NoteFileReader, LevelsOnlySayWhereTheMemoGoesRelativeToThePreviousOne) {
    struct Case {
        std::vector<const char*> levels;
        std::vector<std::string> expected;  // level:caption, captions are the block numbers
    };
    // A level may rise by at most one over the previous memo: "0, 3, 3" nests as 0, 1, 2. The
    // first memo is always a root, and a negative level goes back to the root.
    const Case cases[] = {
        {{"0", "3", "3", "1", "0"}, {"0:0", "1:1", "2:2", "1:3", "0:4"}},
        {{"2", "2", "5"}, {"0:0", "1:1", "2:2"}},  // a first block at level 2 is still a root
        {{"0", "1", "2", "-4", "1"}, {"0:0", "1:1", "2:2", "0:3", "1:4"}},
    };
    for (const Case& c : cases) {
        std::string file = kHeader;
        for (std::size_t i = 0; i < c.levels.size(); ++i) file += block("0-:::-t", c.levels[i], std::to_string(i));
        Loaded l;
        load(l, file);
        std::vector<std::string> expected{"[t]"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(outline(l.doc), expected) << c.levels.size();
    }
}

TEST(NoteFileReader, EndMarkerAndStartMarkerInsideTextFollowTheFormat) {
    // Inside text, a start marker line is dropped and an end marker padded with spaces still ends
    // the text; "lost" after it is skipped up to the block's real end without a problem.
    const std::string file = kHeader +
                             block("0-:::-t", "0", "a", {"  keep  ", "set Begin<<<", "x", "  >>>EOM; ", "lost"}) +
                             block("0-:::-t", "0", "b", {"b"});
    Loaded l;
    load(l, file);
    EXPECT_TRUE(l.result.problems.empty());
    EXPECT_EQ(outline(l.doc), (std::vector<std::string>{"[t]", "0:a", "0:b"}));
    EXPECT_EQ(l.doc.note(0).tree.item(0)->data()->FText, (std::vector<std::string>{"  keep  ", "x"}));
    EXPECT_EQ(l.doc.note(0).tree.item(1)->data()->FText, std::vector<std::string>{"b"});
}

TEST(NoteFileReader, MagicIsComparedExactlyAndVersionTrimmed) {
    struct Case {
        std::string head;
        LoadStatus status;
    };
    // Only the version line is trimmed of spaces and tabs; the magic line must match exactly, case
    // and trailing space included. LF breaks are accepted as well as CR LF.
    const Case cases[] = {
        {crlf({"BranchQuill data", "v0.12 "}), LoadStatus::Loaded},
        {crlf({"BranchQuill data", "\tv0.12"}), LoadStatus::Loaded},
        {"BranchQuill data\nv0.12\n", LoadStatus::Loaded},
        {crlf({"BranchQuill data ", "v0.12"}), LoadStatus::NotNoteFile},
        {crlf({"branchquill data", "v0.12"}), LoadStatus::NotNoteFile},
        {crlf({".layered text"}), LoadStatus::NotNoteFile},
        {crlf({"BranchQuill data", "v0.11"}), LoadStatus::TooOld},
        {crlf({"BranchQuill data", " "}), LoadStatus::NoVersion},
        // A NUL byte at the very start leaves no magic line, not an empty file.
        {std::string("\0", 1) + crlf({"BranchQuill data", "v0.12"}), LoadStatus::NotNoteFile},
    };
    for (const Case& c : cases) {
        Loaded l;
        l.doc.setTitle(0, "before");
        memo(l.doc.note(0).tree, nullptr, "kept");
        // The active note line and a valid block are appended, so a refused header is the only
        // reason a load can fail here.
        load(l, c.head + crlf({"0", ""}) + block("0-:::-after", "0", "new"));
        EXPECT_EQ(l.result.status, c.status) << c.head;
        EXPECT_EQ(l.result.ok(), c.status == LoadStatus::Loaded);
        // The verdict before reading is the reader's own.
        EXPECT_EQ(noteFileHeaderStatus(c.head), c.status) << c.head;
        // A refused file must leave the document exactly as it was, title and memos included.
        if (!l.result.ok()) {
            EXPECT_EQ(outline(l.doc), (std::vector<std::string>{"[before]", "0:kept"})) << c.head;
        }
    }
}

// The magic line alone is a note file whose version is missing (most likely
// cut off), not a file of some other kind.
TEST(NoteFileReader, MagicLineAloneIsRefusedForItsMissingVersion) {
    for (std::string_view bytes : {"BranchQuill data", "BranchQuill data\r\n", "BranchQuill data\n\n"}) {
        Loaded l;
        memo(l.doc.note(0).tree, nullptr, "kept");
        load(l, bytes);
        EXPECT_EQ(l.result.status, LoadStatus::NoVersion) << bytes;
        EXPECT_EQ(noteFileHeaderStatus(bytes), LoadStatus::NoVersion) << bytes;
        // "NoTitle" is the untouched default title of note 0, showing the refused load changed
        // nothing.
        EXPECT_EQ(outline(l.doc), (std::vector<std::string>{"[NoTitle]", "0:kept"}));
    }
    EXPECT_STREQ(refusalMessage(LoadStatus::NoVersion), msg::kBqnNoVersion);
    EXPECT_STREQ(refusalMessage(LoadStatus::NotNoteFile), msg::kNotBqnFormat);
    EXPECT_STREQ(refusalMessage(LoadStatus::TooOld), msg::kBqnTooOld);
}

TEST(NoteFileReader, EmptyFileIsAnEmptyDocument) {
    // Empty input is accepted with no problems and, like a refusal, leaves the existing memos in
    // place.
    for (std::string_view bytes : {std::string_view("")}) {
        Loaded l;
        memo(l.doc.note(0).tree, nullptr, "kept");
        load(l, bytes);
        EXPECT_TRUE(l.result.ok());
        EXPECT_TRUE(l.result.problems.empty());
        EXPECT_EQ(outline(l.doc), (std::vector<std::string>{"[NoTitle]", "0:kept"}));
    }
}

TEST(NoteFileReader, ActiveNoteAndSelectionFollowTheSettings) {
    const std::string twoNotes =
        crlf({"BranchQuill data", "v0.12", "1", ""}) + block("0-:::-a", "0", "x") + block("1-:::-b", "0", "y");
    std::string withSelection = twoNotes;
    // The offset 18 is the index line "1-:::-b" (7) plus CR LF (9), the level line (12), the
    // caption line (15) and the icon line (18), which lands on the first byte of y's selected
    // flag.
    withSelection.replace(withSelection.find("1-:::-b") + 18, 1, "1");  // y's selected flag
    ASSERT_EQ(cp932::splitLines(withSelection).at(22), "1");
    {
        Loaded l;
        load(l, withSelection, {.treeselect = true, .treeexp = false});
        EXPECT_EQ(l.doc.activeIndex(), 1);
        EXPECT_EQ(l.doc.note(1).tree.Selected(), l.doc.note(1).tree.item(0));
    }
    {
        Loaded l;
        load(l, withSelection, {.treeselect = false, .treeexp = false});
        // Without treeselect, neither the stored active note nor the stored selection is applied.
        EXPECT_EQ(l.doc.activeIndex(), 0);
        EXPECT_EQ(l.doc.note(1).tree.Selected(), nullptr);
    }
    for (const char* value : {"-1", "2", "99", ""}) {
        std::string file = twoNotes;
        // The first "\r\n1\r\n" follows the version line, so only the active note value is
        // replaced.
        file.replace(file.find("\r\n1\r\n"), 5, std::string("\r\n") + value + "\r\n");
        Loaded l;
        load(l, file, {.treeselect = true, .treeexp = false});
        // Values below zero, past the last note or empty fall back to note 0 and are not reported
        // as a problem.
        EXPECT_EQ(l.doc.activeIndex(), 0) << value;
        EXPECT_TRUE(l.result.problems.empty()) << value;
    }
}

// Only a memo with children can be expanded; its stored state counts
// whatever its depth, and the Memo Pad keeps its memos folded.
TEST(NoteFileReader, ExpandedStatesAreRestoredOnlyWithTreeexp) {
    auto memoWith = [](std::string_view level, std::string_view caption, bool expand) {
        std::string b = block("0-:::-t", level, caption);
        // The replaced span is the caption plus three "\r\n0" pairs (caption.size() + 9) and ends
        // on the expanded flag, which becomes 1.
        if (expand)
            b.replace(b.find(std::string(caption) + "\r\n0\r\n0\r\n0"), caption.size() + 9,
                      std::string(caption) + "\r\n0\r\n0\r\n1");
        return b;
    };
    const std::string file = kHeader + memoWith("0", "a", true) + memoWith("1", "b", true) + memoWith("2", "c", true) +
                             memoWith("0", "d", true) + memoWith("0", "e", false) + memoWith("1", "f", true);
    struct Case {
        const char* caption;
        bool expanded;
    };
    // Only a and b have children (b and c); c, d and f have none, and e's flag is 0, so only a and
    // b may unfold.
    const Case cases[] = {{"a", true}, {"b", true}, {"c", false}, {"d", false}, {"e", false}, {"f", false}};
    for (bool treeexp : {true, false}) {
        Loaded l;
        load(l, file, {.treeselect = true, .treeexp = treeexp});
        const TreeView& tree = l.doc.note(0).tree;
        ASSERT_EQ(tree.Count(), 6);
        for (int i = 0; i < 6; ++i) {
            const TreeNode* n = tree.item(i);
            ASSERT_EQ(n->text(), cases[i].caption);
            EXPECT_EQ(n->expanded(), treeexp && cases[i].expanded) << n->text() << " treeexp " << treeexp;
        }
        // The stored flag is kept on the memo even when treeexp leaves the node folded.
        EXPECT_EQ(tree.item(0)->data()->Fexpand, 1);
    }
    Document doc;
    int tabcount = 0;
    ASSERT_TRUE(
        LoadTreeviewFromBytes(doc, tabcount, &doc.memoPad, file, false, {.treeselect = true, .treeexp = true}).ok());
    ASSERT_EQ(doc.memoPad.Count(), 6);
    EXPECT_FALSE(doc.memoPad.item(0)->expanded());
}

TEST(NoteFileReader, AddModeKeepsTheDocumentAndAppendsTheFilesNotes) {
    Document doc;
    int tabcount = 0;
    doc.setTitle(0, "mine");
    memo(doc.note(0).tree, nullptr, "m0");
    Note& second = doc.addNote("mine2", tabcount);
    memo(second.tree, nullptr, "m1");
    doc.setActive(1);
    Note& created = doc.addNote("", tabcount);  // the caller's note for the file

    const std::string file = crlf({"BranchQuill data", "v0.12", "0", ""}) + block("0-:::-f0", "0", "a") +
                             block("0-:::-f0", "1", "b") + block("1-:::-f1", "0", "c");
    // In add mode the first note of the file fills the caller's created note, and later notes are
    // appended after it.
    const LoadResult r = LoadTreeviewFromBytes(doc, tabcount, &created.tree, file, true, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(outline(doc),
              (std::vector<std::string>{"[mine]", "0:m0", "[mine2]", "0:m1", "[f0]", "0:a", "1:b", "[f1]", "0:c"}));
    // Add mode keeps the active note the user was on.
    EXPECT_EQ(doc.activeIndex(), 1);
    EXPECT_EQ(tabcount, 3);

    // Replace mode into the first note empties it first.
    Document doc2;
    int tc2 = 0;
    memo(doc2.note(0).tree, nullptr, "old");
    EXPECT_TRUE(LoadTreeviewFromBytes(doc2, tc2, nullptr, file, false, {}).ok());
    EXPECT_EQ(outline(doc2), (std::vector<std::string>{"[f0]", "0:a", "1:b", "[f1]", "0:c"}));
}

TEST(NoteFileReader, MemoPadReceivesMemosButGivesNoTitleAndKeepsTheActiveNote) {
    Document doc;
    int tabcount = 0;
    doc.setTitle(0, "note");
    CreateMemoPadCategories(doc.memoPad);
    const std::string file = kHeader + block("0-:::-pad", "0", "p1") + block("0-:::-pad", "1", "p2");
    // Loading into the memo pad leaves it with only the file's two memos, while the title in the
    // file is not applied to any note.
    const LoadResult r = LoadTreeviewFromBytes(doc, tabcount, &doc.memoPad, file, false, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(doc.memoPad.Count(), 2);
    EXPECT_EQ(doc.memoPad.item(1)->level(), 1);
    EXPECT_EQ(doc.note(0).title, "note");
    EXPECT_EQ(doc.noteCount(), 1);
}

// ------------------------------------------------------------- malformed files

TEST(NoteFileReader, MalformedFilesAreReadAsFarAsSoundAndReportedByLine) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::pair<int, const char*>> problems;  // line, message
        std::vector<std::string> memos;
    };
    const std::string badLevel = block("0-:::-t", "x", "bad", {"text"});
    // A text line that reads like a block start is no reason to make a memo
    // of a block that is already known to be broken.
    const std::string noSep = block("0 t", "0", "bad", {"::/memo/::", "0-:::-t", "0", "fake"});
    // The block stops after its icon line, so the file ends inside a block header.
    const std::string truncated = crlf({"::/memo/::", "0-:::-t", "0", "cut", "0"});
    // Builds a block whose text is one line and which never gets an end marker.
    auto noEnd = [](std::string_view caption, std::string_view line) {
        return crlf({"::/memo/::", "0-:::-t", "0", caption, "0", "0", "0", "", "", "", "set Begin<<<", line});
    };
    const std::string a = block("0-:::-t", "0", "a");
    const std::string b = block("0-:::-t", "0", "b");
    const std::vector<std::string> okAB{"[t]", "0:a", "0:b"};
    const Case cases[] = {
        {"level not a number",
         kHeader + a + badLevel + b,
         {{20, msg::kNoteFileLevelNotNumber}},
         {"[t]", "0:a", "0:bad", "0:b"}},
        {"no separator", kHeader + a + noSep + b, {{19, msg::kNoteFileNoSeparator}}, okAB},
        {"note index not a number",
         kHeader + a + block("x-:::-t", "0", "bad") + b,
         {{19, msg::kNoteFileNotNumber}},
         okAB},
        {"two broken blocks",
         kHeader + a + noSep + noSep + b,
         {{19, msg::kNoteFileNoSeparator}, {36, msg::kNoteFileNoSeparator}},
         okAB},
        {"fewer than three lines",
         crlf({"BranchQuill data", "v0.12"}),
         {{3, msg::kNoteFileNoActiveNote}},
         {"[NoTitle]"}},
        {"active note not a number",
         crlf({"BranchQuill data", "v0.12", "one", ""}) + a,
         {{3, msg::kNoteFileActiveNoteNotNumber}},
         {"[t]", "0:a"}},
        {"truncated last block", kHeader + a + b + truncated, {{31, msg::kNoteFileBlockTruncated}}, okAB},
        {"end marker missing at the end",
         kHeader + a + noEnd("open", "t1"),
         {{18, msg::kNoteFileEndMissingAtEof}},
         {"[t]", "0:a", "0:open"}},
        {"end markers missing from a block on",
         kHeader + a + noEnd("open", "t1") + noEnd("b", "t2"),
         {{30, msg::kNoteFileEndMissingBeforeNext}, {30, msg::kNoteFileEndMissingAtEof}},
         {"[t]", "0:a", "0:open", "0:b"}},
    };
    for (const Case& c : cases) {
        Loaded l;
        load(l, c.file);
        // Every case still loads: problems are reported with their line, but none refuses the
        // file.
        EXPECT_TRUE(l.result.ok()) << c.name;
        std::vector<std::pair<int, std::string>> got, want;
        for (const auto& p : l.result.problems) got.emplace_back(p.line, p.message);
        for (const auto& [line, message] : c.problems) want.emplace_back(line, message);
        EXPECT_EQ(got, want) << c.name;
        EXPECT_EQ(outline(l.doc), c.memos) << c.name;
    }
    // The open block's text stops where the next sound block starts.
    Loaded l;
    // Both blocks lack an end marker; the first one's text must end where the second, well-formed,
    // block starts.
    load(l, kHeader + noEnd("open", "t1") + noEnd("b", "bt"));
    EXPECT_EQ(l.doc.note(0).tree.item(0)->data()->FText, std::vector<std::string>{"t1"});
    EXPECT_EQ(l.doc.note(0).tree.item(1)->data()->FText, std::vector<std::string>{"bt"});
}

// A number line that is not a number costs the memo nothing: an icon or
// flag becomes 0, a level keeps the memo beside the one before it, and the
// child after it stays its child. The selected flag is not read at all
// when the selection is not restored.
TEST(NoteFileReader, NumberLinesThatAreNotNumbersKeepTheMemo) {
    struct Case {
        const char* field;
        int offset;  // line in the block
        bool treeselect;
        const char* message;  // nullptr: no problem
    };
    const Case cases[] = {
        {"level", 2, true, msg::kNoteFileLevelNotNumber},      {"icon", 4, true, msg::kNoteFileNumberBecameZero},
        {"selected", 5, true, msg::kNoteFileNumberBecameZero}, {"selected, not restored", 5, false, nullptr},
        {"expanded", 6, true, msg::kNoteFileNumberBecameZero},
    };
    for (const Case& c : cases) {
        std::string x = block("0-:::-t", "0", "x", {"x text", "x two"});
        // The block is split into lines so a single numbered field can be replaced by a
        // non-number.
        std::vector<std::string> lines = cp932::splitLines(x);
        lines[static_cast<std::size_t>(c.offset)] = "?";
        x = cp932::joinLinesCrLf(lines);
        Loaded l;
        load(l, kHeader + block("0-:::-t", "0", "a") + x + block("0-:::-t", "1", "child"),
             {.treeselect = c.treeselect, .treeexp = true});
        EXPECT_EQ(outline(l.doc), (std::vector<std::string>{"[t]", "0:a", "0:x", "1:child"})) << c.field;
        std::vector<std::pair<int, std::string>> want;
        if (c.message) want.emplace_back(4 + 13 + c.offset + 1, c.message);
        std::vector<std::pair<int, std::string>> got;
        for (const auto& p : l.result.problems) got.emplace_back(p.line, p.message);
        EXPECT_EQ(got, want) << c.field;
        const TreeNode* xn = l.doc.note(0).tree.item(1);
        EXPECT_EQ(xn->data()->FText, (std::vector<std::string>{"x text", "x two"})) << c.field;
        EXPECT_EQ(xn->imageIndex(), 0) << c.field;
        // The "?" selected flag reads as 0 and the other blocks are unselected, so no node ends up
        // selected.
        EXPECT_EQ(l.doc.note(0).tree.Selected(), nullptr) << c.field;
    }
}

// Where a block has lost its end marker, the text stops at the next block
// only when that plainly is one; text that merely holds "::/memo/::", or a
// header that could not follow this block, stays text.
TEST(NoteFileReader, TextWithoutEndMarkerStopsOnlyAtAPlainBlockStart) {
    auto header = [](std::string_view indexAndTitle, std::string_view level) {
        // Eleven header lines ending in the text start marker, with caption "c" and zero flags.
        return std::vector<std::string>{
            "::/memo/::",  std::string(indexAndTitle), std::string(level), "c", "0", "0", "0", "", "", "",
            "set Begin<<<"};
    };
    // Like block() but with no end marker or closing blank line.
    auto open = [](std::string_view caption, const std::vector<std::string>& text) {
        std::string s = crlf({"::/memo/::", "0-:::-t", "0", caption, "0", "0", "0", "", "", "", "set Begin<<<"});
        for (const auto& l : text) (s += l) += "\r\n";
        return s;
    };
    // The text start marker inside text is dropped, as the format says.
    auto textOf = [](std::vector<std::string> h) {
        // The start marker at the end of an embedded header is dropped from text, so the expected
        // text stops before it.
        h.pop_back();
        return h;
    };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> memos;
        std::vector<std::string> firstText;
        std::vector<int> problemLines;
    };
    const std::string b = block("0-:::-t", "1", "b", {"b text"});
    const std::vector<std::string> inner = join({"t1"}, header("0-:::-t", "0"));
    const Case cases[] = {
        {"sound block of the same note",
         kHeader + open("a", {"t1", "t2"}) + b,
         {"[t]", "0:a", "1:b"},
         {"t1", "t2"},
         {18}},
        {"first memo of the next note",
         kHeader + open("a", {"t1"}) + block("1-:::-u", "0", "n"),
         {"[t]", "0:a", "[u]", "0:n"},
         {"t1"},
         {17}},
        {"the marker alone is text",
         kHeader + block("0-:::-t", "0", "a", {"::/memo/::", "0-:::-t", "0", "x"}) + b,
         {"[t]", "0:a", "1:b"},
         {"::/memo/::", "0-:::-t", "0", "x"},
         {}},
        {"a header of another title is text",
         kHeader +
             block("0-:::-t", "0", "a",
                   {"::/memo/::", "0-:::-other", "0", "c", "0", "0", "0", "", "", "", "set Begin<<<"}) +
             b,
         {"[t]", "0:a", "1:b"},
         textOf(header("0-:::-other", "0")),
         {}},
        {"a later note's header is text",
         kHeader +
             block("0-:::-t", "0", "a",
                   {"::/memo/::", "2-:::-t", "0", "c", "0", "0", "0", "", "", "", "set Begin<<<"}) +
             b,
         {"[t]", "0:a", "1:b"},
         textOf(header("2-:::-t", "0")),
         {}},
        {"the next note cannot start below level 0",
         kHeader +
             block("0-:::-t", "0", "a",
                   {"::/memo/::", "1-:::-u", "1", "c", "0", "0", "0", "", "", "", "set Begin<<<"}) +
             b,
         {"[t]", "0:a", "1:b"},
         textOf(header("1-:::-u", "1")),
         {}},
        {"a header in text of an open block",
         kHeader + open("a", inner) + b,
         {"[t]", "0:a", "0:c", "1:b"},
         {"t1"},
         {17, 28}},
    };
    for (const Case& c : cases) {
        Loaded l;
        load(l, c.file);
        EXPECT_EQ(outline(l.doc), c.memos) << c.what;
        EXPECT_EQ(l.doc.note(0).tree.item(0)->data()->FText, c.firstText) << c.what;
        std::vector<int> lines;
        for (const auto& p : l.result.problems) lines.push_back(p.line);
        EXPECT_EQ(lines, c.problemLines) << c.what;
        // Every problem in these cases must be the end marker missing before the next block.
        for (const auto& p : l.result.problems) EXPECT_EQ(p.message, msg::kNoteFileEndMissingBeforeNext) << c.what;
    }
    // The block after the open one keeps its own text.
    Loaded l;
    load(l, kHeader + open("a", {"t1"}) + b);
    EXPECT_EQ(l.doc.note(0).tree.item(1)->data()->FText, std::vector<std::string>{"b text"});
}

// A NUL byte ends the memo's text; the rest of that text is dropped up to
// the end marker, and the memos after it are read as usual.
TEST(NoteFileReader, NulByteCutsOnlyItsOwnMemo) {
    const std::string nul(1, '\0');
    const std::string b = block("0-:::-t", "0", "b", {"b text"});
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> memos;
        std::vector<std::string> firstText;
        int line;
        std::size_t dropped;
        std::vector<int> otherProblems;
    };
    const Case cases[] = {
        {"in the text",
         kHeader + block("0-:::-t", "0", "a", {"one", "be" + nul + "fore", "two", "three"}) + b,
         {"[t]", "0:a", "0:b"},
         {"one", "be"},
         17,
         std::string(nul + "fore\r\ntwo\r\nthree\r\n").size(),
         {}},
        {"in a text without end marker",
         kHeader + crlf({"::/memo/::", "0-:::-t", "0", "a", "0", "0", "0", "", "", "", "set Begin<<<", nul + "x"}) + b,
         {"[t]", "0:a", "0:b"},
         {""},
         16,
         4,
         {17}},
        {"in the caption",
         kHeader + block("0-:::-t", "0", "cap" + nul + "tion", {"text"}) + b,
         {"[t]", "0:cap", "0:b"},
         {"text"},
         8,
         5,
         {}},
    };
    for (const Case& c : cases) {
        Loaded l;
        load(l, c.file);
        EXPECT_EQ(outline(l.doc), c.memos) << c.what;
        EXPECT_EQ(l.doc.note(0).tree.item(0)->data()->FText, c.firstText) << c.what;
        EXPECT_EQ(l.doc.note(0).tree.item(1)->data()->FText, std::vector<std::string>{"b text"}) << c.what;
        std::vector<int> others;
        int nulProblems = 0;
        for (const auto& p : l.result.problems) {
            if (p.line == c.line) {
                ++nulProblems;
                // The message is the fixed text followed directly by the number of dropped bytes.
                EXPECT_EQ(p.message, msg::kNoteFileNulInText + std::to_string(c.dropped)) << c.what;
            } else {
                others.push_back(p.line);
            }
        }
        EXPECT_EQ(nulProblems, 1) << c.what;
        EXPECT_EQ(others, c.otherProblems) << c.what;
    }
}

// A sound file cut short anywhere but right after a whole block is
// reported; cut at a block's end it is a sound, shorter file. So is one
// that lost only the LF of its last CR LF: a lone CR ends a line too.
TEST(NoteFileReader, EveryTruncationIsReported) {
    Document doc;
    doc.setTitle(0, "t");
    memo(doc.note(0).tree, nullptr, "a", {"a one", "a two"});
    TreeNode* l = memo(doc.note(0).tree, nullptr, "link");
    // The path never exists, and loading below turns off readLinkedFiles, so the link memo is read
    // only from the note file.
    l->data()->FFile = "/nonexistent/link.txt";
    memo(doc.note(0).tree, nullptr, "c", {"c"});
    const std::string file = BuildNoteFile(doc);
    const std::string blockEnd = ">>>EOM;\r\n\r\n";
    int unreported = 0;
    // Every cut length from one byte to one short of the whole file is tried.
    for (std::size_t n = 1; n < file.size(); ++n) {
        const std::string cut = file.substr(0, n);
        // A cut right after a CR still ends on a complete line, because a lone CR is a line end.
        const std::string ended = cut.ends_with('\r') ? cut + "\n" : cut;
        // A cut is sound only when it ends on a whole block, with end marker and blank line, or is
        // exactly the 4-line header.
        const bool wholeBlocks = ended.ends_with(blockEnd) || ended == file.substr(0, kHeader.size());
        Loaded loaded;
        load(loaded, cut, {.treeselect = true, .treeexp = true, .readLinkedFiles = false});
        const bool reported = !loaded.result.ok() || !loaded.result.problems.empty();
        if (reported == wholeBlocks) {
            ++unreported;
            ADD_FAILURE() << "cut after " << n << " bytes: " << (reported ? "reported" : "not reported");
        }
        // A broken reader would fail at almost every cut; stopping after a few keeps the output
        // readable.
        if (unreported > 5) break;
    }
}

TEST(NoteFileReader, BytesThatAreNotCp932SurviveLoadAndSave) {
    // Lone trail bytes, a lead byte without its trail, 0x80, 0xA0, 0xFD-0xFF.
    const std::string odd = "\x81\x7f|\x80|\xa0|\xfd\xfe\xff|\x82";
    const std::string file =
        crlf({"BranchQuill data", "v0.12", "0", ""}) + block("0-:::-" + odd, "0", odd, {odd, "\x81", "ok \x82\xa0"});
    Loaded l;
    load(l, file);
    EXPECT_TRUE(l.result.problems.empty());
    // Writing the loaded document must give back the same bytes, so the odd bytes pass through the
    // reader and writer unchanged.
    EXPECT_EQ(BuildNoteFile(l.doc), file);
}

// ------------------------------------------------------------- saving

// The save names exactly the memos whose text the next load would not give
// back: what it reports and what a load really loses are the same lines.
TEST_F(NoteFileDir, SaveNamesTheTextLinesTheNextLoadWouldNotGiveBack) {
    using Kind = TextLineNotKept::Kind;
    auto header = [](std::string_view indexAndTitle, std::string_view level) {
        // A whole 11-line header plus a text line, so the reader would take it for a new block if
        // it followed a known note.
        return std::vector<std::string>{"::/memo/::",
                                        std::string(indexAndTitle),
                                        std::string(level),
                                        "c",
                                        "0",
                                        "0",
                                        "0",
                                        "",
                                        "",
                                        "",
                                        "set Begin<<<",
                                        "body"};
    };
    struct Case {
        const char* what;
        std::vector<std::string> text;
        std::vector<std::pair<int, Kind>> lost;  // line, kind
    };
    // Only an end marker, even padded with spaces and tabs, or an exact start marker, is lost. A
    // header is lost as a block start only when it names this note or the next one; under another
    // title just its start marker line is lost.
    const Case cases[] = {
        {"plain text", {"plain", " >>>EOM;x", "set Begin<<< too"}, {}},
        {"end marker with spaces", {"one", "  >>>EOM;\t", "after"}, {{2, Kind::TextEnd}}},
        {"start marker", {"set Begin<<<"}, {{1, Kind::TextStart}}},
        {"block marker alone", {"::/memo/::", "x"}, {}},
        {"a header of this note", header("0-:::-t", "3"), {{1, Kind::BlockStart}, {11, Kind::TextStart}}},
        {"a header of the next note", header("1-:::-u", "0"), {{1, Kind::BlockStart}, {11, Kind::TextStart}}},
        {"a header of another title", header("0-:::-other", "0"), {{11, Kind::TextStart}}},
    };
    for (const Case& c : cases) {
        Document doc;
        int tabcount = 0;
        doc.setTitle(0, "t");
        TreeNode* m = memo(doc.note(0).tree, nullptr, "m", c.text);
        memo(doc.note(0).tree, nullptr, "next", {"n"});
        // The linked memo's text goes to its file and not into the note file, so its end marker
        // line is never named.
        TreeNode* linked = memo(doc.note(0).tree, nullptr, "link", {">>>EOM;"});
        linked->data()->FFile = path("link.txt");
        memo(doc.addNote("u", tabcount).tree, nullptr, "other", {"o"});

        const SaveResult r = SaveTreeviewToFile(doc, path("doc.bqn"));
        ASSERT_TRUE(r.ok) << c.what;
        std::vector<std::pair<int, Kind>> lost;
        for (const TextLineNotKept& l : r.linesNotKept) {
            EXPECT_EQ(l.page, 0) << c.what;
            EXPECT_EQ(l.memo, m) << c.what;
            lost.emplace_back(l.line, l.kind);
        }
        EXPECT_EQ(lost, c.lost) << c.what;
        // FindTextLinesNotKept must agree with what the save reported.
        EXPECT_EQ(FindTextLinesNotKept(doc).size(), r.linesNotKept.size()) << c.what;

        Loaded back;
        load(back, get(path("doc.bqn")));
        // The first memo's text and the whole outline are compared to show that exactly the named
        // cases lose something on reload.
        const bool keptWhole =
            back.doc.note(0).tree.item(0)->data()->FText == c.text && outline(back.doc) == outline(doc);
        EXPECT_EQ(keptWhole, c.lost.empty()) << c.what;
    }
    EXPECT_NE(std::string(textLineNotKeptMessage(Kind::TextEnd)).find(">>>EOM;"), std::string::npos);
}

TEST_F(NoteFileDir, FailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
    Document doc;
    memo(doc.note(0).tree, nullptr, "old");
    ASSERT_TRUE(SaveTreeviewToFile(doc, path("doc.bqn")).ok);
    const std::string before = get(path("doc.bqn"));
    // 2000 lines of 60 bytes put the new content far past the 4096-byte limit below.
    doc.note(0).tree.item(0)->data()->FText.assign(2000, std::string(60, 'x'));

    // The disk "fills up" half way through the new content.
    SaveResult r;
    {
        // The limit stays in force only for this scope.
        const test::FileSizeLimit full(4096);
        ASSERT_TRUE(full.active());
        r = SaveTreeviewToFile(doc, path("doc.bqn"));
    }

    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("doc.bqn"), std::string::npos) << r.error;
    // The old file keeps its previous bytes, and the listing shows no partial or temporary file
    // beside it.
    EXPECT_EQ(get(path("doc.bqn")), before);
    EXPECT_EQ(entries(), std::vector<std::string>{"doc.bqn"});

    if (::geteuid() != 0) {  // root writes into read-only folders
        ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
        EXPECT_FALSE(SaveTreeviewToFile(doc, path("doc.bqn")).ok);
        ::chmod(dir_.c_str(), 0755);
        EXPECT_EQ(get(path("doc.bqn")), before);
    }
    ::mkdir(path("folder.bqn").c_str(), 0755);
    // A directory in the file's place makes the save fail.
    EXPECT_FALSE(SaveTreeviewToFile(doc, path("folder.bqn")).ok);
}

TEST_F(NoteFileDir, FailedSaveDoesNotTouchLinkedFiles) {
    Document doc;
    TreeNode* l = memo(doc.note(0).tree, nullptr, "L", {"new"});
    put(path("link.txt"), "old\r\n");
    l->data()->FFile = path("link.txt");
    ::mkdir(path("folder.bqn").c_str(), 0755);
    EXPECT_FALSE(SaveTreeviewToFile(doc, path("folder.bqn")).ok);
    // The save fails, and the linked file keeps its old bytes.
    EXPECT_EQ(get(path("link.txt")), "old\r\n");
}

TEST_F(NoteFileDir, LinkedFilesAreReadAndRewrittenOnlyWhenTheMemoDiffers) {
    put(path("same.txt"), "one\ntwo");  // LF, no final break: same lines as the memo
    put(path("changed.txt"), "old\n");
    const std::string file = kHeader + block("0-:::-t", "0", "same", {}, path("same.txt")) +
                             block("0-:::-t", "0", "changed", {}, path("changed.txt")) +
                             block("0-:::-t", "0", "gone", {"ignored"}, path("missing.txt"));
    Loaded l;
    load(l, file);
    TreeView& tv = l.doc.note(0).tree;
    // LF breaks and a missing final break still read as the same two lines.
    EXPECT_EQ(tv.item(0)->data()->FText, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(tv.item(0)->data()->FFile, path("same.txt"));
    EXPECT_TRUE(tv.item(2)->data()->FFile.empty());  // a missing file drops the link
    // The memo's lines in the note file are not taken as its text once the link is dropped.
    EXPECT_TRUE(tv.item(2)->data()->FText.empty());  // and its lines in the note file are not text

    Loaded off;
    load(off, file, {.treeselect = true, .treeexp = true, .readLinkedFiles = false});
    // With readLinkedFiles off, the link path is dropped too.
    EXPECT_TRUE(off.doc.note(0).tree.item(0)->data()->FFile.empty());

    tv.item(1)->data()->FText = {"new"};
    const SaveResult r = SaveTreeviewToFile(l.doc, path("doc.bqn"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.linkErrors.empty());
    // Nothing is reported as kept, because the file changed on disk after loading.
    EXPECT_TRUE(r.linksKept.empty());
    EXPECT_EQ(get(path("same.txt")), "one\ntwo");  // untouched
    // The rewritten file uses LF, the break the file already used.
    EXPECT_EQ(get(path("changed.txt")), "new\n");  // its own line ends kept
    EXPECT_FALSE(fileExists(path("missing.txt")));
}

TEST_F(NoteFileDir, UnchangedLinkNeverClobbersAnotherProgramsEdit) {
    put(path("link.txt"), "mine\r\n");
    Loaded l;
    load(l, kHeader + block("0-:::-t", "0", "L", {}, path("link.txt")));
    // Another program changes the file after it was loaded.
    put(path("link.txt"), "theirs\r\n");
    const SaveResult r = SaveTreeviewToFile(l.doc, path("doc.bqn"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.linksKept.size(), 1u);
    EXPECT_EQ(r.linksKept[0].path, path("link.txt"));
    // The memo was not edited, so the file on disk stays and the save names it in linksKept.
    EXPECT_EQ(get(path("link.txt")), "theirs\r\n");

    // Once the memo is edited, the user's newer text wins.
    l.doc.note(0).tree.item(0)->data()->FText = {"edited"};
    ASSERT_TRUE(SaveTreeviewToFile(l.doc, path("doc.bqn")).ok);
    EXPECT_EQ(get(path("link.txt")), "edited\r\n");
}

TEST_F(NoteFileDir, UnwritableLinkedFileIsReportedByNameAndTheRestIsSaved) {
    Document doc;
    TreeNode* bad = memo(doc.note(0).tree, nullptr, "bad", {"b"});
    bad->data()->FFile = path("no/such/folder/x.txt");
    TreeNode* good = memo(doc.note(0).tree, nullptr, "good", {"g"});
    good->data()->FFile = path("good.txt");
    const SaveResult r = SaveTreeviewToFile(doc, path("doc.bqn"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.linkErrors.size(), 1u);
    EXPECT_EQ(r.linkErrors[0].path, path("no/such/folder/x.txt"));
    EXPECT_STREQ(r.linkErrors[0].message.c_str(), msg::kLinkedFileNotWritten);
    EXPECT_FALSE(r.linkErrors[0].detail.empty());
    // The failing link does not stop the other link from being written or the note file from being
    // saved.
    EXPECT_EQ(get(path("good.txt")), "g\r\n");
    Loaded back;
    load(back, get(path("doc.bqn")));
    EXPECT_EQ(outline(back.doc), (std::vector<std::string>{"[NoTitle]", "0:bad", "0:good"}));
}

TEST_F(NoteFileDir, OneFileLinkedFromTwoMemosGetsTheTextThatChanged) {
    put(path("shared.txt"), "old\r\n");
    ::symlink(path("shared.txt").c_str(), path("alias.txt").c_str());
    // The second memo reaches the file by another spelling of its path.
    const std::string file = kHeader + block("0-:::-t", "0", "A", {}, path("shared.txt")) +
                             block("0-:::-t", "0", "B", {}, dir_ + "./alias.txt");
    // The same file is reached once by its real path and once through a symlink with "./" in the
    // path; the edit is made in each memo in turn.
    for (int edited : {0, 1}) {
        put(path("shared.txt"), "old\r\n");
        Loaded l;
        load(l, file);
        TreeView& tv = l.doc.note(0).tree;
        tv.item(edited)->data()->FText = {"new"};
        const SaveResult r = SaveTreeviewToFile(l.doc, path("doc.bqn"));
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.linkErrors.empty()) << edited;
        // The edited memo's text is written, whichever spelling of the path it uses.
        EXPECT_EQ(get(path("shared.txt")), "new\r\n") << "edited memo " << edited;
        // Saved again unchanged, the other memo's older text must not win.
        ASSERT_TRUE(SaveTreeviewToFile(l.doc, path("doc.bqn")).ok);
        EXPECT_EQ(get(path("shared.txt")), "new\r\n") << "edited memo " << edited;
    }

    // Both edited differently: neither is written, and both are named.
    put(path("shared.txt"), "old\r\n");
    Loaded l;
    load(l, file);
    TreeView& tv = l.doc.note(0).tree;
    tv.item(0)->data()->FText = {"a"};
    tv.item(1)->data()->FText = {"b"};
    const SaveResult r = SaveTreeviewToFile(l.doc, path("doc.bqn"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.linkErrors.size(), 1u);
    EXPECT_STREQ(r.linkErrors[0].message.c_str(), msg::kLinkedFileSharedConflict);
    // Both memos are named on the one error, in tree order.
    EXPECT_EQ(r.linkErrors[0].memos, (std::vector<const TreeNode*>{tv.item(0), tv.item(1)}));
    EXPECT_EQ(get(path("shared.txt")), "old\r\n");
}

TEST_F(NoteFileDir, ALinkToTheNoteFileItselfNeverOverwritesIt) {
    Document doc;
    memo(doc.note(0).tree, nullptr, "plain", {"text"});
    TreeNode* self = memo(doc.note(0).tree, nullptr, "self", {"not a note file"});
    ::symlink(path("doc.bqn").c_str(), path("link-to-doc").c_str());
    // The note file is linked both directly and through a symlink; both must be recognised as the
    // note file.
    for (const std::string& link : {path("doc.bqn"), path("link-to-doc")}) {
        self->data()->FFile = link;
        const SaveResult r = SaveTreeviewToFile(doc, path("doc.bqn"));
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.linkErrors.size(), 1u) << link;
        EXPECT_STREQ(r.linkErrors[0].message.c_str(), msg::kLinkedFileIsNoteFile);
        EXPECT_EQ(r.linkErrors[0].memos, std::vector<const TreeNode*>{self});
        Loaded back;
        load(back, get(path("doc.bqn")), {.treeselect = true, .treeexp = true, .readLinkedFiles = false});
        EXPECT_TRUE(back.result.ok()) << link;
        // The note file still loads cleanly with both memos, so the link's text never overwrote
        // it.
        EXPECT_EQ(outline(back.doc), (std::vector<std::string>{"[NoTitle]", "0:plain", "0:self"})) << link;
    }
}

TEST_F(NoteFileDir, LinksThatCannotBeReadKeepTheirPathAndAreNeverWritten) {
    ::mkdir(path("folder").c_str(), 0755);
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    ::symlink(path("loop").c_str(), path("loop").c_str());
    put(path("huge.txt"), "x");
    // Sparse: as large as it says, without the disk space.
    ASSERT_EQ(::truncate(path("huge.txt").c_str(), off_t{64} << 30), 0);
    put(path("locked.txt"), "secret\r\n");
    ::chmod(path("locked.txt").c_str(), 0);
    // Permission checks do not stop root, so the unreadable-file case is added only when access is
    // really refused.
    const bool canReadAnything = ::access(path("locked.txt").c_str(), R_OK) == 0;  // root
    struct Case {
        std::string link;
        std::string reason;  // a part of what the report says
    };
    std::vector<Case> cases = {
        {path("folder"), msg::kFileNotRegular}, {path("fifo"), msg::kFileNotRegular}, {path("loop"), "symbolic links"},
        {"/dev/zero", msg::kFileNotRegular},    {path("huge.txt"), "68719476736"},
    };
    if (!canReadAnything) cases.push_back({path("locked.txt"), "Permission denied"});
    std::string file = kHeader;
    for (const Case& c : cases) file += block("0-:::-t", "0", "m", {}, c.link);
    // The FIFO is linked again by another memo but reported only once, so the problem count equals
    // the case count.
    file += block("0-:::-t", "0", "again", {}, path("fifo"));  // the same file twice: told once
    Loaded l;
    load(l, file);  // must neither hang on the FIFO nor read 64 GiB
    ASSERT_TRUE(l.result.ok());
    ASSERT_EQ(l.result.problems.size(), cases.size());
    TreeView& tv = l.doc.note(0).tree;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TNodeText* d = tv.item(static_cast<int>(i))->data();
        EXPECT_EQ(d->FFile, cases[i].link);
        EXPECT_TRUE(d->FUnread) << cases[i].link;
        EXPECT_TRUE(d->FText.empty());
        const std::string& told = l.result.problems[i].message;
        // Each report starts with the fixed message, then names the path and the reason.
        EXPECT_EQ(told.rfind(msg::kNoteFileLinkUnreadable, 0), 0u) << told;
        EXPECT_NE(told.find(cases[i].link), std::string::npos) << told;
        EXPECT_NE(told.find(cases[i].reason), std::string::npos) << told;
    }

    // Saved, even with text typed into one of them, nothing is written
    // there, and the links come back.
    tv.item(0)->data()->FText = {"typed"};
    const SaveResult r = SaveTreeviewToFile(l.doc, path("doc.bqn"));
    ASSERT_TRUE(r.ok);
    // Only the memo that got typed text is reported; the untouched unread links cause no error.
    ASSERT_EQ(r.linkErrors.size(), 1u);
    EXPECT_STREQ(r.linkErrors[0].message.c_str(), msg::kLinkedFileUnreadNotWritten);
    EXPECT_EQ(r.linkErrors[0].memos, std::vector<const TreeNode*>{tv.item(0)});
    struct stat st {};
    EXPECT_TRUE(::stat(path("folder").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    EXPECT_TRUE(::stat(path("fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(::lstat(path("loop").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    // None of the special files was written to or replaced by the save.
    EXPECT_TRUE(::stat(path("huge.txt").c_str(), &st) == 0 && st.st_size == off_t{64} << 30);
    Loaded back;
    load(back, get(path("doc.bqn")),
         {.treeselect = true, .treeexp = true, .readLinkedFiles = false, .keepUnreadLinks = true});
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(back.doc.note(0).tree.item(static_cast<int>(i))->data()->FFile, cases[i].link);
    ::chmod(path("locked.txt").c_str(), 0644);
}

TEST_F(NoteFileDir, ALinkedFileGrownTooLargeSinceItWasReadIsLeftAlone) {
    put(path("grows.txt"), "small\r\n");
    Loaded l;
    load(l, kHeader + block("0-:::-t", "0", "L", {}, path("grows.txt")));
    // The file grows to 64 GiB after loading while the memo stays unchanged.
    ASSERT_EQ(::truncate(path("grows.txt").c_str(), off_t{64} << 30), 0);
    const SaveResult r = SaveTreeviewToFile(l.doc, path("doc.bqn"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.linksKept.size(), 1u);
    struct stat st {};
    // The grown file keeps its size, so the save neither read nor rewrote it.
    EXPECT_TRUE(::stat(path("grows.txt").c_str(), &st) == 0 && st.st_size == off_t{64} << 30);
}

TEST_F(NoteFileDir, LoadFromFileReadsReplaceOrAddModeByLoadType) {
    Document src;
    memo(src.note(0).tree, nullptr, "f");
    ASSERT_TRUE(SaveTreeviewToFile(src, path("doc.bqn")).ok);

    Document doc;
    int tabcount = 0;
    memo(doc.note(0).tree, nullptr, "mine");
    // Load type "Add" appends the file's memo to note 0, giving two memos; an empty type replaces
    // them, leaving one.
    EXPECT_TRUE(LoadTreeviewFromFile(doc, tabcount, nullptr, path("doc.bqn"), "Add").ok());
    EXPECT_EQ(doc.note(0).tree.Count(), 2);
    EXPECT_TRUE(LoadTreeviewFromFile(doc, tabcount, nullptr, path("doc.bqn"), "").ok());
    EXPECT_EQ(doc.note(0).tree.Count(), 1);

    const LoadResult missing = LoadTreeviewFromFile(doc, tabcount, nullptr, path("none.bqn"), "");
    EXPECT_EQ(missing.status, LoadStatus::ReadError);
    EXPECT_NE(missing.error.find("none.bqn"), std::string::npos);
    // A failed read leaves the document as it was.
    EXPECT_EQ(doc.note(0).tree.Count(), 1);
}

// Lines end with CR LF, LF or a lone CR, as other programs may have
// written them.
TEST(NoteFileReader, EveryKindOfLineEndSplitsLines) {
    const std::string crlfFile = kHeader + block("0-:::-t", "0", "a", {"one", "", "two"});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each CR LF pair becomes the given break; the extra ++i skips the LF of the pair.
    auto replaced = [&](std::string_view by) {
        std::string s;
        for (std::size_t i = 0; i < crlfFile.size(); ++i) {
            if (crlfFile.compare(i, 2, "\r\n") == 0) {
                s += by;
                ++i;
            } else {
                s += crlfFile[i];
            }
        }
        return s;
    };
    const Case cases[] = {
        {"CR LF", crlfFile},
        {"LF", replaced("\n")},
        {"CR", replaced("\r")},
        {"no break after the last line", crlfFile.substr(0, crlfFile.size() - 2)},
    };
    for (const Case& c : cases) {
        Loaded l;
        load(l, c.bytes);
        EXPECT_TRUE(l.result.ok()) << c.what;
        ASSERT_EQ(l.doc.note(0).tree.Count(), 1) << c.what;
        EXPECT_EQ(l.doc.note(0).tree.item(0)->data()->FText, (std::vector<std::string>{"one", "", "two"})) << c.what;
    }
}

// A file far larger than what the reader gives back at a time: read from
// disk, every memo comes back whole, and a last block without its end
// marker still gets its lines, though the reader had to look ahead to the
// end of the file for the marker.
// Everything the reader makes of a file, as one text.
std::string describe(const Document& doc) {
    // Every memo's level, caption, stored expand flag, shown expanded and selected state and text
    // bytes go into one string, so two documents compare fully in one assertion.
    std::string out = "active " + std::to_string(doc.activeIndex()) + "\n";
    for (int i = 0; i < doc.noteCount(); ++i) {
        out += "note " + doc.note(i).title + "\n";
        const TreeView& tree = doc.note(i).tree;
        for (const TreeNode* n = tree.GetFirstNode(); n; n = n->getNext())
            out += std::to_string(n->level()) + " [" + std::string(n->text()) + "] " +
                   std::to_string(n->data()->Fexpand) + (n->expanded() ? "+" : "-") + (n->selected() ? "*" : " ") +
                   std::string(n->data()->FText.bytes()) + "|\n";
    }
    return out;
}

// A file built ahead on a thread of its own is what reading it here builds,
// problems included, and goes once to the caller naming the same path.
TEST_F(NoteFileDir, NoteFileBuiltAheadIsWhatReadingItHereBuilds) {
    // The file has two notes with the active value 1, p expanded and q selected, so every kind of
    // state has to come through the background build.
    std::string file = crlf({"BranchQuill data", "v0.12", "1", ""}) + block("0-:::-A", "0", "p", {"one", "", "two"}) +
                       block("0-:::-A", "1", "c", {"x"}) + block("1-:::-B", "0", "q", {"y"});
    file.replace(file.find("p\r\n0\r\n0\r\n0"), 10, "p\r\n0\r\n0\r\n1");  // p expanded
    file.replace(file.find("q\r\n0\r\n0"), 7, "q\r\n0\r\n1");             // q selected
    file += "stray\r\n";                                                  // a problem at the end
    put(path("doc.bqn"), file);
    const LoadOptions options{.treeselect = true, .treeexp = true};

    Document here;
    int tabs = 0;
    const LoadResult r = LoadTreeviewFromFile(here, tabs, nullptr, path("doc.bqn"), "", options);
    ASSERT_TRUE(r.ok());
    ASSERT_FALSE(r.problems.empty());

    NoteFileAhead ahead(path("doc.bqn"), options);
    // A take for another path returns nothing and does not use up the build, as the next take
    // shows.
    EXPECT_EQ(ahead.take(path("other.bqn")), nullptr);
    const std::unique_ptr<NoteFileAhead::Built> built = ahead.take(path("doc.bqn"));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(describe(built->doc), describe(here));
    EXPECT_EQ(built->result.problems.size(), r.problems.size());
    EXPECT_EQ(built->result.problems.front().line, r.problems.front().line);
    // The build is handed out once only.
    EXPECT_EQ(ahead.take(path("doc.bqn")), nullptr);

    NoteFileAhead missing(path("missing.bqn"), options);
    const std::unique_ptr<NoteFileAhead::Built> m = missing.take(path("missing.bqn"));
    ASSERT_NE(m, nullptr);
    // A read failure is still delivered as a build whose result carries ReadError and the path.
    EXPECT_EQ(m->result.status, LoadStatus::ReadError);
    EXPECT_NE(m->result.error.find(path("missing.bqn")), std::string::npos);

    NoteFileAhead dropped(path("doc.bqn"), options);
    dropped.discard();
    // After discard, no build is handed out.
    EXPECT_EQ(dropped.take(path("doc.bqn")), nullptr);
    NoteFileAhead neverTaken(path("doc.bqn"), options);  // waits for its thread when it goes
}

TEST_F(NoteFileDir, LargeFileReadsWholeWhileItsBytesAreGivenBack) {
    Document src;
    TreeView& tv = src.note(0).tree;
    TreeNode* parent = nullptr;
    // Every third memo is a root and the two after it are its children, which gives 4000 memos and
    // over 1 MiB of file.
    for (int i = 0; i < 4000; ++i) {
        std::vector<std::string> lines;
        for (int j = 0; j < 4; ++j)
            lines.push_back("memo " + std::to_string(i) + " line " + std::to_string(j) + std::string(40, '.'));
        TreeNode* m = memo(tv, i % 3 ? parent : nullptr, "caption " + std::to_string(i), lines);
        if (i % 3 == 0) parent = m;
    }
    const std::string bytes = BuildNoteFile(src);
    ASSERT_GT(bytes.size(), 1u << 20);
    put(path("big.bqn"), bytes);
    Document doc;
    int tabcount = 0;
    const LoadResult r = LoadTreeviewFromFile(doc, tabcount, nullptr, path("big.bqn"), "");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(BuildNoteFile(doc), bytes);

    // Cutting at the last end marker leaves the final block open to the end of the file.
    const std::string noEnd = bytes.substr(0, bytes.rfind(">>>EOM;"));
    put(path("cut.bqn"), noEnd);
    Document cut;
    const LoadResult c = LoadTreeviewFromFile(cut, tabcount, nullptr, path("cut.bqn"), "");
    // The only problem is the missing end marker; all 4000 memos are rebuilt and the open last
    // block still gets all its lines.
    ASSERT_EQ(c.problems.size(), 1u);
    ASSERT_EQ(cut.note(0).tree.Count(), 4000);
    EXPECT_EQ(cut.note(0).tree.item(3999)->data()->FText, tv.item(3999)->data()->FText);
    EXPECT_EQ(cut.note(0).tree.item(3998)->data()->FText, tv.item(3998)->data()->FText);
}

}  // namespace
}  // namespace bq
