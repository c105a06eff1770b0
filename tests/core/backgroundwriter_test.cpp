/*
 * Tests the background file writer: the caller hands it pieces through append, its own thread
 * writes them, and finish replaces the target and yields the result as a future. Each test gets a
 * fresh temporary folder holding doc.bqn with the bytes "old", so onDisk shows whether the file
 * was replaced, and entries shows whether anything else was left behind. The cases cover piece
 * order with a one-byte and a 64 MiB room, waiting on a disk mutex held elsewhere, and abandoning
 * or failing a write, both of which keep the old file.
 */
#include "model/backgroundwriter.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/filesizelimit.h"

namespace bq {
namespace {

class BackgroundWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "bgwriter_XXXXXX";
        // mkdtemp rewrites the XXXXXX in place, so pattern then names the folder it created; a
        // null return stops the test before any path is built on it.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        ASSERT_TRUE(writeFileAtomic(target(), "old").ok);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string target() const { return dir_ + "doc.bqn"; }
    std::string onDisk() const { return readWholeFile(target()).bytes; }
    // Counts the folder's entries without "." and "..", so after a commit only doc.bqn should
    // remain and a leftover temporary file makes the count 2.
    int entries() const {
        int n = 0;
        if (DIR* d = ::opendir(dir_.c_str())) {
            while (dirent* e = ::readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
            ::closedir(d);
        }
        return n;
    }

    std::string dir_;
};

// Pieces arrive in order, also when the thread is slower than the caller and
// the caller must wait for room; the old file stays until the commit.
TEST_F(BackgroundWriterTest, WritesThePiecesInOrderAndReplacesTheFileAtTheEnd) {
    // With a room of 1 the caller must wait for the thread at nearly every piece; with 64 MiB all
    // 200 pieces, about 200 KB, fit at once, so both the waiting and the queued paths are checked.
    for (const std::size_t room : {std::size_t{1}, std::size_t{64} << 20}) {
        // The first round replaced the file, so the second one starts again from "old".
        ASSERT_TRUE(writeFileAtomic(target(), "old").ok);
        auto disk = std::make_shared<std::timed_mutex>();
        std::string expected;
        std::atomic<bool> told{false};
        std::future<FileWriteResult> result;
        {
            BackgroundFileWriter writer(target(), disk, room);
            std::string piece;
            for (int i = 0; i < 200; ++i) {
                // Each piece is about 1010 bytes, and its letter cycles from a to z, so a dropped
                // or reordered piece changes the bytes on disk.
                piece = "piece " + std::to_string(i) + std::string(1000, char('a' + i % 26)) + "\r\n";
                expected += piece;
                writer.append(piece);
                // append takes the piece's contents, leaving the caller's string empty.
                EXPECT_TRUE(piece.empty());
            }
            EXPECT_EQ(onDisk(), "old");
            // told is only checked after the writer has left scope, so the callback must have run
            // by the end of finish's work.
            result = writer.finish([&] { told = true; });
            const FileWriteResult r = result.get();
            EXPECT_TRUE(r.ok) << r.error;
        }
        EXPECT_TRUE(told);
        EXPECT_EQ(onDisk(), expected) << room;
        EXPECT_EQ(entries(), 1) << "no temporary file stays";
    }
}

// The thread waits for whoever else holds the disk, so two writers of one
// document never interleave.
TEST_F(BackgroundWriterTest, WaitsForTheDiskHeldElsewhere) {
    auto disk = std::make_shared<std::timed_mutex>();
    std::unique_lock held(*disk);
    BackgroundFileWriter writer(target(), disk);
    std::string piece = "new";
    writer.append(piece);
    std::future<FileWriteResult> result = writer.finish();
    // After 100 ms with no result, the thread is still waiting for the mutex that the test holds,
    // and the file is untouched.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_EQ(onDisk(), "old");
    held.unlock();
    EXPECT_TRUE(result.get().ok);
    EXPECT_EQ(onDisk(), "new");
}

TEST_F(BackgroundWriterTest, FailureOrAbandonLeavesTheOldFile) {
    {
        // Left without finish: nothing replaces the file.
        BackgroundFileWriter writer(target(), nullptr);
        std::string piece = "never";
        writer.append(piece);
    }
    // A writer destroyed without finish leaves the old bytes and no extra file in the folder.
    EXPECT_EQ(onDisk(), "old");
    EXPECT_EQ(entries(), 1);

    // The 4096-byte limit makes the 8192-byte piece fail to write, so finish reports an error and
    // the target keeps "old".
    test::FileSizeLimit full(4096);
    ASSERT_TRUE(full.active());
    BackgroundFileWriter writer(target(), nullptr);
    std::string piece(8192, 'x');
    writer.append(piece);
    const FileWriteResult r = writer.finish().get();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(onDisk(), "old");
}

}  // namespace
}  // namespace bq
