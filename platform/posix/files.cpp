/*
 * Implements the file layer over POSIX descriptors, the handle being the descriptor number itself.
 * Opens use O_NONBLOCK and O_NOCTTY, confirm with fstat that a regular file was reached, and only
 * then clear O_NONBLOCK or truncate; the mark and look opens add O_NOFOLLOW, so a link in the
 * path's place is refused. A mark is an exclusive flock on the open descriptor, held until close,
 * and removeUnlessInUse tries the same lock before unlinking. Folder entries are made durable by
 * fsync on the folder.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace bq::platform {

namespace {
int fdOf(std::intptr_t handle) { return static_cast<int>(handle); }
}  // namespace

int File::openForReading(const std::string& path, File& file, std::uint64_t& size) {
    file.close();
    // Not blocking, so that a FIFO or a device in the file's place cannot
    // hold the program up before it is found not to be a file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved before close, which may set errno again.
        const int err = errno;
        ::close(fd);
        return err;
    }
    // Checked before O_NONBLOCK is cleared, so blocking reads are only ever set up on a regular
    // file.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return kNotRegularFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    file.handle_ = fd;
    return 0;
}

int File::openForOverwrite(const std::string& path, File& file) {
    file.close();
    // Opened without O_TRUNC: the file is emptied by ftruncate only once fstat shows it is
    // regular, so a device or FIFO in its place is not truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = errno;
        ::close(fd);
        return err ? err : kNotRegularFile;
    }
    if (::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.handle_ = fd;
    return 0;
}

int File::createUnique(const std::string& folder, const std::string& prefix, File& file, std::string& path) {
    file.close();
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    // mkostemp replaces the six X's in place and creates the file exclusively, readable and
    // writable by the owner only, with close-on-exec.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    file.handle_ = fd;
    path = std::move(pattern);
    return 0;
}

int File::read(char* buffer, std::size_t capacity, std::size_t& got) {
    // A read cut short by a signal is retried; got 0 with result 0 means end of file.
    for (;;) {
        const ssize_t n = ::read(fdOf(handle_), buffer, capacity);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno != EINTR) return errno;
    }
}

int File::writeAll(std::string_view bytes) {
    // write may take fewer bytes than offered; the rest is written from where it stopped, retrying
    // after signals.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fdOf(handle_), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int File::setPermissions(unsigned mode) { return ::fchmod(fdOf(handle_), static_cast<mode_t>(mode)) == 0 ? 0 : errno; }

int File::setOwner(std::int64_t owner, std::int64_t group) {
    return ::fchown(fdOf(handle_), static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0 ? 0 : errno;
}

Capabilities capabilities() { return {.marks = true, .owners = true}; }

// Non-blocking: a mark held through another open descriptor fails at once; the lock goes when this
// descriptor is closed.
int File::markInUse() {
    if (::flock(fdOf(handle_), LOCK_EX | LOCK_NB) == 0) return 0;
    // EAGAIN is reported as EWOULDBLOCK, so callers test one value.
    return errno == EAGAIN ? EWOULDBLOCK : errno;
}

// Keeps `fd` when it is a regular file; anything else (a FIFO, a device, a
// folder) is closed again and refused.
int File::holdRegular(int fd) {
    struct stat st {};
    // Descriptors kept here still have O_NONBLOCK set.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kNotRegularFile;
    }
    handle_ = fd;
    return 0;
}

int File::openForMark(const std::string& path, File& file, bool& writable) {
    file.close();
    writable = true;
    // Made if missing with 0666 less the umask; O_NOFOLLOW makes the open fail on a link.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    // Only these permission errors fall back to read-only; others are returned.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A folder that takes no new files, or a mark file of someone else's:
        // the mark can still be looked at and held.
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    }
    if (fd < 0) return errno;
    return file.holdRegular(fd);
}

int File::openToLook(const std::string& path, File& file) {
    file.close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno;
    return file.holdRegular(fd);
}

bool File::isAt(const std::string& path) const {
    struct stat mine {
    }, there{};
    // Same device and inode; lstat does not follow links, so a link to this file at path does not
    // count.
    return ::fstat(fdOf(handle_), &mine) == 0 && ::lstat(path.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
           mine.st_ino == there.st_ino;
}

int File::rewrite(std::string_view bytes) {
    const int fd = fdOf(handle_);
    // Truncate, then pwrite from offset 0 up: the descriptor's own position is neither used nor
    // moved.
    if (::ftruncate(fd, 0) != 0) return errno;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int File::flushToDisk() { return ::fsync(fdOf(handle_)) == 0 ? 0 : errno; }

int File::close() {
    if (handle_ == kClosed) return 0;
    // The handle is kClosed even when close fails.
    const int fd = fdOf(std::exchange(handle_, kClosed));
    return ::close(fd) == 0 ? 0 : errno;
}

FileKind kindOf(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link is reported as what it points to, and a dangling one as
    // Missing.
    if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
    if (S_ISREG(st.st_mode)) return FileKind::Regular;
    if (S_ISDIR(st.st_mode)) return FileKind::Folder;
    return FileKind::Other;
}

FileFacts factsOf(const std::string& path) {
    FileFacts f;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return f;
    f.exists = true;
    f.links = static_cast<std::uint64_t>(st.st_nlink);
    f.owner = static_cast<std::int64_t>(st.st_uid);
    f.group = static_cast<std::int64_t>(st.st_gid);
    f.mode = static_cast<unsigned>(st.st_mode & 07777);
    return f;
}

std::int64_t modifiedAt(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
}

FileVersion versionOf(const std::string& path) {
    FileVersion v;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return v;
    v.exists = true;
    v.device = static_cast<std::uint64_t>(st.st_dev);
    v.number = static_cast<std::uint64_t>(st.st_ino);
    v.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    // Seconds and nanoseconds combined: 5 s and 250 ns give 5000000250.
    v.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return v;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string n = e->d_name; n != "." && n != "..") names.push_back(std::move(n));
        ::closedir(d);
    }
    return names;
}

int removeUnlessInUse(const std::string& path) {
    // The lock is tried on a descriptor of its own: if any other descriptor holds the mark, flock
    // fails and nothing is removed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return errno;
    int err = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        err = errno;
    else if (::unlink(path.c_str()) != 0)
        err = errno;
    ::close(fd);
    return err;
}

std::int64_t currentUser() { return static_cast<std::int64_t>(::getuid()); }

std::string temporaryFolder() {
    const char* t = std::getenv("TMPDIR");
    return t && *t ? std::string(t) : std::string("/tmp");
}

FileKind kindOfEntry(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return FileKind::Missing;
    if (S_ISLNK(st.st_mode)) return FileKind::Link;
    if (S_ISREG(st.st_mode)) return FileKind::Regular;
    if (S_ISDIR(st.st_mode)) return FileKind::Folder;
    return FileKind::Other;
}

bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string resolvedPath(const std::string& path) {
    std::string out;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        out = resolved;
        std::free(resolved);
    }
    return out;
}

unsigned permissionsOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0;
}

unsigned permissionsForNewFile() {
    // umask can only be read by setting it; the program has one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With umask 022, 0666 & ~022 gives 0644.
    return 0666 & ~mask;
}

bool isExecutable(const std::string& path) {
    // access checks with the real user and group IDs.
    return ::access(path.c_str(), X_OK) == 0 && kindOf(path) == FileKind::Regular;
}

int runAccess(const std::string& path) {
    if (path.empty()) return ENOENT;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // Anything neither folder nor regular file cannot be run.
    if (!S_ISREG(st.st_mode)) return EACCES;
    return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

// Making an entry needs write and search permission on the folder.
int createAccess(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno; }

int makeFolder(const std::string& path, unsigned mode) {
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int ownedByUser(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    // Anyone but the real user, root included, gives EPERM.
    return st.st_uid == ::getuid() ? 0 : EPERM;
}

int setPermissions(const std::string& path, unsigned mode) {
    return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int replaceFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

void flushFolder(const std::string& folder) {
    // fsync on the folder makes its entries durable; failures are ignored.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace bq::platform
