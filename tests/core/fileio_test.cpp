#include "model/fileio.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/messages.h"
#include "platform/files.h"
#include "tests/core/filesizelimit.h"

namespace bq {
namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "fileio_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string path(std::string_view name) const { return dir_ + std::string(name); }

    std::vector<std::string> entries(const std::string& folder) const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static mode_t modeOf(const std::string& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    }

    std::string dir_;
};

TEST_F(FileIoTest, WriteThenReadKeepsEveryByte) {
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7);  // NULs, CRs, high bytes
    for (const std::string& content : {std::string(), std::string("x"), bytes}) {
        ASSERT_TRUE(writeFileAtomic(path("f.bin"), content).ok);
        const FileReadResult read = readWholeFile(path("f.bin"));
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.bytes, content);
    }
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"f.bin"});  // no temporary file left
}

TEST_F(FileIoTest, PermissionsOfNewAndReplacedFiles) {
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(writeFileAtomic(path("new"), "a").ok);
    EXPECT_EQ(modeOf(path("new")), 0644u);

    ASSERT_EQ(::chmod(path("new").c_str(), 0600), 0);
    ASSERT_TRUE(writeFileAtomic(path("new"), "b").ok);
    EXPECT_EQ(modeOf(path("new")), 0600u);
    ::umask(mask);
}

TEST_F(FileIoTest, WritingThroughALinkKeepsTheLink) {
    ASSERT_TRUE(writeFileAtomic(path("real"), "old").ok);
    ASSERT_EQ(::symlink("real", path("link").c_str()), 0);
    ASSERT_TRUE(writeFileAtomic(path("link"), "new").ok);
    struct stat st {};
    ASSERT_EQ(::lstat(path("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readWholeFile(path("real")).bytes, "new");
}

TEST_F(FileIoTest, FailedWritesLeaveNothingBehind) {
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
    ASSERT_TRUE(writeFileAtomic(path("folder/inside"), "keep").ok);
    ASSERT_TRUE(writeFileAtomic(path("plain"), "keep").ok);
    const std::string targets[] = {path("missing/x.dat"), path("folder"), path("plain/x.dat")};
    for (const auto& target : targets) {
        SCOPED_TRACE(target);
        const FileWriteResult r = writeFileAtomic(target, "data");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(target), std::string::npos) << r.error;
    }
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_EQ(entries(path("folder")), std::vector<std::string>{"inside"});
    EXPECT_EQ(readWholeFile(path("plain")).bytes, "keep");
}

// A write that fails half way (here: the file size limit, which holds even
// for root) must keep the old content whole.
TEST_F(FileIoTest, FailureMidWriteKeepsThePreviousFile) {
    ASSERT_TRUE(writeFileAtomic(path("settings.dat"), "previous content").ok);

    FileWriteResult r;
    {
        const test::FileSizeLimit full(4096);
        ASSERT_TRUE(full.active());
        r = writeFileAtomic(path("settings.dat"), std::string(100000, 'n'));
    }

    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(readWholeFile(path("settings.dat")).bytes, "previous content");
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"settings.dat"});
}

// What makes a file that file survives its replacement: its other names,
// its owner and group, its read-only mark; and a FIFO or a device is never
// replaced by a file.
TEST_F(FileIoTest, ReplacingKeepsTheFilesIdentity) {
    ASSERT_TRUE(writeFileAtomic(path("doc"), "old").ok);
    ASSERT_EQ(::link(path("doc").c_str(), path("other-name").c_str()), 0);
    struct stat before {};
    ::stat(path("doc").c_str(), &before);
    ASSERT_TRUE(writeFileAtomic(path("doc"), "new").ok);
    struct stat after {};
    ::stat(path("doc").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readWholeFile(path("other-name")).bytes, "new");
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"doc", "other-name"}));  // the copy is gone

    ASSERT_TRUE(writeFileAtomic(path("theirs"), "old").ok);
    if (platform::capabilities().owners && ::chown(path("theirs").c_str(), 4321, 4321) == 0) {  // only root may
        ASSERT_TRUE(writeFileAtomic(path("theirs"), "new").ok);
        ::stat(path("theirs").c_str(), &after);
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 4321u);
        EXPECT_EQ(readWholeFile(path("theirs")).bytes, "new");
    }

    ASSERT_TRUE(writeFileAtomic(path("locked"), "old").ok);
    ::chmod(path("locked").c_str(), 0444);
    EXPECT_TRUE(isReadOnlyFile(path("locked")));
    EXPECT_FALSE(isReadOnlyFile(path("doc")));
    EXPECT_FALSE(isReadOnlyFile(path("missing")));

    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    const FileWriteResult r = writeFileAtomic(path("fifo"), "x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind(msg::kFileNotRegularWrite, 0), 0u) << r.error;
    ::stat(path("fifo").c_str(), &after);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
}

// Written in place, a write that fails half way is undone from the copy.
TEST_F(FileIoTest, FailureMidWriteInPlacePutsTheOldContentBack) {
    ASSERT_TRUE(writeFileAtomic(path("doc"), "previous content").ok);
    ASSERT_EQ(::link(path("doc").c_str(), path("other-name").c_str()), 0);
    FileWriteResult r;
    {
        const test::FileSizeLimit full(4096);
        ASSERT_TRUE(full.active());
        r = writeFileAtomic(path("doc"), std::string(100000, 'n'));
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(readWholeFile(path("doc")).bytes, "previous content");
    EXPECT_EQ(readWholeFile(path("other-name")).bytes, "previous content");
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"doc", "other-name"}));

    // Abandoned half way, the same.
    {
        AtomicFileWriter w(path("doc"));
        w.append("half");
    }
    EXPECT_EQ(readWholeFile(path("doc")).bytes, "previous content");
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"doc", "other-name"}));
}

// Left by a save that was killed: removed at the next save of the same
// file, unless it may still be another save's own.
TEST_F(FileIoTest, StaleTemporariesOfAKilledSaveAreRemoved) {
    if (!platform::capabilities().marks) GTEST_SKIP() << "a save being written cannot be told without marks";
    ASSERT_TRUE(writeFileAtomic(path("doc.bqn"), "old").ok);
    auto leave = [&](const char* name, bool old) {
        ASSERT_TRUE(writeFileAtomic(path(name), "left over").ok);
        if (old) {
            const timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimes(path(name).c_str(), past), 0);
        }
    };
    leave(".doc.bqn.Ab12Cd", true);      // ours, from before this process: goes
    leave(".doc.bqn.Zz99Yy", false);     // as new as this process: may be another save's
    leave(".doc.bqn.bak.Ab12Cd", true);  // a copy kept after a failed write: the user's
    leave(".doc.bqnx.Ab12Cd", true);     // another file's
    leave(".other.bqn.Ab12Cd", true);
    leave(".doc.bqn.Held01", true);  // being written by another copy of the program
    platform::File held;
    std::uint64_t size = 0;
    ASSERT_EQ(platform::File::openForReading(path(".doc.bqn.Held01"), held, size), 0);
    ASSERT_EQ(held.markInUse(), 0);

    ASSERT_TRUE(writeFileAtomic(path("doc.bqn"), "new").ok);
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{".doc.bqn.Held01", ".doc.bqn.Zz99Yy", ".doc.bqn.bak.Ab12Cd",
                                                       ".doc.bqnx.Ab12Cd", ".other.bqn.Ab12Cd", "doc.bqn"}));
}

// A file far larger than any the program reads is refused before it is
// read, naming its size; no read ever throws for want of memory.
TEST_F(FileIoTest, FilesAboveTheLimitAreRefusedWithTheirSize) {
    ASSERT_TRUE(writeFileAtomic(path("huge"), "x").ok);
    ASSERT_EQ(::truncate(path("huge").c_str(), off_t{64} << 30), 0);  // sparse
    const FileReadResult r = readWholeFile(path("huge"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind(msg::kFileTooLarge, 0), 0u) << r.error;
    EXPECT_NE(r.error.find("68719476736"), std::string::npos) << r.error;
    ASSERT_TRUE(writeFileAtomic(path("five"), "12345").ok);
    EXPECT_FALSE(readWholeFile(path("five"), 4).ok);
    EXPECT_TRUE(readWholeFile(path("five"), 5).ok);
}

// Every failure says what went wrong in a Japanese sentence, then names the
// path, then gives the system's own reason where there is one.
TEST_F(FileIoTest, ErrorsAreJapaneseSentencesNamingThePathAndTheReason) {
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
    ASSERT_TRUE(writeFileAtomic(path("file"), "").ok);
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string error;
        const char* sentence;
        std::string named;
        int reason;  // errno whose text follows, 0 for none
    };
    const Case cases[] = {
        {"missing", readWholeFile(path("none.dat")).error, msg::kFileCannotOpen, path("none.dat"), ENOENT},
        {"folder", readWholeFile(path("folder")).error, msg::kFileNotRegular, path("folder"), 0},
        {"fifo, read once", readFileOnce(path("fifo")).error, msg::kFileNotRegular, path("fifo"), 0},
        {"write a folder", writeFileAtomic(path("folder"), "x").error, msg::kFileIsFolder, path("folder"), 0},
        {"write under a file", writeFileAtomic(path("file/x"), "x").error, msg::kFileNoTempFile, path("file/x"),
         ENOTDIR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.rfind(std::string(c.sentence) + ": " + c.named, 0), 0u) << c.what << ": " << c.error;
        if (c.reason) {
            EXPECT_NE(c.error.find(std::strerror(c.reason)), std::string::npos) << c.what << ": " << c.error;
        }
    }
}

TEST_F(FileIoTest, ExistenceChecks) {
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
    ASSERT_TRUE(writeFileAtomic(path("file"), "").ok);
    ASSERT_EQ(::symlink("file", path("link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", path("dangling").c_str()), 0);
    const struct {
        std::string name;
        bool file;
        bool folder;
    } cases[] = {
        {"file", true, false},      {"folder", false, true}, {"link", true, false},
        {"dangling", false, false}, {"none", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileExists(path(c.name)), c.file) << c.name;
        EXPECT_EQ(dirExists(path(c.name)), c.folder) << c.name;
    }
}

// Content written in pieces replaces the file only on commit; a writer
// given up leaves the old file and nothing else.
TEST_F(FileIoTest, PiecewiseWriterReplacesOnlyOnCommit) {
    ASSERT_TRUE(writeFileAtomic(path("doc"), "old").ok);
    {
        AtomicFileWriter abandoned(path("doc"));
        abandoned.append("half of a new");
        EXPECT_EQ(entries(dir_).size(), 2u);  // the temporary file beside it
    }
    EXPECT_EQ(readWholeFile(path("doc")).bytes, "old");
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"doc"});

    AtomicFileWriter w(path("doc"));
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        const std::string piece = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
        w.append(piece);
        expected += piece;
    }
    ASSERT_TRUE(w.commit().ok);
    EXPECT_EQ(readWholeFile(path("doc")).bytes, expected);
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"doc"});
}

// Reading once gives the same bytes as reading whole, also for an empty
// file, and giving back what was read leaves the rest intact.
TEST_F(FileIoTest, ReadOnceBufferGivesTheFileAndKeepsWhatIsAhead) {
    std::string big;
    // Several large pages, so that whole ones are given back.
    for (int i = 0; big.size() < 7u << 20; ++i) big += std::to_string(i) + ',';
    ASSERT_TRUE(writeFileAtomic(path("big"), big).ok);
    ASSERT_TRUE(writeFileAtomic(path("empty"), "").ok);

    ReadOnceResult r = readFileOnce(path("big"));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.buffer.bytes(), big);
    const std::size_t half = big.size() / 4 * 3 + 123;
    r.buffer.releaseBefore(half);
    EXPECT_EQ(r.buffer.bytes().substr(half), std::string_view(big).substr(half));

    ReadOnceResult e = readFileOnce(path("empty"));
    ASSERT_TRUE(e.ok);
    EXPECT_TRUE(e.buffer.bytes().empty());
    EXPECT_FALSE(readFileOnce(path("missing")).ok);
    EXPECT_FALSE(readFileOnce(dir_).ok);
}

}  // namespace
}  // namespace bq
