/*
 * Runs an atomic file write on its own thread: append() queues pieces under mutex_ and wakes
 * run(), which holds the shared disk lock, writes each piece through AtomicFileWriter and returns
 * emptied buffers to spare_ for append() to hand back. finish() lets run() drain the queue, commit
 * and fulfil the future; destroying the writer without finish() abandons the write.
 */
#include "model/backgroundwriter.h"

#include <utility>

namespace bq {

BackgroundFileWriter::BackgroundFileWriter(std::string path, std::shared_ptr<std::timed_mutex> disk,
                                           std::size_t maxWaiting)
    : path_(std::move(path)), disk_(std::move(disk)), maxWaiting_(maxWaiting), thread_([this] { run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(mutex_);
        if (!finished_) abandoned_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundFileWriter::append(std::string& piece) {
    std::string empty;
    {
        std::unique_lock lock(mutex_);
        // Blocks while waiting_ is at maxWaiting_ or above; a single piece larger than the limit
        // still enters whenever the queue is below it.
        changed_.wait(lock, [this] { return waiting_ < maxWaiting_ || abandoned_; });
        waiting_ += piece.size();
        pieces_.push_back(std::move(piece));
        if (!spare_.empty()) {
            empty = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    changed_.notify_all();
    empty.clear();
    piece = std::move(empty);
}

std::future<FileWriteResult> BackgroundFileWriter::finish(std::function<void()> done) {
    std::future<FileWriteResult> f = result_.get_future();
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        done_ = std::move(done);
    }
    changed_.notify_all();
    return f;
}

void BackgroundFileWriter::run() {
    std::unique_lock<std::timed_mutex> holding;
    if (disk_) holding = std::unique_lock(*disk_);
    // Opened here: making the temporary file (and, for a file that must be
    // written in place, copying the old one) is the disk's work too.
    AtomicFileWriter writer(path_);
    for (;;) {
        std::string piece;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !pieces_.empty() || finished_ || abandoned_; });
            if (abandoned_) return;  // the writer takes the temporary file away
            // Only reached once finish() was called and every queued piece has been written.
            if (pieces_.empty()) break;
            piece = std::move(pieces_.front());
            pieces_.pop_front();
        }
        writer.append(piece);
        {
            std::lock_guard lock(mutex_);
            waiting_ -= piece.size();
            // At most four buffers are kept for reuse.
            if (spare_.size() < 4) spare_.push_back(std::move(piece));
        }
        changed_.notify_all();
    }
    FileWriteResult r = writer.commit();
    std::function<void()> done;
    {
        std::lock_guard lock(mutex_);
        done = std::move(done_);
    }
    result_.set_value(std::move(r));
    // done runs with the disk lock already released.
    if (holding) holding.unlock();
    if (done) done();
}

}  // namespace bq
