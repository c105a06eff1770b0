// Text that belongs to the system rather than to the documents: file paths
// and the external editor's command line. It is kept as the system's own
// bytes (UTF-8 where the system names files in Unicode) and never passes
// through CP932, which cannot hold most of the world's file names; only its
// display is converted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bq::syspath {

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);

// Well-formed UTF-8 to UTF-16.
std::u16string utf16FromUtf8(std::string_view utf8);

// UTF-16 to UTF-8; false in `ok` (when given) if a lone surrogate was
// replaced by U+FFFD.
std::string utf8FromUtf16(std::u16string_view utf16, bool* ok = nullptr);

// The bytes as UTF-8 for showing: a byte that is not part of well-formed
// UTF-8 shows as U+FFFD. For display only; never act on the result.
std::string forDisplay(std::string_view bytes);

// What follows the last '/' or '\'.
std::string_view fileName(std::string_view path);

// A memo caption in CP932 from a file's name (its path without the
// folders). `lost` lists the characters CP932 could not hold, which became
// '?', so that the caller can say so.
struct Caption {
    std::string text;
    std::vector<char32_t> lost;
};
Caption captionFromFileName(std::string_view path);

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t c);

}  // namespace bq::syspath
