/*
 * Moves a row break back over characters barred from starting or ending a row, stepping by whole
 * UTF-16 characters so that no surrogate pair is split.
 */
#include "memoview/linebreak.h"

namespace bq::memoview {

namespace {

bool lowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The start of the character before position `p`.
std::size_t previous(std::u16string_view text, std::size_t p) {
    --p;
    if (p > 0 && lowSurrogate(text[p])) --p;
    return p;
}

bool mayNotBegin(char16_t c) { return kFollowStr.find(c) != std::u16string_view::npos; }
bool mayNotEnd(char16_t c) { return kLeadStr.find(c) != std::u16string_view::npos; }

}  // namespace

std::size_t rowBreak(std::u16string_view text, std::size_t rowStart, std::size_t at) {
    if (at >= text.size() || at <= rowStart) return at;
    std::size_t p = at;
    while (p > rowStart && (mayNotBegin(text[p]) || mayNotEnd(text[previous(text, p)]))) p = previous(text, p);
    // Reaching rowStart means the row holds nothing but bound characters, so the original break is
    // kept and no row is left empty.
    return p > rowStart ? p : at;
}

}  // namespace bq::memoview
