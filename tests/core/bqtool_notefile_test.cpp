// bqtool's note-file verbs, run as a user would run them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "files/notefile.h"
#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"

namespace bq {
namespace {

// exitCode stays -1 when the tool did not exit normally, for example when it was killed by a
// signal.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class BqtoolNoteFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "bqtool_note_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // A hang shows as exit code 124 from timeout(1), not as a stuck test.
    ToolRun run(const std::string& arguments) {
        const std::string outPath = dir_ + "stdout.txt";
        const std::string errPath = dir_ + "stderr.txt";
        // Arguments go into the shell line as they are, so callers quote their own paths; output
        // and errors go to files in the test folder and are read back afterwards.
        const std::string command =
            std::string("timeout 20 '") + BQ_TEST_TOOL + "' " + arguments + " >'" + outPath + "' 2>'" + errPath + "'";
        const int status = std::system(command.c_str());
        ToolRun r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readWholeFile(outPath).bytes;
        r.err = readWholeFile(errPath).bytes;
        return r;
    }
    // Writes the bytes under the test folder and returns the full path.
    std::string put(const std::string& name, std::string_view bytes) {
        EXPECT_TRUE(writeFileAtomic(dir_ + name, bytes).ok);
        return dir_ + name;
    }

    std::string dir_;
};

// Ends every line with CRLF, the last one included, as a sound note file needs.
std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string s;
    for (auto l : lines) (s += l) += "\r\n";
    return s;
}

TEST_F(BqtoolNoteFile, DumpListsEveryMemoOnItsOwnLine) {
    Document doc;
    int tabcount = 0;
    doc.setTitle(0, "one");
    TreeView& t0 = doc.note(0).tree;
    TreeNode* a = newMemo(t0.Add(nullptr, sj("親\tタブ")));
    // Three text lines, icon 4 and the expanded flag show up in dump as the columns 3, 4 and
    // "expanded"; the selected child b shows "selected" instead.
    a->data()->FText = {"x", "y", "z"};
    a->setImageIndex(4);
    a->data()->Fexpand = 1;
    TreeNode* b = newMemo(t0.AddChild(a, "b\\"));
    t0.Select(b);
    TreeView& t1 = doc.addNote("two", tabcount).tree;
    TreeNode* l = newMemo(t1.Add(nullptr, "link"));
    // A FIFO as the linked file: neither verb reads links, so neither hangs.
    const std::string fifo = dir_ + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    l->data()->FFile = fifo;
    const std::string file = put("doc.bqn", BuildNoteFile(doc));

    const ToolRun dumped = run("dump '" + file + "'");
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_EQ(dumped.err, "");
    // Columns: note index, position in the note, caption, icon, state, line count, linked file;
    // only the linked memo has a path in the last column.
    EXPECT_EQ(dumped.out,
              "0\t0\t親\\x09タブ\t4\texpanded\t3\t\n"
              "0\t1\tb\\\\\t0\tselected\t0\t\n"
              "1\t0\tlink\t0\t-\t0\t" +
                  fifo + "\n");
    const ToolRun checked = run("check '" + file + "'");
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_EQ(checked.out + checked.err, "");
}

// The terminal speaks UTF-8 whatever the document holds: a UTF-8 document's
// captions go out as they are, not through the Shift_JIS decoder.
TEST_F(BqtoolNoteFile, DumpShowsAUtf8DocumentsCaptionsAsTheyAre) {
    // The "v0.12 UTF-8" version line marks the document as UTF-8, so the caption's bytes should
    // come out unchanged.
    const std::string file =
        put("utf8.bqn", crlf({"BranchQuill data", "v0.12 UTF-8", "0", "", "::/memo/::", "0-:::-t", "0", "café 😀 果物",
                              "0", "0", "0", "", "", "", "set Begin<<<", ">>>EOM;", ""}));
    const ToolRun dumped = run("dump '" + file + "'");
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_EQ(dumped.out, "0\t0\tcafé 😀 果物\t0\t-\t0\t\n");
}

TEST_F(BqtoolNoteFile, CheckReportsProblemsByLineAndRefusesWhatIsNoNoteFile) {
    const std::string header = crlf({"BranchQuill data", "v0.12", "0", ""});
    // A one-memo file with the caption "a"; each bad case changes one spot of it.
    const std::string sound =
        header + crlf({"::/memo/::", "0-:::-t", "0", "a", "0", "0", "0", "", "", "", "set Begin<<<", ">>>EOM;", ""});
    struct Case {
        const char* name;
        std::string bytes;
        std::string err;  // expected standard error, after "bqtool: PATH"
    };
    const Case cases[] = {
        {"sound", sound, ""},
        {"bad icon",
         header + crlf({"::/memo/::", "0-:::-t", "0", "a", "x", "0", "0", "", "", "", "set Begin<<<", ">>>EOM;", ""}),
         ":9: " + std::string(msg::kNoteFileNumberBecameZero) + "\n"},
        {"cut off", sound.substr(0, sound.size() - 5), ":5: " + std::string(msg::kNoteFileEndMissingAtEof) + "\n"},
        {"last line without its break", sound.substr(0, sound.size() - 2) + "x",
         ":17: " + std::string(msg::kNoteFileNoFinalLineBreak) + "\n"},
        {"magic only", "BranchQuill data\r\n", ": " + std::string(msg::kBqnNoVersion) + "\n"},
        {"not a note file", "hello\n", ": " + std::string(msg::kNotBqnFormat) + "\n"},
    };
    for (const Case& c : cases) {
        const std::string path = put("f.bqn", c.bytes);
        const ToolRun r = run("check '" + path + "'");
        EXPECT_EQ(r.exitCode, c.err.empty() ? 0 : 1) << c.name;
        // Errors read "bqtool: " then the path, then ":line: message" or ": message".
        EXPECT_EQ(r.err, c.err.empty() ? "" : "bqtool: " + path + c.err) << c.name;
    }
    // What is not a file is reported at once, a FIFO included.
    ASSERT_EQ(::mkfifo((dir_ + "fifo").c_str(), 0600), 0);
    ::mkdir((dir_ + "folder").c_str(), 0755);
    // Each verb must refuse a FIFO, a folder and a missing path with exit 1 and name the path;
    // opening a FIFO for reading with no writer would block, and timeout would then report 124.
    for (const char* name : {"fifo", "folder", "missing"}) {
        for (const char* verb : {"check", "dump", "settings dump"}) {
            const ToolRun r = run(std::string(verb) + " '" + dir_ + name + "'");
            EXPECT_EQ(r.exitCode, 1) << verb << " " << name;
            EXPECT_NE(r.err.find(dir_ + name), std::string::npos) << r.err;
        }
    }
}

// The inputs that once hung or killed it: a FIFO as the note file, and links
// to a FIFO and to a 64 GiB sparse file, which the round trip reads.
TEST_F(BqtoolNoteFile, RoundtripReportsFilesItCannotReadAndKeepsTheirLinks) {
    ASSERT_EQ(::mkfifo((dir_ + "fifo").c_str(), 0600), 0);
    const ToolRun refused = run("roundtrip '" + dir_ + "fifo' '" + dir_ + "out.bqn'");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(dir_ + "fifo"), std::string::npos) << refused.err;

    const std::string huge = put("huge.txt", "x");
    // The file becomes a 64 GiB sparse file, 64 << 30 = 68719476736 bytes, and that size is
    // expected to appear in the error.
    ASSERT_EQ(::truncate(huge.c_str(), off_t{64} << 30), 0);
    Document doc;
    newMemo(doc.note(0).tree.Add(nullptr, "fifo"))->data()->FFile = dir_ + "fifo";
    newMemo(doc.note(0).tree.Add(nullptr, "huge"))->data()->FFile = huge;
    const std::string file = put("doc.bqn", BuildNoteFile(doc));
    const ToolRun r = run("roundtrip '" + file + "' '" + dir_ + "out.bqn'");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(dir_ + "fifo"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("68719476736"), std::string::npos) << r.err;
    // Although the exit code is 1, out.bqn still matches the input byte for byte, so the links to
    // the unreadable files are kept.
    EXPECT_EQ(readWholeFile(dir_ + "out.bqn").bytes, readWholeFile(file).bytes);
}

}  // namespace
}  // namespace bq
