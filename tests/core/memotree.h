// Small memo trees for the core tests: building them in one line each and
// showing them as one string, so a test states a whole tree at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/cp932.h"
#include "model/document.h"

namespace bq::test {

// A memo with text as the commands make it: captions and lines in UTF-8
// here, CP932 in the tree. A null parent makes a root.
inline TreeNode* addMemo(TreeView& tv, TreeNode* parent, std::string_view caption,
                         const std::vector<std::string>& lines = {}) {
    TreeNode* n = newMemo(tv.AddChild(parent, sj(caption)));
    for (const std::string& line : lines) n->data()->FText.push_back(sj(line));
    return n;
}

// "A{x|y}(B,C),D": captions, text lines in braces, children in brackets.
// Icons show as "#5" when not 0, a file link as "@" and its path.
inline std::string outline(const TreeNode* first) {
    std::string s;
    for (const TreeNode* n = first; n; n = n->getNextSibling()) {
        if (!s.empty()) s += ",";
        const TextCodec& codec = n->owner() ? n->owner()->codec() : cp932Codec();
        s += codec.toUtf8(n->text());
        if (n->imageIndex() != 0) s += "#" + std::to_string(n->imageIndex());
        if (const TNodeText* d = n->data()) {
            if (!d->FFile.empty()) s += "@" + d->FFile;
            if (!d->FText.empty()) {
                s += "{";
                bool first = true;
                for (std::string_view line : d->FText) {
                    if (!first) s += "|";
                    s += codec.toUtf8(line);
                    first = false;
                }
                s += "}";
            }
        }
        if (n->hasChildren()) s += "(" + outline(n->getFirstChild()) + ")";
    }
    return s;
}
inline std::string outline(const TreeView& tv) { return outline(tv.GetFirstNode()); }

// The memo with that caption (UTF-8), first in pre-order.
inline TreeNode* findMemo(const TreeView& tv, std::string_view caption) {
    for (TreeNode* n = tv.GetFirstNode(); n; n = n->getNext())
        if (cp932::toUtf8(n->text()) == caption) return n;
    return nullptr;
}

}  // namespace bq::test
