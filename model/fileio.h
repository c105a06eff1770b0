// Whole-file reading and crash-safe writing. The platform calls live in
// fileio.cpp only, so another system needs only that file replaced.
#pragma once

#include <string>
#include <string_view>

namespace bq {

struct FileReadResult {
    bool ok = false;
    std::string bytes;  // the whole content when ok
    std::string error;  // why not, when !ok (names the path)
};

// Reads a regular file whole.
FileReadResult readWholeFile(const std::string& path);

struct FileWriteResult {
    bool ok = false;
    std::string error;  // why not, when !ok (names the path)
};

// Replaces the file at `path` with `bytes` so that at every moment the path
// holds either the complete old content or the complete new one: the bytes
// go to a temporary file in the same folder, are flushed to the disk and the
// temporary file is then renamed over the target. On failure the temporary
// file is removed and the old file is untouched. An existing file keeps its
// permission bits; a new one gets the usual ones for new files.
FileWriteResult writeFileAtomic(const std::string& path, std::string_view bytes);

// True for an existing regular file (a folder is not a file).
bool fileExists(const std::string& path);
// True for an existing folder.
bool dirExists(const std::string& path);

}  // namespace bq
