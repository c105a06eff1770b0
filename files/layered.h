// Layered text ("階層付きテキスト"): a whole document as plain text in which
// the hierarchy of memos is written as leading periods.
//
// Every line ends with CR LF; text is CP932, the format's own, or UTF-8 when
// the user chooses it for an export. An import tells the file's encoding
// from its bytes (UTF-8 with a byte-order mark, well-formed UTF-8 holding
// non-ASCII bytes, else CP932) and re-encodes its text into the tree's. A node line starts with one or
// more periods: their number minus 1 is its depth (one period: a root memo)
// and the rest of the line is the memo's caption, unchanged. Every other
// line, empty and blank ones included, is a text line of the memo above it.
// Nothing else is kept: no icons, selection, expanded states or file links
// (a file link is written as its text).
//
// A document of several notes starts each note with a title line, one
// period and the note's title, and writes every memo one period deeper; a
// single note is written without either. An import always fills one note,
// so the titles of several notes come back as root memos.
//
// What stays with the UI: the file dialogs, clearing `openflg` and emptying
// Editor1 before an import, resetting the document for the import command,
// showing msg::kNotLayeredText, the captions and `lastfile`/`lasttype`,
// marking the document modified, and fitting the tree afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "model/fileio.h"

namespace bq::layered {

// Depths the import can place node lines at: 0 ... 500 (501 periods).
inline constexpr int kDeepestDepth = 500;

// exclass: the whole document as layered text, empty notes included.
// In `encoding`; what it cannot hold becomes '?' and is listed.
std::string exclass(const Document& doc, TextEncoding encoding = TextEncoding::Cp932,
                    std::vector<char32_t>* unmappable = nullptr);
// The same written to `path` through a temporary file, so a failed write
// leaves the old file whole. Never refuses a document.
FileWriteResult exclassToFile(const Document& doc, const std::string& path, TextEncoding encoding = TextEncoding::Cp932,
                              std::vector<char32_t>* unmappable = nullptr);

enum class ImportStatus {
    Imported,    // the tree holds memos
    NotLayered,  // the first line that is not blank is no node line, or there is none
    ReadError,   // the file could not be read: nothing was touched
};

struct ImportResult {
    ImportStatus status = ImportStatus::NotLayered;
    // inclass's answer: the tree holds at least one memo afterwards.
    bool ok() const { return status == ImportStatus::Imported; }
    // The target is the tree of note number 0, so its first memo was
    // selected: show that memo's text in Editor1. nullptr otherwise.
    TreeNode* selected = nullptr;
    std::string message;                          // ReadError: UTF-8 sentence to show
    std::string detail;                           // ReadError: the system's reason
    TextEncoding encoding = TextEncoding::Cp932;  // the file's
    // Characters the tree's encoding could not hold (they became '?').
    std::vector<char32_t> unmappable;
};

// Whether inclass takes the text: its first line that is not blank is a
// node line. Lets a caller keep a tree that a refused import would empty.
bool isLayeredText(std::string_view bytes);

// inclass: replaces the memos of `tv` (the active note's tree when null)
// with those of the layered text `bytes`.
//  - Blank lines before the first node line (empty once spaces and control
//    characters are trimmed) are skipped. When what remains does not start
//    with a node line, the tree is left empty.
//  - Node lines are placed by a table holding, for each depth 0 ... 500,
//    the pre-order position the memo last made at that depth had when it
//    was made; an entry never written holds 0, the first memo. With d the
//    line's depth and p that of the node line before: d = 0 makes a new
//    last root; d = p the last sibling of the memo at entry p; d > p its
//    last child (one level down, however large the jump); d < p the last
//    sibling of the memo at entry d.
//  - The first node line always makes a root, also when it has two or more
//    periods (nothing exists yet to place it under); its depth still counts
//    as p for the next line, so a file whose lines all have two periods
//    reads as roots.
//  - A node line of more than 501 periods is read at depth 500.
// New memos have icon 0, are collapsed and hold no link.
ImportResult inclass(Document& doc, TreeView* tv, std::string_view bytes);
// The same for a file (read through the text-file rules and size limit). A
// file that cannot be read leaves the tree as it was.
ImportResult inclassFromFile(Document& doc, TreeView* tv, const std::string& path);

}  // namespace bq::layered
