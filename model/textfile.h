// Reading a text file into memo lines, for the files a memo takes its text
// from (file links, dropped files) and for layered text: CP932 bytes split
// at CR LF, a lone CR or a lone LF, the text ending at a NUL byte.
#pragma once

#include <cstdint>
#include <string>

#include "model/memolines.h"

namespace bq {

// The largest text file read into memos: 256 MiB, over five times the
// note file of a 100,000-memo document. A larger file is refused before it
// is read, so a wrongly chosen file (a disk image, a video) cannot exhaust
// the memory.
inline constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{256} << 20;

struct TextFileRead {
    bool ok = false;
    std::string bytes;     // the whole content, when ok
    std::string message;   // UTF-8, a Japanese sentence, when !ok
    std::string detail;    // the system's reason and the path, when there is one
};

// Reads the file at `path` (the file system's own bytes, never converted)
// whole, refusing a missing or unreadable file and one larger than
// kMaxTextFileBytes.
TextFileRead readTextFile(const std::string& path);

struct TextFileLines {
    bool ok = false;
    MemoLines lines;                 // CP932, without line ends
    std::string message;             // as for TextFileRead
    std::string detail;
};

// The same, split into lines.
TextFileLines readTextFileLines(const std::string& path);

}  // namespace bq
