/*
 * Implements the document model: an ordered list of heap-held notes with a current index,
 * observers told of each insertion, removal, move, title, active and modified change, and tree
 * routines that copy, delete, expand and re-encode memo branches. Because notes live behind
 * unique_ptr, a Note's address survives reordering, which moveNote relies on. Each added note's
 * tree is wired through setUpTree to the document's encoding, link ledger and tree observers.
 * Removal tells observers before and after, and the current index is shifted so it keeps naming
 * the same note. Text conversion picks a codec per memo: its linked file's encoding, otherwise its
 * tree's.
 */
#include "model/document.h"

#include <algorithm>
#include <charconv>

#include "model/cp932.h"

namespace bq {

// No unmappable list is passed, so a character CP932 cannot hold silently becomes '?'; fit only
// for the program's fixed texts.
std::string sj(std::string_view utf8) { return cp932::fromUtf8(utf8); }

// The tree gets the name that findTree later parses back to this number.
Note::Note(int number_, std::string title_) : title(std::move(title_)), number(number_) {
    tree.setName(treeName());
    tree.tag = number;
    tree.recordExpand = true;
}

// Only the page name adds one: number 2 gives TabSheet3, ScrollBox2 and TreeView2.
std::string Note::pageName() const { return "TabSheet" + std::to_string(number + 1); }
std::string Note::scrollBoxName() const { return "ScrollBox" + std::to_string(number); }
std::string Note::treeName() const { return "TreeView" + std::to_string(number); }

// The first note, numbered 0, does not go through setUpTree: only its ledger is set here, and no
// tree observers exist yet to attach.
Document::Document() {
    notes_.push_back(std::make_unique<Note>(0, kFirstNoteTitle));
    notes_.back()->tree.linkLedger = &linkLedger_;
    memoPad.linkLedger = &linkLedger_;
}

// Every true assignment counts, but observers hear only real transitions: setting true twice gives
// two counts and one modifiedChanged(true). The observer list is reached through the friend
// declaration.
ModifiedMark& ModifiedMark::operator=(bool modified) {
    if (modified) ++changes_;
    if (modified == on_) return *this;
    on_ = modified;
    for (auto* o : doc_.observers_) o->modifiedChanged(modified);
    return *this;
}

// Later notes thus get every tree observer added so far, matching what addTreeObserver did to the
// trees present then.
void Document::setUpTree(Note& n) {
    n.tree.encoding = encoding_;
    n.tree.linkLedger = &linkLedger_;
    for (TreeObserver* o : treeObservers_) n.tree.addObserver(o);
}

// An index out of range or already current is ignored without any notification.
void Document::setActive(int pageIndex) {
    if (pageIndex < 0 || pageIndex >= noteCount() || pageIndex == active_) return;
    active_ = pageIndex;
    for (auto* o : observers_) o->activeNoteChanged(active_);
}

// The counter is bumped before use, so numbers are not reused while the caller keeps it: tabcount
// 3 gives a note numbered 4. Observers get the new last page index.
Note& Document::addNote(std::string title, int& tabcount) {
    ++tabcount;
    notes_.push_back(std::make_unique<Note>(tabcount, std::move(title)));
    Note& n = *notes_.back();
    setUpTree(n);
    for (auto* o : observers_) o->noteInserted(noteCount() - 1);
    return n;
}

bool Document::deleteNote(int pageIndex) {
    if (noteCount() <= 1 || pageIndex < 0 || pageIndex >= noteCount()) return false;
    // The current note is never the one going: what observers do about the
    // current note (show its memo, name it in the caption) must find it.
    if (pageIndex == active_) setActive(pageIndex == 0 ? 1 : 0);
    // Runs after the switch, so removeNote never takes the current note.
    removeNote(pageIndex);
    return true;
}

void Document::removeNote(int pageIndex) {
    for (auto* o : observers_) o->noteAboutToBeRemoved(pageIndex);
    // Emptied before it goes, so that whoever keeps one of its memos (the
    // memo view's shown memo) hears of it while the note is still whole.
    notes_[pageIndex]->tree.Clear();
    notes_.erase(notes_.begin() + pageIndex);
    // Keeps the index on the same note: current 3, removing 1, gives current 2.
    if (active_ > pageIndex) --active_;
    for (auto* o : observers_) o->noteRemoved(pageIndex);
}

void Document::moveNote(int from, int to) {
    if (from < 0 || from >= noteCount() || to < 0 || to >= noteCount() || from == to) return;
    // The current note is remembered by address and searched for after the reorder: with A B C,
    // current 0, moving 0 to 2 gives B C A and current 2. No activeNoteChanged is sent, only
    // noteMoved.
    Note* activeNote = notes_[active_].get();
    auto moved = std::move(notes_[from]);
    notes_.erase(notes_.begin() + from);
    notes_.insert(notes_.begin() + to, std::move(moved));
    for (int i = 0; i < noteCount(); ++i)
        if (notes_[i].get() == activeNote) active_ = i;
    for (auto* o : observers_) o->noteMoved(from, to);
}

void Document::setTitle(int pageIndex, std::string title) {
    // note() uses at(), so a bad index throws; an unchanged title sends no notification.
    Note& n = note(pageIndex);
    if (n.title == title) return;
    n.title = std::move(title);
    for (auto* o : observers_) o->noteTitleChanged(pageIndex);
}

void Document::resetToOneNote() {
    // Cleared so the next document's text problems are asked about again.
    encodingQuestionAsked = false;
    // The first note becomes current while every note still exists, then
    // the others go from the last backwards.
    setActive(0);
    while (noteCount() > 1) removeNote(noteCount() - 1);
    notes_[0]->tree.Clear();
}

Note* Document::findNoteByNumber(int number) {
    for (auto& n : notes_)
        if (n->number == number) return n.get();
    return nullptr;
}

// Gives -1 when no note has the number.
int Document::pageIndexOfNumber(int number) const {
    for (int i = 0; i < noteCount(); ++i)
        if (notes_[i]->number == number) return i;
    return -1;
}

TreeView* Document::findTree(std::string_view name) {
    if (name == kMemoPadName) return &memoPad;
    constexpr std::string_view prefix = "TreeView";
    // A bare "TreeView" is rejected here, since from_chars would find no digits.
    if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) return nullptr;
    int number = 0;
    auto digits = name.substr(prefix.size());
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Trailing non-digits, as in "TreeView1x", fail because the parse must end at the string's
    // end.
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return nullptr;
    Note* n = findNoteByNumber(number);
    return n ? &n->tree : nullptr;
}

// Counts note trees only; the Memo Pad is left out.
int Document::totalMemoCount() const {
    int c = 0;
    for (const auto& n : notes_) c += n->tree.Count();
    return c;
}

// Kept in treeObservers_ so notes added later get it through setUpTree.
void Document::addTreeObserver(TreeObserver* o) {
    treeObservers_.push_back(o);
    memoPad.addObserver(o);
    for (auto& n : notes_) n->tree.addObserver(o);
}

void Document::removeTreeObserver(TreeObserver* o) {
    // Removes every copy of the pointer, not just the first.
    treeObservers_.erase(std::remove(treeObservers_.begin(), treeObservers_.end(), o), treeObservers_.end());
    memoPad.removeObserver(o);
    for (auto& n : notes_) n->tree.removeObserver(o);
}

void Document::addObserver(DocumentObserver* o) { observers_.push_back(o); }

void Document::removeObserver(DocumentObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

// ------------------------------------------------------------ tree routines

TreeNode* newMemo(TreeNode* created) {
    TNodeText& d = *created->data();
    d.FText.clear();
    d.Fexpand = 0;
    d.FFile.clear();
    return created;
}

void CreateMemoPadCategories(TreeView& memoPad) {
    struct Category {
        const char* caption;
        int icon;
        const char* text;
    };
    // Order matches MemoPadCategory, since each is appended as the next root; only the trash has a
    // line of text.
    static const Category categories[] = {
        {"ゴミ箱", 8, "削除されたメモは、一時的にこのカテゴリに登録されます"},
        {"クリップボード", 7, nullptr},
        {"ノートタブ", 6, nullptr},
    };
    for (const auto& c : categories) {
        // Captions go through sj, so they are CP932 bytes whatever the Memo Pad's encoding.
        TreeNode* n = newMemo(memoPad.Add(nullptr, sj(c.caption)));
        n->setImageIndex(c.icon);
        n->setSelectedIndex(c.icon);
        if (c.text) n->data()->FText.push_back(sj(c.text));
    }
}

namespace {
// Copies one memo as the last child of `under`, caption and lines only; the link is not copied, so
// text from a linked memo is converted from its file's encoding into the destination tree's.
TreeNode* copyOne(const TreeNode* src, TreeNode* under, TreeView& dst, std::vector<char32_t>* unmappable) {
    const TextCodec& from = src->owner()->codec();
    const TextCodec& to = dst.codec();
    // When source tree, destination tree and the memo's text share one codec, bytes are copied
    // unchanged with no conversion.
    if (&from == &to && &memoCodec(*src) == &to) {
        TreeNode* n = dst.AddChild(under, src->text());
        n->data()->FText = src->data()->FText;
        return n;
    }
    TreeNode* n = dst.AddChild(under, convertText(src->text(), from, to, unmappable));
    const TextCodec& textFrom = memoCodec(*src);
    if (&textFrom == &to)
        n->data()->FText = src->data()->FText;
    else
        n->data()->FText.assignText(convertText(src->data()->FText.bytes(), textFrom, to, unmappable));
    return n;
}
}  // namespace

TreeNode* AppendAllChild(const TreeNode* SrcNode, TreeNode* DstNode, bool c, TreeView& DstNodes,
                         std::vector<char32_t>* unmappable) {
    if (!SrcNode) return nullptr;
    TreeNode* dest = c ? DstNode : copyOne(SrcNode, DstNode, DstNodes, unmappable);
    // Depth first, without recursion: branches can be very deep.
    std::vector<std::pair<const TreeNode*, TreeNode*>> stack;
    // Children are pushed last first so they pop first first; each is appended as a last child, so
    // A, B, C keep that order.
    for (int i = SrcNode->count() - 1; i >= 0; --i) stack.emplace_back(SrcNode->child(i), dest);
    while (!stack.empty()) {
        auto [src, under] = stack.back();
        stack.pop_back();
        TreeNode* copy = copyOne(src, under, DstNodes, unmappable);
        for (int i = src->count() - 1; i >= 0; --i) stack.emplace_back(src->child(i), copy);
    }
    return dest;
}

// Walks the branch like AppendAllChild and converts each caption and memo text, keeping only the
// lost characters; the results are thrown away.
std::vector<char32_t> charactersLostInCopy(const TreeNode* SrcNode, const TextCodec& to) {
    std::vector<char32_t> lost;
    if (!SrcNode) return lost;
    std::vector<const TreeNode*> stack{SrcNode};
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        convertText(n->text(), n->owner()->codec(), to, &lost);
        if (n->data()) convertText(n->data()->FText.bytes(), memoCodec(*n), to, &lost);
        for (int i = n->count() - 1; i >= 0; --i) stack.push_back(n->child(i));
    }
    return lost;
}

void DeleteAllChild(TreeNode* SrcNode, bool parentdel) {
    if (!SrcNode) return;
    TreeView* tv = SrcNode->owner();
    if (parentdel) {
        tv->Delete(SrcNode);
        return;
    }
    // From the last child backwards: each removal is then constant time.
    while (TreeNode* last = SrcNode->getLastChild()) tv->Delete(last);
}

bool IsFamily(const TreeNode* Parent, const TreeNode* Source) {
    // A null node or nodes of different trees are never family.
    if (!Parent || !Source || Parent->owner() != Source->owner()) return false;
    return Parent->hasAsParent(Source);
}

// Walks every node of each note tree through getNext; a node without a record is collapsed. The
// Memo Pad is not touched.
void Expands(Document& doc) {
    for (int i = 0; i < doc.noteCount(); ++i) {
        TreeView& tv = doc.note(i).tree;
        for (TreeNode* n = tv.GetFirstNode(); n; n = n->getNext()) n->setExpanded(n->data() && n->data()->Fexpand != 0);
    }
}

const TextCodec& memoCodec(const TreeNode& memo) {
    const TNodeText* d = memo.data();
    if (d && !d->FFile.empty()) return codecFor(d->fileEncoding);
    return memo.owner()->codec();
}

void convertTree(TreeView& tree, TextEncoding e, std::vector<char32_t>* unmappable) {
    const TextCodec& from = tree.codec();
    const TextCodec& to = codecFor(e);
    // With the same codec only the encoding is taken.
    if (&from != &to) {
        for (int i = 0; i < tree.Count(); ++i) {
            TreeNode* n = tree.item(i);
            n->setText(convertText(n->text(), from, to, unmappable));
            TNodeText* d = n->data();
            // Linked memos keep their text in their file's encoding, and empty texts are skipped.
            if (d && d->FFile.empty() && !d->FText.empty())
                d->FText.assignText(convertText(d->FText.bytes(), from, to, unmappable));
        }
    }
    tree.encoding = e;
}

// Takes the encoding without converting any text; the Memo Pad is not changed.
void Document::setEncoding(TextEncoding e) {
    encoding_ = e;
    for (auto& n : notes_) n->tree.encoding = e;
}

void Document::convertTo(TextEncoding e, std::vector<char32_t>* unmappable) {
    // from is read before encoding_ changes; observers told of a changed title run while
    // encoding() still gives the old encoding.
    if (e == encoding_) return;
    const TextCodec& from = codec();
    const TextCodec& to = codecFor(e);
    for (int i = 0; i < noteCount(); ++i) {
        Note& n = note(i);
        convertTree(n.tree, e, unmappable);
        std::string title = convertText(n.title, from, to, unmappable);
        // Only titles that actually change are set, so unchanged notes send no noteTitleChanged.
        if (title != n.title) setTitle(i, std::move(title));
    }
    encoding_ = e;
}

}  // namespace bq
