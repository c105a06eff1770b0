// Text that enters a Shift_JIS document with characters Shift_JIS cannot
// hold: the user is asked once per document whether to convert the
// document to UTF-8, which keeps them, or to let them become '?'.
#pragma once

#include <vector>

namespace bq::ui {

class MainHost;

// `lost` are the characters the document's encoding could not hold. Asks
// when the document is Shift_JIS, `lost` is not empty and this document
// was not asked before; a "yes" converts the document (every note, title
// and caption; the memo view shows the shown memo again). True when the
// document is UTF-8 now: the caller encodes the text again, losing
// nothing. False: the characters become '?', and the caller says so.
// With `showAgain` false the memo view is left as it is (its editor still
// holds what was typed, which the caller stores again).
bool offerUtf8(MainHost& host, const std::vector<char32_t>& lost, bool showAgain = true);

}  // namespace bq::ui
