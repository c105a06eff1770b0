// Reading a text file into memo lines, for the files a memo takes its text
// from (file links, dropped files) and for layered text: bytes split at CR
// LF, a lone CR or a lone LF, the text ending at a NUL byte. Each file's
// encoding (UTF-8 with a byte-order mark, well-formed UTF-8 with non-ASCII
// bytes, else CP932) and line ends are told from its bytes.
#pragma once

#include <cstdint>
#include <string>

#include "model/memolines.h"
#include "model/textcodec.h"

namespace bq {

// The largest text file read into memos: 256 MiB, over five times the
// note file of a 100,000-memo document. A larger file is refused before it
// is read, so a wrongly chosen file (a disk image, a video) cannot exhaust
// the memory.
inline constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{256} << 20;

struct TextFileRead {
    bool ok = false;
    std::string bytes;    // the whole content, when ok
    std::string message;  // UTF-8, a Japanese sentence, when !ok
    std::string detail;   // the system's reason and the path, when there is one
};

// Reads the file at `path` (the file system's own bytes, never converted)
// whole, refusing a missing or unreadable file and one larger than
// kMaxTextFileBytes.
TextFileRead readTextFile(const std::string& path);

struct TextFileLines {
    bool ok = false;
    MemoLines lines;      // in the file's encoding, without line ends or mark
    std::string message;  // as for TextFileRead
    std::string detail;
    TextEncoding encoding = TextEncoding::Cp932;
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::CrLf;
};

// The same, split into lines.
TextFileLines readTextFileLines(const std::string& path);

// A text file's bytes taken apart the same way: encoding, mark, line ends
// and lines (the mark left out).
TextFileLines textFileLines(std::string_view bytes);

// The lines in another encoding; what it cannot hold is listed.
MemoLines linesIn(const TextFileLines& file, const TextCodec& to, std::vector<char32_t>* unmappable = nullptr);

// A file's bytes from lines in its encoding: the mark when it had one and
// each line followed by its line end.
std::string textFileBytes(const MemoLines& lines, bool byteOrderMark, LineEnd lineEnd);

}  // namespace bq
