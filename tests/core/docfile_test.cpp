// The document's file against other programs: a second running copy holds
// its lock, and another program's save changes its version.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "files/docfile.h"
#include "model/fileio.h"
#include "platform/files.h"
#include "tests/core/tempfolder.h"

namespace bq {
namespace {

using test::TempFolder;

std::string read(const std::string& path) {
    const FileReadResult r = readWholeFile(path);
    return r.ok ? r.bytes : std::string("<unreadable>");
}

void put(const std::string& path, std::string_view bytes) { ASSERT_TRUE(writeFileAtomic(path, bytes).ok); }

#define SKIP_WITHOUT_MARKS() \
    if (!platform::capabilities().marks) GTEST_SKIP() << "this system's files take no marks"

TEST(FileLock, SecondHolderIsToldWhoHoldsItUntilItLetsGo) {
    SKIP_WITHOUT_MARKS();
    TempFolder dir;
    const std::string doc = dir.path("メモ.bqn");
    put(doc, "x");
    FileLock first, second;
    ASSERT_EQ(first.take(doc), FileLock::Outcome::Taken);
    EXPECT_EQ(first.lockPath(), dir.path(".メモ.bqn.lock"));
    EXPECT_EQ(second.take(doc), FileLock::Outcome::HeldElsewhere);
    EXPECT_FALSE(second.held());
    const auto holder = FileLock::holderOf(doc);
    ASSERT_TRUE(holder);
    EXPECT_EQ(*holder, thisProcess());
    EXPECT_GT(holder->process, 0);

    // Taking the same lock again keeps it; letting go removes the file.
    EXPECT_EQ(first.take(doc), FileLock::Outcome::Taken);
    first.release();
    EXPECT_FALSE(std::filesystem::exists(dir.path(".メモ.bqn.lock")));
    EXPECT_FALSE(FileLock::holderOf(doc));
    EXPECT_EQ(second.take(doc), FileLock::Outcome::Taken);
}

TEST(FileLock, OneFileUnderTwoNamesHasOneLock) {
    SKIP_WITHOUT_MARKS();
    TempFolder dir;
    put(dir.path("real.bqn"), "x");
    std::filesystem::create_directory(dir.path("other"));
    std::filesystem::create_symlink(dir.path("real.bqn"), dir.path("other/link.bqn"));
    FileLock a, b;
    ASSERT_EQ(a.take(dir.path("real.bqn")), FileLock::Outcome::Taken);
    EXPECT_EQ(b.take(dir.path("other/link.bqn")), FileLock::Outcome::HeldElsewhere);
}

// A process killed while it held the lock leaves the file; the system let
// go of the lock itself, so the next copy takes it over.
TEST(FileLock, LockOfAKilledProcessIsTakenOver) {
    SKIP_WITHOUT_MARKS();
    TempFolder dir;
    const std::string doc = dir.path("doc.bqn");
    put(doc, "x");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock lock;
        const char said = lock.take(doc) == FileLock::Outcome::Taken ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &said, 1);
        for (;;) ::pause();
    }
    // Killed however the test ends: a child left paused would keep the
    // test's output open and the run waiting for it.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
        }
    } reaper{child};
    ::close(ready[1]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(said, 'y');

    FileLock mine;
    EXPECT_EQ(mine.take(doc), FileLock::Outcome::HeldElsewhere);
    const auto holder = FileLock::holderOf(doc);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->process, child);

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    reaper.pid = 0;
    ASSERT_TRUE(std::filesystem::exists(FileLock::lockPathFor(doc)));  // left behind
    EXPECT_FALSE(FileLock::holderOf(doc));
    EXPECT_EQ(mine.take(doc), FileLock::Outcome::Taken);
    EXPECT_EQ(parseLockHolder(read(FileLock::lockPathFor(doc))), thisProcess());
}

// No lock to be had: the document is opened and saved without one.
TEST(FileLock, NoLockWhereNoneCanBeHad) {
    TempFolder dir;
    const std::string doc = dir.path("doc.bqn");
    put(doc, "x");
    std::filesystem::create_directory(FileLock::lockPathFor(doc));  // something else in its place
    FileLock lock;
    EXPECT_EQ(lock.take(doc), FileLock::Outcome::Unavailable);
    EXPECT_FALSE(FileLock::holderOf(doc));
    if (::geteuid() == 0) return;  // root may create files in any folder
    const std::string inReadOnly = dir.path("ro/doc.bqn");
    std::filesystem::create_directory(dir.path("ro"));
    put(inReadOnly, "x");
    std::filesystem::permissions(dir.path("ro"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(lock.take(inReadOnly), FileLock::Outcome::Unavailable);
    std::filesystem::permissions(dir.path("ro"), std::filesystem::perms::owner_all);
}

TEST(DocumentFile, ChangedOnDiskOnlyByAnotherWriter) {
    struct Case {
        const char* what;
        void (*change)(const std::string& path);
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, false},
        {"saved by rename", [](const std::string& p) { ASSERT_TRUE(writeFileAtomic(p, "theirs").ok); }, true},
        {"appended in place",
         [](const std::string& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "more"; }, true},
        // Gone: a save makes it anew, nothing of anyone's is replaced.
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string doc = dir.path("doc.bqn");
        put(doc, "original");
        DocumentFile file;
        EXPECT_EQ(file.follow(doc, platform::versionOf(doc)),
                  platform::capabilities().marks ? FileLock::Outcome::Taken : FileLock::Outcome::Unavailable);
        c.change(doc);
        EXPECT_EQ(file.changedOnDisk(), c.changed);
        // Once the document wrote it, what is there is the document's own.
        put(doc, "ours, a little longer");
        file.saved();
        EXPECT_FALSE(file.changedOnDisk());
    }
}

TEST(DocumentFile, FollowsTheDocumentFromFileToFile) {
    SKIP_WITHOUT_MARKS();
    TempFolder dir;
    put(dir.path("a.bqn"), "a");
    put(dir.path("b.bqn"), "b");
    DocumentFile file;
    file.follow(dir.path("a.bqn"), platform::versionOf(dir.path("a.bqn")));
    EXPECT_TRUE(file.holdsLock());
    // Not another copy: this document itself.
    EXPECT_FALSE(file.heldElsewhere(dir.path("a.bqn")));
    file.follow(dir.path("b.bqn"), platform::versionOf(dir.path("b.bqn")));
    EXPECT_FALSE(FileLock::holderOf(dir.path("a.bqn")));
    EXPECT_FALSE(std::filesystem::exists(dir.path(".a.bqn.lock")));
    DocumentFile other;
    other.follow(dir.path("a.bqn"), {});
    EXPECT_TRUE(file.heldElsewhere(dir.path("a.bqn")));
    file.follow(std::string(), {});
    EXPECT_FALSE(file.holdsLock());
    EXPECT_FALSE(file.changedOnDisk());
}

}  // namespace
}  // namespace bq
