// For systems without an implementation of their own: the standard
// library only. What it cannot do is left undone, as platform/files.h
// allows: no flush to the disk beyond handing the bytes to the system, no
// durable folder entries.
#include "platform/files.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

namespace bq::platform {

namespace fs = std::filesystem;

namespace {
// The handle points at this; the path is kept for setting permissions,
// which the standard library sets by name only.
struct OpenFile {
    std::FILE* f;
    std::string path;
};

// A handle is the address of a heap OpenFile from handleFor, deleted only by File::close; these
// casts need an open handle, not kClosed.
OpenFile& openOf(std::intptr_t handle) { return *reinterpret_cast<OpenFile*>(handle); }
std::FILE* fileOf(std::intptr_t handle) { return openOf(handle).f; }
std::intptr_t handleFor(std::FILE* f, std::string path) {
    return reinterpret_cast<std::intptr_t>(new OpenFile{f, std::move(path)});
}

// A zero condition would read as success to callers, so it becomes EIO.
int errorOf(const std::error_code& ec) {
    const int e = ec.default_error_condition().value();
    return e != 0 ? e : EIO;
}

// Callers clear errno before the call, so a stale value is not reported; a failure that sets no
// errno reports EIO.
int lastError() { return errno != 0 ? errno : EIO; }
}  // namespace

int File::openForReading(const std::string& path, File& file, std::uint64_t& size) {
    file.close();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return errorOf(ec);
    if (!fs::is_regular_file(status)) return kNotRegularFile;
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return lastError();
    const auto length = fs::file_size(path, ec);
    // The stream is already open even when the size cannot be read, so the open succeeds with size
    // 0.
    size = ec ? 0 : static_cast<std::uint64_t>(length);
    file.handle_ = handleFor(f, path);
    return 0;
}

int File::openForOverwrite(const std::string& path, File& file) {
    file.close();
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(path, ec))) return ec ? errorOf(ec) : kNotRegularFile;
    errno = 0;
    // Only after the check above: "wb" empties the regular file it opens.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return lastError();
    file.handle_ = handleFor(f, path);
    return 0;
}

int File::createUnique(const std::string& folder, const std::string& prefix, File& file, std::string& path) {
    file.close();
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 rng(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = folder + "/" + prefix;
        // Eight of the 62 letters and digits (sizeof less the terminating zero): folder "/tmp" and
        // prefix ".probe" give "/tmp/.probe" plus eight of them, one of 62^8 names.
        for (int i = 0; i < 8; ++i) candidate += kLetters[rng() % (sizeof kLetters - 1)];
        errno = 0;
        // "x": fails when the name exists, so no other file is ever opened.
        if (std::FILE* f = std::fopen(candidate.c_str(), "wbx")) {
            file.handle_ = handleFor(f, candidate);
            path = std::move(candidate);
            return 0;
        }
        std::error_code ec;
        // Only a clash is retried: when the name still does not exist, the open failed for another
        // reason, as with a missing folder, and that error is returned; a hundred clashes in a row
        // give EEXIST.
        if (!fs::exists(candidate, ec)) return lastError();
    }
    return EEXIST;
}

int File::read(char* buffer, std::size_t capacity, std::size_t& got) {
    got = std::fread(buffer, 1, capacity, fileOf(handle_));
    // fread may return fewer bytes at the end of the file; an error is reported only when no byte
    // was read.
    return got == 0 && std::ferror(fileOf(handle_)) ? EIO : 0;
}

int File::writeAll(std::string_view bytes) {
    if (bytes.empty()) return 0;
    errno = 0;
    return std::fwrite(bytes.data(), 1, bytes.size(), fileOf(handle_)) == bytes.size() ? 0 : lastError();
}

int File::setPermissions(unsigned mode) {
    std::error_code ec;
    // By the path kept at open, since the library sets permissions by name only; the mode is cut
    // to the bits of fs::perms::mask.
    fs::permissions(openOf(handle_).path, static_cast<fs::perms>(mode) & fs::perms::mask, ec);
    return ec ? errorOf(ec) : 0;
}

// fflush only hands the stream's buffer to the system.
int File::flushToDisk() { return std::fflush(fileOf(handle_)) == 0 ? 0 : lastError(); }

int File::close() {
    if (handle_ == kClosed) return 0;
    // kClosed is set before fclose, so the File never points at the OpenFile deleted below,
    // whatever fclose returns; a second close then returns 0.
    OpenFile* open = &openOf(std::exchange(handle_, kClosed));
    errno = 0;
    const int err = std::fclose(open->f) == 0 ? 0 : lastError();
    delete open;
    return err;
}

namespace {

// A status error counts as Missing; fs::status follows links, so Link arises only from
// kindOfEntry's symlink_status.
FileKind kindFrom(const fs::file_status& status, const std::error_code& ec) {
    if (ec || !fs::exists(status)) return FileKind::Missing;
    if (fs::is_symlink(status)) return FileKind::Link;
    if (fs::is_regular_file(status)) return FileKind::Regular;
    if (fs::is_directory(status)) return FileKind::Folder;
    return FileKind::Other;
}

}  // namespace

FileKind kindOf(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return kindFrom(status, ec);
}

// The standard library cannot set owners; success is returned with nothing changed.
int File::setOwner(std::int64_t, std::int64_t) { return 0; }

FileFacts factsOf(const std::string& path) {
    FileFacts f;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return f;
    f.exists = true;
    f.links = fs::hard_link_count(path, ec);
    // An unreadable link count is taken as one link; owner and group keep their defaults.
    if (ec) f.links = 1;
    f.mode = static_cast<unsigned>(status.permissions()) & 07777;
    return f;
}

Capabilities capabilities() { return {}; }

// Claiming a mark nobody else would see would let two copies of the
// program write one document, each believing it alone holds it.
int File::markInUse() { return ENOTSUP; }

// No marks here: a mark file is only made and read, never held.
int File::openForMark(const std::string& path, File& file, bool& writable) {
    file.close();
    std::error_code ec;
    writable = true;
    // Made only when missing, since "wb" would empty an existing mark file.
    if (!fs::exists(path, ec))
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) {
        writable = false;
        // Opened read-only, the mark file can still be looked at; writable tells the caller which
        // open succeeded.
        f = std::fopen(path.c_str(), "rb");
    }
    if (!f) return lastError();
    file.handle_ = handleFor(f, path);
    return 0;
}

int File::openToLook(const std::string& path, File& file) {
    file.close();
    std::error_code ec;
    // symlink_status does not follow links, so a link in the path's place is refused as
    // kNotRegularFile.
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return ec ? errorOf(ec) : kNotRegularFile;
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return lastError();
    file.handle_ = handleFor(f, path);
    return 0;
}

bool File::isAt(const std::string& path) const {
    std::error_code ec;
    // The entry at path must exist itself and be the same file as the path kept at open.
    return fs::exists(fs::symlink_status(path, ec)) && fs::equivalent(openOf(handle_).path, path, ec) && !ec;
}

int File::rewrite(std::string_view bytes) {
    const std::string path = openOf(handle_).path;
    // "w+b" empties the file and reopens the stream at the kept path; the returned FILE* replaces
    // the kept one below.
    std::FILE* again = std::freopen(path.c_str(), "w+b", fileOf(handle_));
    if (!again) return lastError();
    openOf(handle_).f = again;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), again) != bytes.size()) return lastError();
    return std::fflush(again) == 0 ? 0 : lastError();
}

FileVersion versionOf(const std::string& path) {
    FileVersion v;
    std::error_code ec;
    // A missing or non-regular file, or a status error, returns v as default-constructed.
    if (!fs::is_regular_file(fs::status(path, ec)) || ec) return v;
    v.exists = true;
    v.size = static_cast<std::uint64_t>(fs::file_size(path, ec));
    const auto t = fs::last_write_time(path, ec);
    // Nanoseconds since the file clock's epoch; device and number stay unset.
    if (!ec) v.modifiedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    return v;
}

std::int64_t modifiedAt(const std::string& path) {
    std::error_code ec;
    const auto t = fs::last_write_time(path, ec);
    if (ec) return 0;
    // Converted to the system clock: seconds since its epoch, or 0 when the time cannot be read.
    const auto system = std::chrono::file_clock::to_sys(t);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The first error ends the listing, keeping the names gathered so far; the iterator skips "."
    // and "..".
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

// Nothing tells here whether another process has the file open; the caller
// only asks for files older than itself.
int removeUnlessInUse(const std::string& path) { return removeFile(path); }

std::int64_t currentUser() { return -1; }

std::string temporaryFolder() {
    std::error_code ec;
    const fs::path t = fs::temp_directory_path(ec);
    // "." when the library names no temporary folder.
    return ec ? std::string(".") : t.string();
}

FileKind kindOfEntry(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return kindFrom(status, ec);
}

bool isLink(const std::string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

std::string resolvedPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    // fs::canonical needs the path to exist; any error gives an empty string.
    return ec ? std::string() : p.string();
}

unsigned permissionsOf(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // 0 on error cannot be told apart from a file with no permission bits.
    return ec ? 0 : static_cast<unsigned>(status.permissions() & fs::perms::mask);
}

// The standard library cannot ask, so a file is made and looked at.
unsigned permissionsForNewFile() {
    // Probed once per process; a failed probe, or one reading as 0, gives 0644.
    static const unsigned mode = [] {
        std::error_code ec;
        const fs::path folder = fs::temp_directory_path(ec);
        File probe;
        std::string path;
        if (ec || File::createUnique(folder.string(), ".probe", probe, path) != 0) return 0644u;
        probe.close();
        const unsigned found = permissionsOf(path);
        removeFile(path);
        return found != 0 ? found : 0644u;
    }();
    return mode;
}

bool isExecutable(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    const fs::perms anyExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // Any execute bit on a regular file counts, whoever the bit is for.
    return !ec && fs::is_regular_file(status) && (status.permissions() & anyExec) != fs::perms::none;
}

int runAccess(const std::string& path) {
    if (path.empty()) return ENOENT;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // The raw error value, not errorOf's portable condition.
    if (ec) return ec.value() != 0 ? ec.value() : ENOENT;
    if (fs::is_directory(status)) return EISDIR;
    if (!isExecutable(path)) return EACCES;
    return 0;
}

int createAccess(const std::string& folder) {
    File probe;
    std::string path;
    // Write access is shown by making a file and removing it.
    if (const int err = File::createUnique(folder, ".probe", probe, path)) return err;
    probe.close();
    removeFile(path);
    return 0;
}

int makeFolder(const std::string& path, unsigned mode) {
    std::error_code ec;
    // false without an error means a folder was already there: EEXIST.
    if (!fs::create_directory(path, ec)) return ec ? errorOf(ec) : EEXIST;
    if (mode != 0777) fs::permissions(path, static_cast<fs::perms>(mode), ec);
    return 0;
}

// The portable library cannot name a file's owner; folders of the user's
// own profile are assumed to be the user's.
int ownedByUser(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec) ? 0 : (ec ? errorOf(ec) : ENOENT);
}

int setPermissions(const std::string& path, unsigned mode) {
    std::error_code ec;
    fs::permissions(path, static_cast<fs::perms>(mode), ec);
    return ec ? errorOf(ec) : 0;
}

int replaceFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? errorOf(ec) : 0;
}

int removeFile(const std::string& path) {
    std::error_code ec;
    if (fs::remove(path, ec)) return 0;
    // false without an error means nothing was at path: ENOENT.
    return ec ? errorOf(ec) : ENOENT;
}

// The standard library cannot flush folder entries; nothing is done.
void flushFolder(const std::string&) {}

}  // namespace bq::platform
