// How the memo view's editor text and a memo's lines meet. The editor works
// in Unicode; a memo keeps CP932 bytes. Decoding is lossless (bytes that are
// not valid CP932 travel as private-use characters), so a memo that is only
// viewed, or edited elsewhere, keeps such bytes exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/memolines.h"

namespace bq::memoview {

struct EditorLines {
    std::vector<std::string> lines;   // CP932, without line ends
    std::vector<char32_t> unmappable;  // typed characters CP932 cannot hold, stored as '?'
};

// The editor's text as memo lines. Lines end at LF, CR LF, a lone CR and at
// the editor's own paragraph and line separators (U+2029, U+2028). An empty
// editor holds no lines; a final line end leaves an empty last line, as the
// editor shows one.
EditorLines linesFromEditorText(std::u16string_view text);

// The memo's lines as the editor's text, joined by LF.
std::u16string editorTextFromLines(const MemoLines& lines);

// The status-bar report for characters that were stored as '?' (UTF-8).
inline constexpr const char* kUnmappableTyped = "Shift_JISで表せない文字は「?」として保存されます: ";

}  // namespace bq::memoview
