// Markdown (CommonMark) written and read, headings and lists as the outline.
//
// A note is a level-1 heading with its title; memos are headings one level
// deeper than the memo they belong to, down to level 6, and memos deeper
// than that are nested list items ("- caption") under the last heading.
// Captions are written so that they read back as they are (Markdown's
// characters escaped, leading and trailing blanks as character
// references). A memo's text follows its heading or item as it stands,
// indented with the item; where it would read as something else (a heading,
// a list, fenced code, HTML, blank lines at either end ...) it goes into a
// fenced code block instead. Links to files are not kept, only their text.
//
// The reader, with the CommonMark reference library: level-1 headings are
// notes; deeper headings memos under the nearest heading above of a lower
// level; the items of every list memos under the heading or item they
// stand in, an item's first paragraph its caption. The blocks under a
// heading or in an item that are neither make its text: their lines as the
// file has them, or the content of a lone fenced code block. Text before any
// heading of a note, or before any note, goes into a first memo under the
// note's title.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/interchange.h"
#include "model/document.h"
#include "model/fileio.h"

namespace bq::markdown {

// Heading levels memos take; deeper memos become list items.
inline constexpr int kDeepestHeading = 6;

std::string write(const Document& doc, std::vector<char32_t>* unmappable = nullptr);
FileWriteResult writeToFile(const Document& doc, const std::string& path, std::vector<char32_t>* unmappable = nullptr);

// Replaces the document's notes with those of the Markdown `bytes`, in
// the document's encoding. Any bytes are Markdown, so only a file that
// cannot be read is refused.
interchange::ImportResult read(Document& doc, int& tabcount, std::string_view bytes);
interchange::ImportResult readFile(Document& doc, int& tabcount, const std::string& path);

}  // namespace bq::markdown
