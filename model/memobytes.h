// A memo's text as one run of bytes: every line followed by CR LF. This is
// what the search scans, what the clipboard and the layered text carry and
// what a note file holds between its text markers. Everything that wants
// those bytes goes through here, so the memo's storage decides alone whether
// they are built or simply handed out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/tree.h"

namespace bq {

// The memo's lines, each followed by CR LF: a view of the memo's own bytes
// (`scratch` is not used any more), valid until the memo changes.
std::string_view memoBytes(const TNodeText& memo, std::string& scratch);

// The length memoBytes would give, without building anything.
std::size_t memoByteCount(const TNodeText& memo);

}  // namespace bq
