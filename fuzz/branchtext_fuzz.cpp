// Branch text as the clipboard hands it over: classified, then pasted by
// each command. The hierarchy a layered paste builds must copy out as
// branch text that pastes to the same memos.
//
// Input: one byte choosing the command and the answer, then the clipboard
// bytes.
#include <cstdint>
#include <string>

#include "fuzz/fuzzinput.h"
#include "model/document.h"
#include "outline/branchtext.h"

namespace {

using namespace bq;

// The branch text of every child of `s`, as copying each with its tree.
std::string childrenText(const TreeNode& s) {
    std::string out;
    for (const TreeNode* c = s.getFirstChild(); c; c = c->getNextSibling()) out += branch::treeCopyText(*c);
    return out;
}

// The whole tree as one string: captions, text and shape.
std::string dump(const TreeView& tv) {
    std::string out;
    for (const TreeNode* n = tv.GetFirstNode(); n; n = n->getNext()) {
        out += std::to_string(n->level()) + ":" + n->text() + "\n";
        if (const TNodeText* d = n->data())
            for (std::string_view line : d->FText) {
                out += ' ';
                out += line;
                out += '\n';
            }
    }
    return out;
}

int branchSize(const TreeNode* n) {
    int size = 1;
    for (const TreeNode* c = n->getFirstChild(); c; c = c->getNextSibling()) size += branchSize(c);
    return size;
}

// A tree with the target memo `S` two levels down, a sibling after it and
// text of its own, so a paste can go wrong in every direction.
TreeNode* plant(TreeView& tv) {
    TreeNode* top = newMemo(tv.Add(nullptr, "top"));
    TreeNode* s = newMemo(tv.AddChild(newMemo(tv.AddChild(top, "mid")), "S"));
    s->data()->FText.push_back("own");
    newMemo(tv.Add(s, "after"));
    newMemo(tv.Add(nullptr, "last"));
    tv.Select(s);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const branch::PasteText text = branch::readPasteText(bytes);
    fuzz::require(branch::classify(text.lines) == text.kind, "the kind disagrees with classify");

    static constexpr branch::PasteCommand kCommands[] = {branch::PasteCommand::AtEnd, branch::PasteCommand::NewMemo,
                                                         branch::PasteCommand::Child};
    static constexpr branch::Answer kAnswers[] = {branch::Answer::Yes, branch::Answer::No, branch::Answer::Cancel};
    {
        Document doc;
        TreeView& tv = doc.note(0).tree;
        plant(tv);
        const std::string before = dump(tv);
        const int count = tv.Count();
        const branch::Answer answer = kAnswers[(choice / 3) % 3];
        const branch::Outcome o = branch::paste(tv, kCommands[choice % 3], text, answer);
        fuzz::require(o.created == nullptr || o.created->owner() == &tv, "the new memo is not in the tree");
        fuzz::require(o.refitTree == (tv.Count() != count), "refitTree disagrees with the tree");
        fuzz::require(o.modified == (dump(tv) != before), "modified disagrees with the tree");
        if (text.kind == branch::Kind::Layered && answer == branch::Answer::Cancel)
            fuzz::require(!o.modified, "a cancelled paste changed the tree");
        // A paste that made one branch: cutting it gives the tree back.
        if (o.created && tv.Count() - count == branchSize(o.created)) {
            tv.Select(o.created);
            branch::Outcome cut;
            const std::string removed = branch::treeCut(tv, cut);
            fuzz::require(!removed.empty(), "the cut gave nothing");
            fuzz::require(dump(tv) == before, "cutting the pasted branch leaves another tree");
        }
    }

    // The hierarchy a layered paste keeps, and how it copies out.
    if (text.kind != branch::Kind::Layered) return 0;
    Document doc;
    TreeView& tv = doc.note(0).tree;
    TreeNode* s = plant(tv);
    branch::paste(tv, branch::PasteCommand::Child, text, branch::Answer::Yes);
    const std::string settled = childrenText(*s);
    const branch::PasteText again = branch::readPasteText(settled);
    fuzz::require(again.kind != branch::Kind::Plain, "the copied branch does not read as branch text");
    Document doc2;
    TreeView& tv2 = doc2.note(0).tree;
    TreeNode* s2 = plant(tv2);
    branch::rebuild(tv2, s2, again.lines, 0);
    fuzz::require(childrenText(*s2) == settled, "the copied branch pastes to other memos");
    return 0;
}
