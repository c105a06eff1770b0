/*
 * Makes, finds and removes file-link memos, makes plain memos from dropped text files, and sorts
 * dropped files by extension. linkup and linkAtEnd both go through link, which first calls prepare
 * to refuse a path the tree already links or a file that cannot be read, then places the new memo
 * by Place and fills it with fillLink. The TextFileLines overload of fillLink runs the MemoLines
 * one, then replaces its CP932, no-mark, CR LF defaults with what the read found. findLink walks
 * every memo in pre-order, so the one-link-per-file check covers the whole note.
 */
#include "outline/filelinks.h"

#include "files/notefile.h"
#include "model/cp932.h"
#include "model/document.h"
#include "model/messages.h"
#include "model/syspath.h"
#include "model/textfile.h"
#include "outline/memocmds.h"

namespace bq::links {

namespace {

enum class Place { Above, Below, Child, End };

// Checks and reads before anything changes; false (with the message set)
// when no link may be made.
bool prepare(const TreeView& tree, const std::string& path, TextFileLines& lines, Outcome& out) {
    // The duplicate check comes first, so a file that is already linked is never read again.
    if (const TreeNode* holder = findLink(tree, path)) {
        out.message = linkedByMessage(*holder);
        return false;
    }
    TextFileLines read = readTextFileLines(path);
    if (!read.ok) {
        out.message = std::move(read.message);
        out.detail = std::move(read.detail);
        return false;
    }
    // `lines` is only written on success; on failure the caller's object stays as it was.
    lines = std::move(read);
    return true;
}

Outcome link(TreeView& tree, Place place, const std::string& path) {
    Outcome out;
    TextFileLines lines;
    if (!prepare(tree, path, lines, out)) return out;
    // End and a missing selection both take the Add(nullptr) branch, so the memo goes to the end
    // of the top level.
    TreeNode* s = place == Place::End ? nullptr : tree.Selected();
    syspath::Caption named = syspath::captionFromFileName(path);
    std::string caption = std::move(named.text);
    TreeNode* made;
    if (!s) {
        made = tree.Add(nullptr, std::move(caption));
    } else if (place == Place::Above) {
        made = tree.Insert(s, std::move(caption));
    } else if (place == Place::Below) {
        TreeNode* next = s->getNextSibling();
        // With no next sibling, the memo is added after S instead, so a last S still gets its link
        // just below it.
        made = next ? tree.Insert(next, std::move(caption)) : tree.Add(s, std::move(caption));
    } else {
        made = tree.AddChild(s, std::move(caption));
    }
    // newMemo gives the memo its data before fillLink writes the link into it.
    newMemo(made);
    fillLink(*made, path, lines);
    // Only the Child placement expands S; Above and Below leave the tree's expansion as it was.
    if (s && place == Place::Child) s->setExpanded(true);
    out.created = made;
    out.captionLost = std::move(named.lost);
    out.modified = out.refitTree = out.clearHits = out.repaintTree = true;
    return out;
}

}  // namespace

TreeNode* findLink(const TreeView& tree, const std::string& path) {
    for (TreeNode* n = tree.GetFirstNode(); n; n = n->getNext())
        if (n->data() && !n->data()->FFile.empty() && n->data()->FFile == path) return n;
    return nullptr;
}

std::string linkedByMessage(const TreeNode& memo) {
    // The caption is held in the tree's encoding and is converted to UTF-8 for the message.
    return std::string(msg::kFileLinkedByOpen) + memo.owner()->codec().toUtf8(memo.text()) + msg::kFileLinkedByClose;
}

void fillLink(TreeNode& memo, const std::string& path, const MemoLines& lines) {
    // The caption is reset from the file name, whatever the memo was called before.
    memo.setText(syspath::captionFromFileName(path).text);
    memo.setImageIndex(kLinkIcon);
    memo.setSelectedIndex(kLinkIcon);
    if (!memo.data()) newMemo(&memo);
    // The save compares the memo with what the file held when it was read.
    if (LinkLedger* ledger = memo.owner()->linkLedger) ledger->remember(path, LinkLedger::hashOf(lines));
    memo.data()->FText = lines;
    memo.data()->FFile = path;
    // These are defaults for bare lines; the TextFileLines overload overwrites all three.
    memo.data()->fileEncoding = TextEncoding::Cp932;
    memo.data()->fileBom = false;
    memo.data()->fileLineEnd = LineEnd::CrLf;
}

void fillLink(TreeNode& memo, const std::string& path, const TextFileLines& file) {
    fillLink(memo, path, file.lines);
    memo.data()->fileEncoding = file.encoding;
    memo.data()->fileBom = file.byteOrderMark;
    memo.data()->fileLineEnd = file.lineEnd;
}

Outcome linkup(TreeView& tree, int tag, const std::string& path) {
    switch (tag) {
        case kLinkAbove:
            return link(tree, Place::Above, path);
        case kLinkBelow:
            return link(tree, Place::Below, path);
        case kLinkChild:
            return link(tree, Place::Child, path);
        default:
            // An unknown tag returns an empty Outcome, with no message and no change.
            return {};
    }
}

Outcome linkAtEnd(TreeView& tree, const std::string& path) { return link(tree, Place::End, path); }

Outcome linkdel(TreeView& tree) {
    Outcome out;
    TreeNode* s = tree.Selected();
    // Memos without data or without FFile are left alone, so a plain memo's text is never cleared
    // here.
    if (!s || !s->data() || s->data()->FFile.empty()) return out;
    s->data()->FText.clear();
    s->data()->FFile.clear();
    out.clearEditor1 = out.modified = true;
    if (s->hasChildren()) {
        s->setImageIndex(0);
        s->setSelectedIndex(0);
        out.repaintTree = true;
    } else {
        // A childless link memo has nothing left to show, so it is removed entirely.
        tree.Delete(s);
        out.refitTree = out.clearHits = true;
    }
    return out;
}

Outcome addFileMemo(TreeView& tree, const std::string& path) {
    Outcome out;
    // Read first: a file that cannot be read makes no memo, as it makes no link.
    TextFileLines read = readTextFileLines(path);
    if (!read.ok) {
        out.message = msg::kDroppedFileUnreadable;
        // Unlike prepare, this reports a fixed message and joins the reader's message and detail
        // into `detail`.
        out.detail = read.message + ": " + read.detail;
        return out;
    }
    UpdateGuard frozen(tree);
    syspath::Caption named = syspath::captionFromFileName(path);
    TreeNode* made = newMemo(tree.Add(nullptr, std::move(named.text)));
    made->data()->FText = linesIn(read, tree.codec(), &out.textLost);
    out.captionLost = std::move(named.lost);
    out.created = made;
    out.modified = out.refitTree = out.clearHits = true;
    return out;
}

DropKind dropKind(std::string_view path) {
    const auto cut = path.find_last_of('/');
    // Only '/' separates folders, so for "a.d/file" the name is "file" and, having no dot, is
    // ignored.
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return DropKind::Ignored;
    // The extension runs from the last dot: "x.txt.bak" gives ".bak" and is ignored.
    const std::string_view ext = name.substr(dot);
    if (ext == ".txt") return DropKind::TextFile;
    if (ext == ".bqn") return DropKind::NoteFile;
    if (ext == ".opml") return DropKind::Opml;
    return DropKind::Ignored;
}

DropMenuItems dropMenuItems(DropKind kind, bool onMemo) {
    DropMenuItems m;
    switch (kind) {
        case DropKind::NoteFile:
        case DropKind::Opml:
            m.d_open = m.d_alladd = true;
            break;
        case DropKind::TextFile:
            m.d_nil = m.d_linkadd = true;
            m.dsub1 = m.dsub2 = onMemo;
            break;
        case DropKind::Ignored:
            break;
    }
    return m;
}

}  // namespace bq::links
