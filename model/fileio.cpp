#include "model/fileio.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "model/messages.h"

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

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t modeForNewFile()
{
    // umask can only be read by setting it; the program has one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Opens a regular file for reading and tells its size; -1 and the reason
// otherwise.
int openForReading(const std::string& path, std::size_t& size, std::string& error)
{
    // Not blocking, so that a FIFO or a device in the file's place cannot
    // hold the program up before it is found not to be a file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = systemError(msg::kFileCannotOpen, path, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = systemError(msg::kFileCannotRead, path, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string(msg::kFileNotRegular) + ": " + path;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return fd;
}

}  // namespace

FileReadResult readWholeFile(const std::string& path)
{
    FileReadResult result;
    std::size_t size = 0;
    const int fd = openForReading(path, size, result.error);
    if (fd < 0) return result;
    result.bytes.reserve(size);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = systemError(msg::kFileCannotRead, path, errno);
            result.bytes.clear();
            ::close(fd);
            return result;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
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
    if (mapped_) ::munmap(data_, mapped_);
    data_ = nullptr;
    size_ = mapped_ = released_ = 0;
}

void ReadOnceBuffer::releaseBefore(std::size_t offset)
{
    if (!mapped_) return;
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t upTo = std::min(offset, size_) / page * page;
    // Giving back a little at a time would cost a system call per memo.
    if (upTo < released_ + 64 * page) return;
    ::madvise(data_ + released_, upTo - released_, MADV_DONTNEED);
    released_ = upTo;
}

// The bytes go to a private anonymous mapping rather than the heap: it can
// be given back page by page as the reader moves on, and a file changed by
// another program while it is read cannot pull the pages from under it, as
// a mapping of the file itself could.
ReadOnceResult readFileOnce(const std::string& path)
{
    ReadOnceResult result;
    std::size_t size = 0;
    const int fd = openForReading(path, size, result.error);
    if (fd < 0) return result;
    ReadOnceBuffer& b = result.buffer;
    const std::size_t capacity = size + 1;
    auto grow = [&](std::size_t to) {
        void* m = ::mmap(nullptr, to, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) return false;
#ifdef MADV_HUGEPAGE
        ::madvise(m, to, MADV_HUGEPAGE);
#endif
        if (b.size_) std::memcpy(m, b.data_, b.size_);
        if (b.mapped_) ::munmap(b.data_, b.mapped_);
        b.data_ = static_cast<char*>(m);
        b.mapped_ = to;
        return true;
    };
    if (!grow(capacity)) {
        result.error = systemError(msg::kFileCannotRead, path, ENOMEM);
        ::close(fd);
        return result;
    }
    for (;;) {
        // A file that grows while it is read is read to its new end.
        if (b.size_ == b.mapped_ && !grow(b.mapped_ * 2)) {
            result.error = systemError(msg::kFileCannotRead, path, ENOMEM);
            b.reset();
            ::close(fd);
            return result;
        }
        const ssize_t n = ::read(fd, b.data_ + b.size_, b.mapped_ - b.size_);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = systemError(msg::kFileCannotRead, path, errno);
            b.reset();
            ::close(fd);
            return result;
        }
        b.size_ += static_cast<std::size_t>(n);
    }
    ::close(fd);
    result.ok = true;
    return result;
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, LinkMode links) : path_(path), target_(path)
{
    // A link is followed, so that the file it points at gets the new content
    // and the link stays a link.
    struct stat st {};
    if (links == LinkMode::kFollowLink && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target_ = resolved;
            std::free(resolved);
        }
    }
    // A link about to be replaced lends the new file nothing, not even its
    // target's permission bits.
    const bool exists = links == LinkMode::kFollowLink
                            ? ::stat(target_.c_str(), &st) == 0
                            : ::lstat(target_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
    if (exists && S_ISDIR(st.st_mode)) {
        error_ = std::string(msg::kFileIsFolder) + ": " + path;
        return;
    }
    mode_ = exists ? (st.st_mode & 07777) : modeForNewFile();
    folder_ = folderOf(target_);
    temp_ = folder_ + "/." + nameOf(target_) + ".XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) {
        error_ = std::string(msg::kFileNoTempFile) + ": " + path + " (" + folder_ + ": " + std::strerror(errno) + ")";
        temp_.clear();
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFileWriter::fail(const char* what, int err)
{
    if (error_.empty()) error_ = systemError(what, path_, err);
}

void AtomicFileWriter::append(std::string_view bytes)
{
    if (ok() && !writeAll(fd_, bytes)) fail(msg::kFileCannotWrite, errno);
}

FileWriteResult AtomicFileWriter::commit()
{
    FileWriteResult result;
    if (ok() && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) fail(msg::kFileCannotSetMode, errno);
    if (ok() && ::fsync(fd_) != 0) fail(msg::kFileCannotFlush, errno);
    if (fd_ >= 0) {
        if (::close(fd_) != 0) fail(msg::kFileCannotWrite, errno);
        fd_ = -1;
    }
    if (ok() && ::rename(temp_.c_str(), target_.c_str()) != 0) fail(msg::kFileCannotReplace, errno);
    if (!ok()) {
        result.error = error_;
        return result;  // the destructor removes the temporary file
    }
    temp_.clear();
    // Make the rename itself durable; the new content is complete either way.
    const int dirFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    result.ok = true;
    return result;
}

FileWriteResult writeFileAtomic(const std::string& path, std::string_view bytes, LinkMode links)
{
    AtomicFileWriter writer(path, links);
    writer.append(bytes);
    return writer.commit();
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dirExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace bq
