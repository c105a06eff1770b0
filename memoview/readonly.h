// When the memo view's editors take no typing, and the hint that tells the
// user why. Text typed where it can reach no memo used to be accepted and
// then lost without a word; the editor refuses it instead, and its title
// strip says so.
#pragma once

#include <string>

namespace bq {
class TreeNode;
}

namespace bq::memoview {

enum class ReadOnlyWhy {
    None,        // a note's memo: typing goes into it
    NoMemo,      // no memo selected: typing would reach none
    UnreadLink,  // a link whose file could not be read: it would never be saved
    MemoPad,     // a Memo Pad memo: shown for reading, nothing writes it back
};

// Editor1 showing `memo` (nullptr: none). Editor2 is always MemoPad.
ReadOnlyWhy noteEditorReadOnly(const TreeNode* memo);

struct ReadOnlyHint {
    std::string text;     // UTF-8, on the title strip; empty for None
    std::string tooltip;  // UTF-8, what to do about it
};
// `category` is the caption (CP932) of the Memo Pad category whose node is
// shown, for MemoPad; empty when none is.
ReadOnlyHint readOnlyHint(ReadOnlyWhy why, const std::string& category = {});

}  // namespace bq::memoview
