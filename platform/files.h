// The operating system's file calls the core needs, as small functions.
// Each system gets its own implementation file (POSIX, or the portable one
// on the standard library for systems without their own yet); CMake picks
// one. Nothing here knows about the program's files or messages: failures
// come back as error numbers (errno values, 0 for success), which the
// caller turns into its own message with std::strerror.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bq::platform {

// What this system's implementation can do, asked instead of found out by
// a failure: `marks`, whether File::markInUse really holds a mark another
// process sees; `owners`, whether files have owners the program can read
// and keep (FileFacts::owner, ownedByUser, File::setOwner).
struct Capabilities {
    bool marks = false;
    bool owners = false;
};
Capabilities capabilities();

// Reported by File::openForReading for a path that is there but is not a
// regular file (a folder, a device ...). Never a real errno value.
inline constexpr int kNotRegularFile = -1;

// An open file, closed when it goes out of scope.
class File {
public:
    File() = default;
    ~File() { close(); }
    File(File&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)) {}
    File& operator=(File&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, kClosed);
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return handle_ != kClosed; }

    // Opens a regular file for reading and tells its size.
    static int openForReading(const std::string& path, File& file, std::uint64_t& size);
    // Creates a new file with a name no other file has in `folder`, starting
    // with `prefix`; `path` receives its full path.
    static int createUnique(const std::string& folder, const std::string& prefix, File& file, std::string& path);

    // Opens an existing regular file for writing it anew from its start
    // (emptied), keeping what makes it that file: its name's other links,
    // its owner and its permission bits.
    static int openForOverwrite(const std::string& path, File& file);

    // Marks the file as in use by this process for as long as it is open,
    // where the system can (an advisory lock); 0 when marked, EWOULDBLOCK
    // when another open of it holds the mark, ENOTSUP where the system has
    // no marks (capabilities().marks). The system lets go of the
    // mark when the process ends, however it ends.
    int markInUse();

    // Opens the file at `path` to hold a mark on it (markInUse), creating it
    // when it is missing; `writable` tells whether it could be opened for
    // writing (false: an existing file opened for reading only). A link in
    // its place is not followed.
    static int openForMark(const std::string& path, File& file, bool& writable);
    // Opens an existing file to look at its mark and content; no link followed.
    static int openToLook(const std::string& path, File& file);
    // True while `path` still names this open file: not removed or replaced
    // since it was opened.
    bool isAt(const std::string& path) const;
    // Replaces the whole content with `bytes`.
    int rewrite(std::string_view bytes);

    // Reads up to `capacity` bytes; `got` is 0 at the end of the file.
    int read(char* buffer, std::size_t capacity, std::size_t& got);
    // Writes every byte, or fails.
    int writeAll(std::string_view bytes);
    // Sets the permission bits (0777 style) where the system has them.
    int setPermissions(unsigned mode);
    // Gives the file the owner and group of another one (FileFacts); EPERM
    // when the user may not, 0 where the system has no owners.
    int setOwner(std::int64_t owner, std::int64_t group);
    // Waits until what was written is on the disk, where the system can
    // tell; elsewhere the bytes are at least handed to the system.
    int flushToDisk();
    int close();

private:
    // Where the system hands out descriptors: keeps one that is a regular
    // file, closes and refuses anything else.
    int holdRegular(int fd);
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_ = kClosed;  // a descriptor, or whatever the system uses
};

enum class FileKind { Missing, Regular, Folder, Link, Other };

// What a replacement must keep of a file, links followed. Owner and group
// are -1 where the system has none.
struct FileFacts {
    bool exists = false;
    std::uint64_t links = 1;  // names the file has
    std::int64_t owner = -1;
    std::int64_t group = -1;
    unsigned mode = 0;  // permission bits
};
FileFacts factsOf(const std::string& path);
// Seconds since the epoch of the last change to what is at `path`; 0 when
// unknown.
std::int64_t modifiedAt(const std::string& path);

// What tells one state of a file from another without reading it, links
// followed: which file it is, its size and the time of its last change.
// Another program's save changes at least one of them (a save by rename
// makes it another file). Device and number are 0 where the system has no
// such numbers.
struct FileVersion {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // since the epoch
    bool operator==(const FileVersion&) const = default;
};
FileVersion versionOf(const std::string& path);
// The names in a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> namesIn(const std::string& folder);
// Removes the file at `path` unless some process has it marked in use
// (File::markInUse); 0 when removed.
int removeUnlessInUse(const std::string& path);
// The user running the program, as FileFacts::owner tells it (-1 where the
// system has no owners).
std::int64_t currentUser();
// A folder for files of the moment, outside any document's folder.
std::string temporaryFolder();

// What is at `path`, links followed (never Link).
FileKind kindOf(const std::string& path);
// What is at `path` itself: a symbolic link is Link, whatever it points at.
FileKind kindOfEntry(const std::string& path);
// True when `path` itself is a symbolic link.
bool isLink(const std::string& path);
// The path with every link resolved, or empty when it cannot be resolved.
std::string resolvedPath(const std::string& path);
// The permission bits of what is at `path`, links followed (0 when unknown).
unsigned permissionsOf(const std::string& path);
// The permission bits a newly created file gets by default.
unsigned permissionsForNewFile();
// True for a regular file the user may run.
bool isExecutable(const std::string& path);
// 0 when `path` is a regular file the user may run, otherwise why not:
// ENOENT (or ENOTDIR ...) when nothing is there, EISDIR for a folder,
// EACCES for a file without the right to run it.
int runAccess(const std::string& path);
// 0 when files can be created in the folder, otherwise why not.
int createAccess(const std::string& folder);

// Creates one folder with `mode` (less the umask); EEXIST when something is
// already there.
int makeFolder(const std::string& path, unsigned mode = 0777);
// 0 when what is at `path` belongs to the user running the program; EPERM
// when it belongs to someone else, or why it could not be told.
int ownedByUser(const std::string& path);
// Sets the permission bits of what is at `path`.
int setPermissions(const std::string& path, unsigned mode);
// Replaces `to` with `from` in one step: at every moment `to` names either
// the old file or the new one.
int replaceFile(const std::string& from, const std::string& to);
int removeFile(const std::string& path);
// Makes the folder's entries (a rename into it) durable where the system
// can; errors are of no consequence to the caller and are not reported.
void flushFolder(const std::string& folder);

}  // namespace bq::platform
