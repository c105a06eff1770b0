// How the memo view's editor text and a memo's lines meet. The editor works
// in Unicode; a memo keeps bytes in its encoding (codec, CP932 unless said). Decoding is lossless (bytes that are
// not valid CP932 travel as private-use characters), so a memo that is only
// viewed, or edited elsewhere, keeps such bytes exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/memolines.h"
#include "model/textcodec.h"

namespace bq::memoview {

struct EditorLines {
    std::vector<std::string> lines;    // CP932, without line ends
    std::vector<char32_t> unmappable;  // typed characters CP932 cannot hold, stored as '?'
};

// The editor's text as memo lines. Lines end at LF, CR LF, a lone CR and at
// the editor's own paragraph and line separators (U+2029, U+2028). An empty
// editor holds no lines; a final line end leaves an empty last line, as the
// editor shows one.
EditorLines linesFromEditorText(std::u16string_view text, const TextCodec& codec = cp932Codec());

// The memo's lines as the editor's text, joined by LF.
std::u16string editorTextFromLines(const MemoLines& lines, const TextCodec& codec = cp932Codec());

// One edit of the editor's text carried into the memo's lines without
// reading the rest of the text again: of the editor's `linesBefore` lines,
// [first, first + removed) were replaced by `newLines` (see
// editorblocks.h, which tells the lines an edit touched). `lines` held the
// editor's text before the edit (an empty editor's one empty line stands for
// no lines at all, and the result is no lines when the editor is left
// empty). Characters CP932 cannot hold go to `unmappable`, as for
// linesFromEditorText.
//
// False, with `lines` untouched, when the edit cannot be carried over line
// for line: the lines do not match the editor's in number, the range lies
// outside them, or a new line holds a line end of its own. The caller then
// takes the whole text with linesFromEditorText.
bool spliceEditorLines(MemoLines& lines, std::size_t linesBefore, std::size_t first, std::size_t removed,
                       const std::vector<std::u16string>& newLines, std::vector<char32_t>* unmappable,
                       const TextCodec& codec = cp932Codec());

// The status-bar report for characters that were stored as '?' (UTF-8).
inline constexpr const char* kUnmappableTyped = "Shift_JISで表せない文字は「?」として保存されます: ";

}  // namespace bq::memoview
