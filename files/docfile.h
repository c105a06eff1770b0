// The file a document was read from or last saved to, as far as other
// programs can change it behind the document's back:
//
// - the file's version then (platform::FileVersion), so that a save that
//   would replace what another program wrote since can ask first;
// - a lock file beside it, ".NAME.lock", held while the document is that
//   file's, so that a second running copy of the program that opens the
//   file can say so. The system lets go of the lock when the process ends,
//   however it ends; the file a killed process leaves is taken over by the
//   next copy that opens the document, which removes it when done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace bq {

// Who holds a lock, as the lock file says.
struct LockHolder {
    std::int64_t process = 0;  // 0 when the file does not say
    std::string host;
    std::string user;
    bool operator==(const LockHolder&) const = default;
};

std::string lockHolderText(const LockHolder& holder);
// Whatever of it the text holds; fields it lacks stay empty.
LockHolder parseLockHolder(std::string_view text);
// This process.
LockHolder thisProcess();

class FileLock {
public:
    enum class Outcome {
        Taken,          // held by this object until release()
        HeldElsewhere,  // another running process holds it
        Unavailable,    // no lock can be had there (a folder that takes no new file, a system without locks)
    };

    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock of the document at `documentPath`. A lock held before for
    // another document is let go whatever the outcome; the same one is kept.
    Outcome take(const std::string& documentPath);
    // Lets go and removes the lock file.
    void release();
    bool held() const { return file_.isOpen(); }
    const std::string& lockPath() const { return lockPath_; }

    // ".NAME.lock" beside the file the path reaches, links resolved, so that
    // two names of one file share one lock.
    static std::string lockPathFor(const std::string& documentPath);
    // Who holds the lock of `documentPath`, when some process does (this
    // one included, through another FileLock).
    static std::optional<LockHolder> holderOf(const std::string& documentPath);

private:
    platform::File file_;
    std::string lockPath_;
    bool writable_ = false;
};

class DocumentFile {
public:
    // The document is now the file at `path` (empty: none), which was as
    // `version` when the document was read from it or written to it. Takes
    // that file's lock when nobody holds it.
    FileLock::Outcome follow(const std::string& path, const platform::FileVersion& version);
    // The document was just written to its file: what is there now is the
    // document's own.
    void saved();

    const std::string& path() const { return path_; }
    const platform::FileVersion& version() const { return version_; }
    bool holdsLock() const { return lock_.held(); }

    // Whether the file changed on the disk since the document read or wrote
    // it. False for a file no version is known of, and for one that is gone
    // (a save then makes it anew).
    bool changedOnDisk() const;
    // Another running copy of the program holds the lock of `path`: who.
    // Nothing when nobody does or when this document holds it.
    std::optional<LockHolder> heldElsewhere(const std::string& path) const;

private:
    std::string path_;
    platform::FileVersion version_;
    FileLock lock_;
};

}  // namespace bq
