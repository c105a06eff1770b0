// Japanese line-breaking rules of the memo view. The editor wraps at its
// column wherever the column falls, inside words of single-byte text too;
// only these rules move a break: a character that may not begin a row is
// pushed to the next row together with the character before it, and a
// character that may not end a row goes to the next row.
#pragma once

#include <cstddef>
#include <string_view>

namespace bq::memoview {

// Characters that may not begin a row.
inline constexpr std::u16string_view kFollowStr = u"、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ";
// Characters that may not end a row.
inline constexpr std::u16string_view kLeadStr = u"（［｛「『([{｢";

// Where a row that starts at `rowStart` and would break before `text[at]`
// breaks instead: `at` moved back while the next row would begin with a
// character of kFollowStr or this one would end with one of kLeadStr. A
// break never moves to `rowStart` or before it (a row of nothing but such
// characters keeps the break it had), nor into a surrogate pair.
std::size_t rowBreak(std::u16string_view text, std::size_t rowStart, std::size_t at);

}  // namespace bq::memoview
