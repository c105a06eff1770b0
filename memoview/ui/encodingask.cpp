/*
 * Asks once per document whether to convert a non-UTF-8 document to UTF-8 when text lost
 * characters, and on yes converts it and shows the selected memo again.
 */
#include "memoview/ui/encodingask.h"

#include "host/mainhost.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "window/ui/qtext.h"

namespace bq::ui {

bool offerUtf8(MainHost& host, const std::vector<char32_t>& lost, bool showAgain) {
    MainState& st = host.state();
    Document& doc = st.document;
    if (doc.encoding() == TextEncoding::Utf8) return true;
    if (lost.empty() || doc.encodingQuestionAsked) return false;
    // Set before asking, so a "no" or a dismissed box is not asked again for this document.
    doc.encodingQuestionAsked = true;
    const QString question = u8(msg::kAskUtf8Open) + describeUnmappable(lost) + u8(msg::kAskUtf8Rest);
    // Only answer 1 converts.
    if (host.MsgBox(question, 1) != 1) return false;
    doc.convertTo(TextEncoding::Utf8);
    st.document.edittree = true;
    // The editor decodes by the memo's encoding, which has just changed.
    if (TForm2* view = host.memoView(); view && st.SelectNodes && showAgain) {
        // showMemo may change openflg, so it is restored after.
        const bool wasOpen = st.openflg;
        view->showMemo(st.SelectNodes);
        st.openflg = wasOpen;
    }
    return true;
}

}  // namespace bq::ui
