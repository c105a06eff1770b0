// An atomic file write whose disk part runs on a thread of its own: the
// caller builds the content in pieces and hands each over, the thread
// writes them to the temporary file while the next is built, then flushes
// and renames it over the target (AtomicFileWriter). The caller is kept
// only as long as it takes to build the bytes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/fileio.h"

namespace bq {

class BackgroundFileWriter {
public:
    // `disk` is held by the thread from before its first write until the
    // file is replaced, so that writes sharing it never interleave. At most
    // `maxWaiting` bytes wait for the thread; beyond that append() waits
    // for the disk, so a slow disk costs time, never memory.
    BackgroundFileWriter(std::string path, std::shared_ptr<std::timed_mutex> disk,
                         std::size_t maxWaiting = std::size_t{64} << 20);
    // Waits for the thread. Without finish() the old file stays as it was.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Takes `piece` and leaves an empty buffer in its place (one the thread
    // is done with, when there is one, so memory is reused).
    void append(std::string& piece);
    // No more pieces: the file is replaced, then `done` runs on the thread.
    // The result tells whether the target now holds every piece.
    std::future<FileWriteResult> finish(std::function<void()> done = {});

private:
    void run();

    std::string path_;
    std::shared_ptr<std::timed_mutex> disk_;
    std::size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pieces_;
    std::vector<std::string> spare_;
    std::size_t waiting_ = 0;
    bool finished_ = false;
    bool abandoned_ = false;
    std::function<void()> done_;
    std::promise<FileWriteResult> result_;
    std::thread thread_;
};

}  // namespace bq
