#include "model/fileio.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

#include "model/messages.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace bq {

namespace {

// A Japanese sentence, the path, and the system's own reason after them.
std::string systemError(const char* sentence, const std::string& path, int err) {
    return std::string(sentence) + ": " + path + " (" + std::strerror(err) + ")";
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a regular file for reading and tells its size; false and the
// reason otherwise.
bool openForReading(const std::string& path, platform::File& file, std::size_t& size, std::string& error) {
    std::uint64_t length = 0;
    const int err = platform::File::openForReading(path, file, length);
    if (err == platform::kNotRegularFile) {
        error = std::string(msg::kFileNotRegular) + ": " + path;
        return false;
    }
    if (err != 0) {
        error = systemError(msg::kFileCannotOpen, path, err);
        return false;
    }
    size = static_cast<std::size_t>(length);
    return true;
}

// When this process started: a temporary file of ours older than that was
// left by a save that never finished.
const std::int64_t kStartedAt = static_cast<std::int64_t>(std::time(nullptr));

bool isTemporaryNameOf(std::string_view entry, std::string_view name) {
    // "." name "." and the six letters or digits mkstemp puts there.
    if (entry.size() != name.size() + 8 || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry[name.size() + 1] != '.')
        return false;
    for (char c : entry.substr(name.size() + 2))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Temporary files of an earlier save of `name` that was killed before it
// could remove them: each as large as the document. One still being written
// (by another copy of the program) is marked in use and stays.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    const std::int64_t me = platform::currentUser();
    for (const std::string& entry : platform::namesIn(folder)) {
        if (!isTemporaryNameOf(entry, name)) continue;
        const std::string path = folder + "/" + entry;
        if (platform::isLink(path) || platform::kindOf(path) != platform::FileKind::Regular) continue;
        if (platform::factsOf(path).owner != me) continue;
        if (platform::modifiedAt(path) >= kStartedAt) continue;
        platform::removeUnlessInUse(path);
    }
}

std::atomic<std::uint64_t> testLimit{0};

}  // namespace

std::uint64_t wholeFileLimit() {
    const std::uint64_t t = testLimit.load(std::memory_order_relaxed);
    return t ? t : kMaxWholeFileBytes;
}

void setWholeFileLimitForTesting(std::uint64_t bytes) { testLimit.store(bytes, std::memory_order_relaxed); }

FileReadResult readWholeFile(const std::string& path, std::uint64_t limit) {
    FileReadResult result;
    std::size_t size = 0;
    platform::File file;
    if (!openForReading(path, file, size, result.error)) return result;
    auto tooLarge = [&](std::uint64_t bytes) {
        result.error =
            std::string(msg::kFileTooLarge) + ": " + path + msg::kFileSizeIs + std::to_string(bytes) + msg::kBytes;
        result.bytes = std::string();
        return result;
    };
    if (size > limit) return tooLarge(size);
    try {
        result.bytes.reserve(size);
        char buffer[65536];
        for (;;) {
            std::size_t n = 0;
            if (const int err = file.read(buffer, sizeof buffer, n)) {
                result.error = systemError(msg::kFileCannotRead, path, err);
                result.bytes.clear();
                return result;
            }
            if (n == 0) break;
            // A file that grows while it is read stops at the limit too.
            if (result.bytes.size() + n > limit) return tooLarge(result.bytes.size() + n);
            result.bytes.append(buffer, n);
        }
    } catch (const std::bad_alloc&) {
        result.bytes = std::string();
        result.error = systemError(msg::kFileCannotRead, path, ENOMEM);
        return result;
    }
    result.ok = true;
    return result;
}

ReadOnceBuffer::~ReadOnceBuffer() { reset(); }

ReadOnceBuffer::ReadOnceBuffer(ReadOnceBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      released_(std::exchange(other.released_, 0)) {}

ReadOnceBuffer& ReadOnceBuffer::operator=(ReadOnceBuffer&& other) noexcept {
    if (this != &other) {
        reset();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
        released_ = std::exchange(other.released_, 0);
    }
    return *this;
}

void ReadOnceBuffer::reset() {
    if (mapped_) platform::releasePages(data_, mapped_);
    data_ = nullptr;
    size_ = mapped_ = released_ = 0;
}

void ReadOnceBuffer::releaseBefore(std::size_t offset) {
    if (!mapped_) return;
    // Whole large pages only: giving back part of one splits it, and the
    // rest of it then costs a fault per small page when the reader reaches
    // it, which on a large file costs more than the read itself. Small pages
    // go back 64 at a time, not a system call per memo.
    const std::size_t unit = std::max(platform::largePageSize(), 64 * platform::pageSize());
    const std::size_t upTo = std::min(offset, size_) / unit * unit;
    if (upTo <= released_) return;
    platform::discardPages(data_ + released_, upTo - released_);
    released_ = upTo;
}

// The bytes go to pages of their own rather than the heap: they can be
// given back page by page as the reader moves on, and a file changed by
// another program while it is read cannot pull the pages from under it, as
// a mapping of the file itself could.
ReadOnceResult readFileOnce(const std::string& path) {
    ReadOnceResult result;
    std::size_t size = 0;
    platform::File file;
    if (!openForReading(path, file, size, result.error)) return result;
    ReadOnceBuffer& b = result.buffer;
    const std::size_t page = platform::pageSize();
    const std::size_t capacity = (size + 1 + page - 1) / page * page;
    auto grow = [&](std::size_t to) {
        void* m = platform::allocatePages(to);
        if (!m) return false;
        platform::preferLargePages(m, to);
        if (b.size_) std::memcpy(m, b.data_, b.size_);
        if (b.mapped_) platform::releasePages(b.data_, b.mapped_);
        b.data_ = static_cast<char*>(m);
        b.mapped_ = to;
        return true;
    };
    if (!grow(capacity)) {
        result.error = systemError(msg::kFileCannotRead, path, ENOMEM);
        return result;
    }
    for (;;) {
        // A file that grows while it is read is read to its new end.
        if (b.size_ == b.mapped_ && !grow(b.mapped_ * 2)) {
            result.error = systemError(msg::kFileCannotRead, path, ENOMEM);
            b.reset();
            return result;
        }
        std::size_t n = 0;
        if (const int err = file.read(b.data_ + b.size_, b.mapped_ - b.size_, n)) {
            result.error = systemError(msg::kFileCannotRead, path, err);
            b.reset();
            return result;
        }
        if (n == 0) break;
        b.size_ += n;
    }
    result.ok = true;
    return result;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, LinkMode links) : path_(path), target_(path) {
    // A link is followed, so that the file it points at gets the new content
    // and the link stays a link.
    if (links == LinkMode::kFollowLink && platform::isLink(path)) {
        if (std::string resolved = platform::resolvedPath(path); !resolved.empty()) target_ = std::move(resolved);
    }
    // A link about to be replaced lends the new file nothing, not even its
    // target's permission bits.
    const platform::FileKind kind =
        links == LinkMode::kFollowLink ? platform::kindOf(target_) : platform::kindOfEntry(target_);
    const bool exists = kind != platform::FileKind::Missing && kind != platform::FileKind::Link;
    if (kind == platform::FileKind::Folder) {
        error_ = std::string(msg::kFileIsFolder) + ": " + path;
        return;
    }
    // A FIFO or a device is not replaced by a file of the same name.
    if (kind == platform::FileKind::Other) {
        error_ = std::string(msg::kFileNotRegularWrite) + ": " + path;
        return;
    }
    const platform::FileFacts facts = exists ? platform::factsOf(target_) : platform::FileFacts{};
    mode_ = exists ? facts.mode : platform::permissionsForNewFile();
    folder_ = folderOf(target_);
    removeStaleTemporaries(folder_, nameOf(target_));
    // A rename gives the name a new file: the file's other names would keep
    // the old content. Not in a folder others can write: a name linked
    // there by someone else must never be written through.
    const bool mayWriteInPlace = exists && links == LinkMode::kFollowLink;
    if (mayWriteInPlace && facts.links > 1 && startInPlace()) return;
    int err = platform::File::createUnique(folder_, "." + nameOf(target_) + ".", file_, temp_);
    if (err == 0) file_.markInUse();
    if (err == 0 && exists && facts.owner >= 0 && file_.setOwner(facts.owner, facts.group) != 0) {
        // The new file would be the user's, the old owner locked out.
        if (mayWriteInPlace && startInPlace()) return;
    }
    if (err != 0 && mayWriteInPlace && startInPlace()) return;  // the folder takes no new files
    if (err != 0) {
        error_ = std::string(msg::kFileNoTempFile) + ": " + path + " (" + folder_ + ": " + std::strerror(err) + ")";
        temp_.clear();
    }
}

// Copies the target aside, then opens it to be written from its start.
// False, with nothing changed, when either cannot be done; the caller then
// replaces the file by rename as usual.
bool AtomicFileWriter::startInPlace() {
    platform::File from;
    std::uint64_t size = 0;
    if (platform::File::openForReading(target_, from, size) != 0) return false;
    platform::File copy;
    const std::string prefix = "." + nameOf(target_) + ".bak.";
    if (platform::File::createUnique(folder_, prefix, copy, backup_) != 0 &&
        platform::File::createUnique(platform::temporaryFolder(), prefix, copy, backup_) != 0) {
        backup_.clear();
        return false;
    }
    auto giveUp = [&] {
        copy.close();
        platform::removeFile(backup_);
        backup_.clear();
        return false;
    };
    char buffer[65536];
    for (;;) {
        std::size_t n = 0;
        if (from.read(buffer, sizeof buffer, n) != 0) return giveUp();
        if (n == 0) break;
        if (copy.writeAll(std::string_view(buffer, n)) != 0) return giveUp();
    }
    if (copy.flushToDisk() != 0 || copy.close() != 0) return giveUp();
    platform::File target;
    if (platform::File::openForOverwrite(target_, target) != 0) return giveUp();
    // Whatever was begun the other way goes.
    file_.close();
    if (!temp_.empty()) platform::removeFile(temp_);
    temp_.clear();
    file_ = std::move(target);
    inPlace_ = true;
    return true;
}

// Puts the old content back after a failed write in place; the copy stays
// when even that fails, and the error says where it is.
void AtomicFileWriter::undoInPlace() {
    file_.close();
    if (backup_.empty()) return;
    platform::File from;
    platform::File target;
    std::uint64_t size = 0;
    bool restored = platform::File::openForReading(backup_, from, size) == 0 &&
                    platform::File::openForOverwrite(target_, target) == 0;
    char buffer[65536];
    while (restored) {
        std::size_t n = 0;
        if (from.read(buffer, sizeof buffer, n) != 0)
            restored = false;
        else if (n == 0)
            break;
        else if (target.writeAll(std::string_view(buffer, n)) != 0)
            restored = false;
    }
    if (restored && target.flushToDisk() == 0 && target.close() == 0) {
        platform::removeFile(backup_);
    } else if (!error_.empty()) {
        error_ += std::string(" ") + msg::kFileOldContentKept + backup_;
    }
    backup_.clear();
}

AtomicFileWriter::~AtomicFileWriter() {
    if (inPlace_) {
        undoInPlace();
        return;
    }
    file_.close();
    if (!temp_.empty()) platform::removeFile(temp_);
}

void AtomicFileWriter::fail(const char* what, int err) {
    if (error_.empty()) error_ = systemError(what, path_, err);
}

void AtomicFileWriter::append(std::string_view bytes) {
    if (!ok()) return;
    if (const int err = file_.writeAll(bytes)) fail(msg::kFileCannotWrite, err);
}

FileWriteResult AtomicFileWriter::commit() {
    FileWriteResult result;
    if (inPlace_) {
        if (ok())
            if (const int err = file_.flushToDisk()) fail(msg::kFileCannotFlush, err);
        if (file_.isOpen())
            if (const int err = file_.close()) fail(msg::kFileCannotWrite, err);
        inPlace_ = false;
        if (!ok()) {
            undoInPlace();
            result.error = error_;
            return result;
        }
        platform::removeFile(backup_);
        backup_.clear();
        result.ok = true;
        return result;
    }
    if (ok())
        if (const int err = file_.setPermissions(mode_)) fail(msg::kFileCannotSetMode, err);
    if (ok())
        if (const int err = file_.flushToDisk()) fail(msg::kFileCannotFlush, err);
    if (file_.isOpen())
        if (const int err = file_.close()) fail(msg::kFileCannotWrite, err);
    if (ok())
        if (const int err = platform::replaceFile(temp_, target_)) fail(msg::kFileCannotReplace, err);
    if (!ok()) {
        result.error = error_;
        return result;  // the destructor removes the temporary file
    }
    temp_.clear();
    // Make the rename itself durable; the new content is complete either way.
    platform::flushFolder(folder_);
    result.ok = true;
    return result;
}

bool isReadOnlyFile(const std::string& path) {
    const platform::FileFacts facts = platform::factsOf(path);
    return facts.exists && platform::kindOf(path) == platform::FileKind::Regular && (facts.mode & 0222) == 0;
}

FileWriteResult writeFileAtomic(const std::string& path, std::string_view bytes, LinkMode links) {
    AtomicFileWriter writer(path, links);
    writer.append(bytes);
    return writer.commit();
}

bool fileExists(const std::string& path) { return platform::kindOf(path) == platform::FileKind::Regular; }

bool dirExists(const std::string& path) { return platform::kindOf(path) == platform::FileKind::Folder; }

}  // namespace bq
