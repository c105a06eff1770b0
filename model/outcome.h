// What the window has to do after a command changed the document, besides
// the tree changes the command made itself. Every command that changes the
// document returns one; the window applies each the same way, so "after a
// command" is written once.
#pragma once

#include <string>
#include <vector>

namespace bq {

class TreeNode;

struct Outcome {
    // The document changed: set edittree, so that leaving the program asks
    // first (pasted text would otherwise be lost, a cut branch come back).
    bool modified = false;
    bool refitTree = false;     // memos were added or removed: scrolls(-1)
    bool refitMemoPad = false;  // the Memo Pad's memos changed: scrolls2
    bool clearHits = false;     // memo positions moved: empty the hit list
    bool repaintTree = false;   // icons changed
    // The memo Editor1 showed lost its text (or is gone): the editor shows
    // the note's selected memo now, never an emptied editor over another
    // memo, which the next keystroke would overwrite.
    bool clearEditor1 = false;
    // The shown memo's own text grew: Editor1 reloads it.
    bool reloadEditor1 = false;
    TreeNode* created = nullptr;  // the (first) memo the command made
    // UTF-8; when not empty, shown in a message box, followed by `detail`
    // (the system's reason and the path).
    std::string message;
    std::string detail;
    // Characters of a file's name that a caption could not hold (they became
    // '?'); the window says so.
    std::vector<char32_t> captionLost;
    // Characters of a file's text that the tree's encoding could not hold
    // (they became '?'); the command's caller decides what to do with them.
    std::vector<char32_t> textLost;
};

}  // namespace bq
