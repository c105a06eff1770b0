// OPML 2.0, the outliners' exchange format, written and read.
//
// A document is written as
//
//   <opml version="2.0">
//     <head><title>TITLE</title></head>
//     <body>
//       <outline text="note title">                  one per note
//         <outline text="caption" _note="text"/>     one per memo, nested as the tree
//
// A memo's text goes in `_note`, the attribute outliners use for it, its
// lines joined by LF (written as character references, so no reader folds
// them into spaces); a memo without text has no `_note`, one whose text is
// a single empty line an empty one. A linked memo also keeps the path of
// its file in `_file`. Everything is UTF-8 (interchange::toUtf8).
//
// The reader takes what other programs write: a caption from `text`, else
// `title`; text from `_note`, else a `note` child element; any depth of
// nesting; unknown elements and attributes are passed over; entities and
// character references are decoded. It never loads anything a document
// type declaration names and expands no entity but XML's own five, so a
// file cannot make it read other files or blow up in memory. Outlines at
// the top of the body become notes; an outline there that carries text
// gives its note a first memo holding that text under the note's title.
// A linked memo whose file is there takes the file's text, as a note file's
// would; one whose file is missing keeps the text the OPML gave, without
// the link.
//
// What stays with the UI: the file dialogs, the question about text the
// document's encoding cannot hold, showing refusals, the captions, fitting
// the trees.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/interchange.h"
#include "model/document.h"
#include "model/fileio.h"

namespace bq::opml {

// The whole document as OPML; `title` (UTF-8) goes into the head. What
// XML cannot carry is listed in `unmappable`.
std::string write(const Document& doc, std::string_view title, std::vector<char32_t>* unmappable = nullptr);
// The same written to `path` through a temporary file.
FileWriteResult writeToFile(const Document& doc, const std::string& path, std::string_view title,
                            std::vector<char32_t>* unmappable = nullptr);

// Replaces the document's notes with those of the OPML `bytes` (numbering
// new notes through `tabcount`), in the document's encoding. A file that
// is not well-formed XML or has no <opml> with a <body> leaves the
// document as it was and says why and, for XML errors, on which line.
interchange::ImportResult read(Document& doc, int& tabcount, std::string_view bytes,
                               const interchange::ImportOptions& options = {});
interchange::ImportResult readFile(Document& doc, int& tabcount, const std::string& path,
                                   const interchange::ImportOptions& options = {});

}  // namespace bq::opml
