#include "model/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "model/messages.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace bq {

namespace {

// A Japanese sentence, the path, and the system's own reason after them.
std::string systemError(const char* sentence, const std::string& path, int err)
{
    return std::string(sentence) + ": " + path + " (" + std::strerror(err) + ")";
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a regular file for reading and tells its size; false and the
// reason otherwise.
bool openForReading(const std::string& path, platform::File& file, std::size_t& size, std::string& error)
{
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

}  // namespace

FileReadResult readWholeFile(const std::string& path)
{
    FileReadResult result;
    std::size_t size = 0;
    platform::File file;
    if (!openForReading(path, file, size, result.error)) return result;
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
        result.bytes.append(buffer, n);
    }
    result.ok = true;
    return result;
}

ReadOnceBuffer::~ReadOnceBuffer() { reset(); }

ReadOnceBuffer::ReadOnceBuffer(ReadOnceBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      released_(std::exchange(other.released_, 0))
{
}

ReadOnceBuffer& ReadOnceBuffer::operator=(ReadOnceBuffer&& other) noexcept
{
    if (this != &other) {
        reset();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
        released_ = std::exchange(other.released_, 0);
    }
    return *this;
}

void ReadOnceBuffer::reset()
{
    if (mapped_) platform::releasePages(data_, mapped_);
    data_ = nullptr;
    size_ = mapped_ = released_ = 0;
}

void ReadOnceBuffer::releaseBefore(std::size_t offset)
{
    if (!mapped_) return;
    const std::size_t page = platform::pageSize();
    const std::size_t upTo = std::min(offset, size_) / page * page;
    // Giving back a little at a time would cost a system call per memo.
    if (upTo < released_ + 64 * page) return;
    platform::discardPages(data_ + released_, upTo - released_);
    released_ = upTo;
}

// The bytes go to pages of their own rather than the heap: they can be
// given back page by page as the reader moves on, and a file changed by
// another program while it is read cannot pull the pages from under it, as
// a mapping of the file itself could.
ReadOnceResult readFileOnce(const std::string& path)
{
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

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path), target_(path)
{
    // A link is followed, so that the file it points at gets the new content
    // and the link stays a link.
    if (platform::isLink(path)) {
        if (std::string resolved = platform::resolvedPath(path); !resolved.empty()) target_ = std::move(resolved);
    }
    const platform::FileKind kind = platform::kindOf(target_);
    const bool exists = kind != platform::FileKind::Missing;
    if (kind == platform::FileKind::Folder) {
        error_ = std::string(msg::kFileIsFolder) + ": " + path;
        return;
    }
    mode_ = exists ? platform::permissionsOf(target_) : platform::permissionsForNewFile();
    folder_ = folderOf(target_);
    if (const int err = platform::File::createUnique(folder_, "." + nameOf(target_) + ".", file_, temp_)) {
        error_ = std::string(msg::kFileNoTempFile) + ": " + path + " (" + folder_ + ": " + std::strerror(err) + ")";
        temp_.clear();
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    file_.close();
    if (!temp_.empty()) platform::removeFile(temp_);
}

void AtomicFileWriter::fail(const char* what, int err)
{
    if (error_.empty()) error_ = systemError(what, path_, err);
}

void AtomicFileWriter::append(std::string_view bytes)
{
    if (!ok()) return;
    if (const int err = file_.writeAll(bytes)) fail(msg::kFileCannotWrite, err);
}

FileWriteResult AtomicFileWriter::commit()
{
    FileWriteResult result;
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

FileWriteResult writeFileAtomic(const std::string& path, std::string_view bytes)
{
    AtomicFileWriter writer(path);
    writer.append(bytes);
    return writer.commit();
}

bool fileExists(const std::string& path) { return platform::kindOf(path) == platform::FileKind::Regular; }

bool dirExists(const std::string& path) { return platform::kindOf(path) == platform::FileKind::Folder; }

}  // namespace bq
