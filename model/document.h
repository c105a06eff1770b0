// The document: an ordered, never empty list of notes, each owning a memo
// tree, plus the Memo Pad tree that lives beside them for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/linkledger.h"
#include "model/tree.h"

namespace bq {

// Converts a UTF-8 literal of this program's own texts to CP932 bytes.
std::string sj(std::string_view utf8);

struct Note {
    Note(int number, std::string title);
    std::string title;  // CP932
    int number;         // the page's Tag; never reused within a run
    TreeView tree;

    std::string pageName() const;       // "TabSheet" + (number + 1)
    std::string scrollBoxName() const;  // "ScrollBox" + number
    std::string treeName() const;       // "TreeView" + number
};

// Follows changes to the list of notes (the tab strip and the page area).
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void noteInserted(int /*pageIndex*/) {}
    virtual void noteAboutToBeRemoved(int /*pageIndex*/) {}
    virtual void noteRemoved(int /*pageIndex*/) {}
    virtual void noteMoved(int /*from*/, int /*to*/) {}
    virtual void noteTitleChanged(int /*pageIndex*/) {}
    virtual void activeNoteChanged(int /*pageIndex*/) {}
    virtual void modifiedChanged(bool /*modified*/) {}
};

class Document;

// The document's unsaved changes. Set and cleared only through the
// document, which tells its observers of each change, so that whatever acts
// on the mark (the recovery copy) need not look for it.
class ModifiedMark {
public:
    explicit ModifiedMark(Document& doc) : doc_(doc) {}
    ModifiedMark(const ModifiedMark&) = delete;
    ModifiedMark& operator=(const ModifiedMark&) = delete;
    ModifiedMark& operator=(bool modified);
    operator bool() const { return on_; }
    // Counts every time the mark was set, also when it already was: a
    // change made while a copy of the document was being written shows as
    // a count other than the one taken with the copy.
    std::uint64_t changes() const { return changes_; }

private:
    Document& doc_;
    bool on_ = false;
    std::uint64_t changes_ = 0;
};

class Document {
public:
    static constexpr const char* kMemoPadName = "TreeMemoPad";
    static constexpr const char* kFirstNoteTitle = "NoTitle";  // a new document's note

    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    int noteCount() const { return static_cast<int>(notes_.size()); }
    Note& note(int pageIndex) { return *notes_.at(pageIndex); }
    const Note& note(int pageIndex) const { return *notes_.at(pageIndex); }
    int activeIndex() const { return active_; }
    Note& active() { return *notes_[active_]; }
    void setActive(int pageIndex);

    // Appends a note numbered ++tabcount (the core of NoteTabAdd).
    Note& addNote(std::string title, int& tabcount);
    // Refused (false) while it is the only note. Deleting the current note
    // makes the first note current first (the second, when the first goes).
    // A note's memos are removed (observers hear of it) before the note goes.
    bool deleteNote(int pageIndex);
    void moveNote(int from, int to);
    void setTitle(int pageIndex, std::string title);
    // Makes the first note current, deletes every other note and empties
    // the first note's tree; the remaining note keeps its number. At no
    // moment is the current note one that is gone.
    void resetToOneNote();

    Note* findNoteByNumber(int number);
    int pageIndexOfNumber(int number) const;
    // Looks a tree up by its component name: "TreeView<n>" or "TreeMemoPad".
    TreeView* findTree(std::string_view name);
    int totalMemoCount() const;

    // The encoding of the notes' titles, captions and memo texts; a new
    // document's is the setting's (Shift_JIS unless the user chose UTF-8).
    TextEncoding encoding() const { return encoding_; }
    const TextCodec& codec() const { return codecFor(encoding_); }
    // Takes the encoding for text already in it (a file's header said so),
    // for every note's tree, present and future.
    void setEncoding(TextEncoding e);
    // Re-encodes every title, caption and plain memo's text (linked memos
    // keep their files' encoding) and takes the encoding. What the new
    // encoding cannot hold is listed in `unmappable`.
    void convertTo(TextEncoding e, std::vector<char32_t>* unmappable = nullptr);
    // Whether the user was asked already, for this document, what to do
    // with text its encoding cannot hold; a new document is asked again.
    bool encodingQuestionAsked = false;

    TreeView memoPad{kMemoPadName};

    // Unsaved changes.
    ModifiedMark edittree{*this};

    // What the linked files held when this document last read or wrote them.
    LinkLedger& linkLedger() const { return linkLedger_; }

    // Attached to every note tree, present and future, and to the Memo Pad.
    void addTreeObserver(TreeObserver* o);
    void removeTreeObserver(TreeObserver* o);
    void addObserver(DocumentObserver* o);
    void removeObserver(DocumentObserver* o);

private:
    void setUpTree(Note& n);
    void removeNote(int pageIndex);
    std::vector<std::unique_ptr<Note>> notes_;
    int active_ = 0;
    std::vector<TreeObserver*> treeObservers_;
    std::vector<DocumentObserver*> observers_;
    TextEncoding encoding_ = TextEncoding::Cp932;
    mutable LinkLedger linkLedger_;
    friend class ModifiedMark;
};

// The encoding a memo's text is in: its linked file's, or its tree's.
const TextCodec& memoCodec(const TreeNode& memo);
// Re-encodes a tree's captions and plain memo texts and gives it the
// encoding; what it cannot hold is listed.
void convertTree(TreeView& tree, TextEncoding e, std::vector<char32_t>* unmappable = nullptr);

// The Memo Pad's fixed root categories, in order.
enum MemoPadCategory { kTrashCategory = 0, kClipboardCategory = 1, kNoteTabCategory = 2 };
void CreateMemoPadCategories(TreeView& memoPad);

// Copies SrcNode's subtree into DstNodes: with c false the source memo
// itself is copied as the last child of DstNode (last root when none) and
// its children below the copy; with c true the children go straight under
// DstNode. Only captions and lines are copied; copies are collapsed with
// icon 0. Text goes into the destination tree's encoding; what it cannot
// hold is listed in `unmappable` when given. Returns the node that received
// the children.
TreeNode* AppendAllChild(const TreeNode* SrcNode, TreeNode* DstNode, bool c, TreeView& DstNodes,
                         std::vector<char32_t>* unmappable = nullptr);
// The characters that copying SrcNode's branch into a tree of encoding `to`
// would lose, in order (asked before such a copy is made).
std::vector<char32_t> charactersLostInCopy(const TreeNode* SrcNode, const TextCodec& to);
// Deletes SrcNode's descendants, and SrcNode itself when parentdel.
void DeleteAllChild(TreeNode* SrcNode, bool parentdel);
// True when Parent lies below Source at any depth.
bool IsFamily(const TreeNode* Parent, const TreeNode* Source);
// Restores every memo's expanded state from its Fexpand.
void Expands(Document& doc);

// Gives a memo just added an empty record (no lines, collapsed, no link),
// as every command and reader does, and hands it back.
TreeNode* newMemo(TreeNode* created);

}  // namespace bq
