#include "outline/branchtext.h"

#include <algorithm>

#include "model/cp932.h"
#include "model/document.h"
#include "model/memobytes.h"
#include "model/messages.h"

namespace bq::branch {

namespace {

bool isHeading(std::string_view line) { return !line.empty() && line.front() == '.'; }

std::size_t periods(std::string_view line) { return std::min(line.find_first_not_of('.'), line.size()); }

std::string_view afterPeriods(std::string_view line) { return line.substr(periods(line)); }

// Every memo of a note tree has its record; this only guards the odd node
// made elsewhere without one.
TNodeText& textOf(TreeNode* memo) {
    if (!memo->data()) newMemo(memo);
    return *memo->data();
}

void appendLine(TreeNode* memo, std::string_view line) { textOf(memo).FText.push_back(std::string(line)); }

void appendHeading(std::string& out, std::size_t depth, const TreeNode& memo) {
    out.append(depth, '.');
    out += memo.text();
    out += "\r\n";
    if (memo.data()) {
        std::string scratch;
        // A linked memo's text is in its file's encoding; the branch text
        // is in its tree's.
        const TextCodec& from = memoCodec(memo);
        if (&from == &memo.owner()->codec())
            out += memoBytes(*memo.data(), scratch);
        else
            out += convertText(memoBytes(*memo.data(), scratch), from, memo.owner()->codec());
    }
}

}  // namespace

std::string copyText(const TreeNode& S) {
    std::string out;
    appendHeading(out, 1, S);
    return out;
}

std::string treeCopyText(const TreeNode& S) {
    std::string out;
    const TreeNode* n = &S;
    std::size_t depth = 1;
    for (;;) {
        appendHeading(out, depth, *n);
        if (n->hasChildren()) {
            n = n->getFirstChild();
            ++depth;
            continue;
        }
        while (n != &S && !n->getNextSibling()) {
            n = n->parent();
            --depth;
        }
        if (n == &S) break;
        n = n->getNextSibling();
    }
    return out;
}

Kind classify(const std::vector<std::string>& lines) {
    int headings = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!isHeading(lines[i])) continue;
        if (headings == 0 && i != 0) return Kind::Plain;
        if (++headings == 2) return Kind::Layered;
    }
    return headings == 1 ? Kind::SingleHeading : Kind::Plain;
}

PasteText readPasteText(std::string_view bytes) {
    PasteText text;
    text.lines = cp932::splitLines(bytes);
    text.kind = classify(text.lines);
    return text;
}

const char* pasteQuestion(PasteCommand command) {
    switch (command) {
        case PasteCommand::AtEnd:
            return msg::kPasteLayeredAtEnd;
        case PasteCommand::NewMemo:
            return msg::kPasteLayeredNewMemo;
        case PasteCommand::Child:
            return msg::kPasteLayeredChild;
    }
    return "";
}

std::string treeCut(TreeView& tree, Outcome& outcome) {
    TreeNode* s = tree.Selected();
    if (!s) return {};
    std::string text = treeCopyText(*s);
    DeleteAllChild(s, true);
    outcome.modified = true;
    outcome.refitTree = true;
    outcome.clearHits = true;
    return text;
}

TreeNode* rebuild(TreeView& tree, TreeNode* S, const std::vector<std::string>& lines, int k) {
    const int startDepth = S->level();
    const int deepest = std::max(kDeepestDepth, startDepth + 1);
    // The last memo made at each depth. Memos are made in pre-order, so
    // whenever a depth is looked up the entry is the current memo's
    // ancestor (or S itself) at that depth.
    std::vector<TreeNode*> last(static_cast<std::size_t>(deepest) + 1, nullptr);
    last[static_cast<std::size_t>(startDepth)] = S;
    TreeNode* current = S;
    int depth = startDepth;
    TreeNode* first = nullptr;
    UpdateGuard guard(tree);
    for (const std::string& line : lines) {
        if (!isHeading(line)) {
            appendLine(current, line);
            continue;
        }
        const std::size_t n = periods(line);
        const long long aim = std::min<long long>(startDepth + static_cast<long long>(n) + k, deepest);
        const int target = static_cast<int>(aim);
        std::string caption(afterPeriods(line));
        TreeNode* made;
        if (depth == target) {
            made = tree.Add(current, std::move(caption));
        } else if (depth < target) {
            made = tree.AddChild(current, std::move(caption));
            ++depth;
        } else {
            TreeNode* sibling = last[static_cast<std::size_t>(target)];
            made = tree.Add(sibling ? sibling : current, std::move(caption));
            depth = sibling ? target : depth;
        }
        newMemo(made);
        last[static_cast<std::size_t>(depth)] = made;
        current = made;
        if (!first) first = made;
    }
    return first;
}

Outcome paste(TreeView& tree, PasteCommand command, const PasteText& text, Answer answer) {
    Outcome out;
    TreeNode* s = tree.Selected();
    if (!s || text.lines.empty()) return out;
    if (text.kind == Kind::Layered) {
        if (answer == Answer::Cancel) return out;
        if (answer == Answer::Yes) {
            out.created = rebuild(tree, s, text.lines, command == PasteCommand::Child ? 0 : -1);
            out.modified = out.refitTree = out.clearHits = true;
            return out;
        }
    }
    // From here on the lines are pasted as they stand, but for periods.
    const bool flatten = text.kind == Kind::Layered;
    auto lineAt = [&](std::size_t i) -> std::string_view {
        std::string_view line = text.lines[i];
        if (flatten && isHeading(line)) return afterPeriods(line);
        if (i == 0 && text.kind == Kind::SingleHeading) return line.substr(1);
        return line;
    };
    TreeNode* target = s;
    if (command != PasteCommand::AtEnd) {
        // Flattened layered text starts as "no caption" and takes its first
        // heading's caption; the first line is always that heading.
        std::string caption(lineAt(0));
        target =
            command == PasteCommand::Child ? tree.AddChild(s, std::move(caption)) : tree.Add(s, std::move(caption));
        newMemo(target);
        out.created = target;
        out.refitTree = out.clearHits = true;
    } else {
        out.reloadEditor1 = true;
    }
    // Room for every line at once: a paste of megabytes costs one copy of
    // the text, not a copy per doubling of the memo.
    MemoLines& lines = textOf(target).FText;
    if (const TextCodec& to = memoCodec(*target); &to != &tree.codec()) {
        for (std::size_t i = 0; i < text.lines.size(); ++i)
            lines.pushSplitLine(convertText(lineAt(i), tree.codec(), to));
        out.modified = true;
        return out;
    }
    std::size_t bytes = lines.byteSize();
    for (std::size_t i = 0; i < text.lines.size(); ++i) bytes += lineAt(i).size() + 2;
    lines.reserve(lines.size() + text.lines.size(), bytes);
    for (std::size_t i = 0; i < text.lines.size(); ++i) lines.pushSplitLine(lineAt(i));
    out.modified = true;
    return out;
}

}  // namespace bq::branch
