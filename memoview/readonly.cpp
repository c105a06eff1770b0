/*
 * Decides whether the note editor takes typing, and builds the title-strip text and tooltip that
 * explain a refusal, each text beginning with the common read-only message.
 */
#include "memoview/readonly.h"

#include "model/cp932.h"
#include "model/messages.h"
#include "model/tree.h"

namespace bq::memoview {

ReadOnlyWhy noteEditorReadOnly(const TreeNode* memo) {
    if (!memo || !memo->data()) return ReadOnlyWhy::NoMemo;
    if (memo->data()->FUnread) return ReadOnlyWhy::UnreadLink;
    return ReadOnlyWhy::None;
}

ReadOnlyHint readOnlyHint(ReadOnlyWhy why, const std::string& category) {
    switch (why) {
        case ReadOnlyWhy::None:
            return {};
        case ReadOnlyWhy::NoMemo:
            return {std::string(msg::kViewReadOnly) + msg::kViewNoMemo, msg::kViewNoMemoTip};
        case ReadOnlyWhy::UnreadLink:
            return {std::string(msg::kViewReadOnly) + msg::kViewUnreadLink, msg::kViewUnreadLinkTip};
        case ReadOnlyWhy::MemoPad:
            // The Memo Pad hint names the shown category, converted from CP932 to UTF-8, or uses a
            // general message when no category node is shown.
            return {std::string(msg::kViewReadOnly) + (category.empty() ? msg::kViewMemoPad : cp932::toUtf8(category)),
                    msg::kViewMemoPadTip};
    }
    return {};
}

}  // namespace bq::memoview
