// Whole-file reading and crash-safe writing, on the system calls of
// platform/files.h and platform/memory.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace bq {

struct FileReadResult {
    bool ok = false;
    std::string bytes;  // the whole content when ok
    std::string error;  // why not, when !ok: a Japanese sentence, the path, the system's reason
};

// The largest file readWholeFile takes unless told otherwise: far more
// than any settings file, and short of what a wrongly named file (a disk
// image, a sparse file) would cost in memory.
inline constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t{256} << 20;
// The limit readWholeFile applies when given none: kMaxWholeFileBytes, or
// what a test set so that a file over it can stay small (0 sets it back).
std::uint64_t wholeFileLimit();
void setWholeFileLimitForTesting(std::uint64_t bytes);

// Reads a regular file whole; a larger file than `limit` is refused before
// it is read. Never throws for want of memory.
FileReadResult readWholeFile(const std::string& path, std::uint64_t limit = wholeFileLimit());

// A file's bytes read whole for one pass from front to back. Memory the
// reader has gone past can be given back while the pass goes on, so reading
// a large note file does not hold all of it next to the memos built from it.
class ReadOnceBuffer {
public:
    ReadOnceBuffer() = default;
    ~ReadOnceBuffer();
    ReadOnceBuffer(ReadOnceBuffer&& other) noexcept;
    ReadOnceBuffer& operator=(ReadOnceBuffer&& other) noexcept;
    ReadOnceBuffer(const ReadOnceBuffer&) = delete;
    ReadOnceBuffer& operator=(const ReadOnceBuffer&) = delete;

    std::string_view bytes() const { return {data_, size_}; }
    // The bytes before `offset` are never looked at again; what whole pages
    // they fill goes back to the system.
    void releaseBefore(std::size_t offset);

private:
    friend struct ReadOnceResult readFileOnce(const std::string& path);
    void reset();
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;    // length of the pages taken for it, 0 for none
    std::size_t released_ = 0;  // bytes before this were given back
};

struct ReadOnceResult {
    bool ok = false;
    ReadOnceBuffer buffer;
    std::string error;  // why not, when !ok (names the path)
};

ReadOnceResult readFileOnce(const std::string& path);

struct FileWriteResult {
    bool ok = false;
    std::string error;  // why not, when !ok (names the path)
};

// Replaces the file at `path` with `bytes` so that at every moment the path
// holds either the complete old content or the complete new one: the bytes
// go to a temporary file in the same folder, are flushed to the disk and the
// temporary file is then renamed over the target. On failure the temporary
// file is removed and the old file is untouched. A link is followed and its
// target replaced. An existing file keeps its permission bits and its owner
// and group; a new one gets the usual ones for new files.
//
// Where a rename would make it another file (it has other names, its owner
// cannot be kept, its folder takes no new files) the file is written in
// place instead, after a whole copy of it was made (beside it, or in the
// temporary folder when its folder takes no new files). A failed write is
// undone from that copy; should even that fail the copy stays and the
// error names it.
//
// Temporary files of an earlier save of the same file, left by a program
// killed while it saved, are removed: named as this writer names its own,
// the user's, older than this process, and not in use by another.
//
// A symbolic link at `path` is normally followed, so that the file it points
// at gets the new content. Files in a folder others can write (the external
// editor's temporary files) pass kReplaceLink: a link planted there is
// replaced by the file, never written through.
enum class LinkMode { kFollowLink, kReplaceLink };
FileWriteResult writeFileAtomic(const std::string& path, std::string_view bytes,
                                LinkMode links = LinkMode::kFollowLink);

// True for an existing file nobody may write by its permission bits, as a
// user marks a file not to be changed. Asked before a save replaces one.
bool isReadOnlyFile(const std::string& path);

// The same, for content produced in pieces: what is appended goes to the
// temporary file as it comes, so a large file is never held whole in
// memory. Nothing replaces the target until commit(); a writer destroyed
// without it leaves the old file alone and removes the temporary one.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path, LinkMode links = LinkMode::kFollowLink);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool ok() const { return error_.empty(); }
    // After a failure appending does nothing; commit() reports it.
    void append(std::string_view bytes);
    FileWriteResult commit();

private:
    void fail(const char* what, int err);
    bool startInPlace();
    void undoInPlace();
    std::string path_;
    std::string target_;
    std::string folder_;
    std::string temp_;
    platform::File file_;
    unsigned mode_ = 0;
    std::string error_;
    bool inPlace_ = false;  // writing the target itself
    std::string backup_;    // the target's old content while it is written in place
};

// True for an existing regular file (a folder is not a file).
bool fileExists(const std::string& path);
// True for an existing folder.
bool dirExists(const std::string& path);

}  // namespace bq
