#include "files/docfile.h"

#include <cerrno>
#include <charconv>

#include "platform/user.h"

namespace bq {

namespace {

constexpr std::string_view kLockHeader = "BranchQuill lock";

std::string_view valueOf(std::string_view text, std::string_view key) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
            return line.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

std::string readAll(platform::File& file) {
    std::string out;
    char buf[512];
    std::size_t got = 0;
    // A lock file is a few lines; anything longer is not one of ours.
    while (out.size() < 4096 && file.read(buf, sizeof buf, got) == 0 && got > 0) out.append(buf, got);
    return out;
}

}  // namespace

std::string lockHolderText(const LockHolder& holder) {
    return std::string(kLockHeader) + "\nprocess=" + std::to_string(holder.process) + "\nhost=" + holder.host +
           "\nuser=" + holder.user + "\n";
}

LockHolder parseLockHolder(std::string_view text) {
    LockHolder h;
    const std::string_view process = valueOf(text, "process");
    std::from_chars(process.data(), process.data() + process.size(), h.process);
    h.host = valueOf(text, "host");
    h.user = valueOf(text, "user");
    return h;
}

LockHolder thisProcess() { return {platform::processId(), platform::hostName(), platform::userName()}; }

std::string FileLock::lockPathFor(const std::string& documentPath) {
    std::string target = platform::resolvedPath(documentPath);
    if (target.empty()) target = documentPath;
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".lock";
}

FileLock::Outcome FileLock::take(const std::string& documentPath) {
    const std::string path = lockPathFor(documentPath);
    if (held() && path == lockPath_) return Outcome::Taken;
    release();
    // Without marks a lock file would be left behind by every copy that
    // ends, and could not keep a second one out anyway.
    if (!platform::capabilities().marks) return Outcome::Unavailable;
    // A holder that lets go removes the file; one who opened it just before
    // then holds a file nobody else sees, so the file must still be there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        platform::File f;
        bool writable = false;
        if (platform::File::openForMark(path, f, writable) != 0) return Outcome::Unavailable;
        const int err = f.markInUse();
        if (err == EWOULDBLOCK) return Outcome::HeldElsewhere;
        if (err != 0) return Outcome::Unavailable;
        if (!f.isAt(path)) continue;
        // Whoever held it before ended without letting go: it is ours now.
        if (writable) f.rewrite(lockHolderText(thisProcess()));
        file_ = std::move(f);
        lockPath_ = path;
        writable_ = writable;
        return Outcome::Taken;
    }
    return Outcome::Unavailable;
}

void FileLock::release() {
    if (!held()) return;
    // Removed while still held, so that nobody takes the file in between.
    if (writable_ && file_.isAt(lockPath_)) platform::removeFile(lockPath_);
    file_.close();
    lockPath_.clear();
    writable_ = false;
}

std::optional<LockHolder> FileLock::holderOf(const std::string& documentPath) {
    const std::string path = lockPathFor(documentPath);
    platform::File f;
    if (platform::File::openToLook(path, f) != 0) return std::nullopt;
    if (f.markInUse() != EWOULDBLOCK) return std::nullopt;  // nobody, or no locks here
    return parseLockHolder(readAll(f));
}

FileLock::Outcome DocumentFile::follow(const std::string& path, const platform::FileVersion& version) {
    path_ = path;
    version_ = version;
    if (path.empty()) {
        lock_.release();
        return FileLock::Outcome::Unavailable;
    }
    return lock_.take(path);
}

void DocumentFile::saved() {
    if (!path_.empty()) version_ = platform::versionOf(path_);
}

bool DocumentFile::changedOnDisk() const {
    if (path_.empty() || !version_.exists) return false;
    const platform::FileVersion now = platform::versionOf(path_);
    return now.exists && now != version_;
}

std::optional<LockHolder> DocumentFile::heldElsewhere(const std::string& path) const {
    if (lock_.held() && FileLock::lockPathFor(path) == lock_.lockPath()) return std::nullopt;
    return FileLock::holderOf(path);
}

}  // namespace bq
