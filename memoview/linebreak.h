// Japanese line-breaking rules of the memo view: characters that may not
// begin a line and characters that may not end one. Qt's line breaker
// (Unicode line breaking) already honours every one of them; the lists are
// kept so that a test notices if a Qt release ever stops doing so.
#pragma once

namespace bq::memoview {

inline constexpr const char* kFollowStr =
    "、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ";
inline constexpr const char* kLeadStr = "（［｛「『([{｢";

}  // namespace bq::memoview
