// The Search Pad's engine: finds a keyword in the text of the memos and
// keeps one record per hit for the result list.
//
// A memo is searched as its text bytes (CP932) with every line followed by
// CR LF, up to its first NUL byte. A hit may start only on a character
// boundary, as a scan that steps over each double-byte character by its lead
// byte (0x81-0x9F, 0xE0-0xFC) from the start of the text would meet it; hits
// never overlap. The keyword is compared byte for byte: there is no
// locale-aware comparison to stand in for, and byte equality is what the
// user sees as "the same text" in CP932.
//
// Speed: candidates come from one substring search over the memo's bytes;
// only at a candidate is the character boundary checked, walking lead bytes
// onward from the last position known to be a boundary. Memos without a
// candidate are never walked at all.
//
// A search runs in slices (SearchRun::step / runFor) so the window can stay
// live: between slices the caller paints the gauge and handles input. A
// scan of whole notes walks them by page index and absolute memo index and
// finds its place again at the start of every slice, so memos or notes that
// are added or deleted between slices can make it skip or repeat memos but
// never touch a memo that is gone. The run reads the live document, so it
// runs on the thread that owns the document.
//
// Hit records name their memo itself, not its place: a memo moved since the
// search (up, down, into another level, its note moved) is still the memo a
// record opens and a narrowing scans, and a memo deleted since is skipped.
// A MemoWatch, told of every removal by the trees, knows which are left.
//
// A search of a keyword that extends the one before (typed letter by
// letter) need not scan everything again: a memo that holds the longer
// keyword at a character start holds the shorter one there too, so the
// earlier search's memos with hits, and what it had not reached yet, are all
// that can hold it. An EditWatch tells when that stops being true: memos
// added, removed or moved, or the memo view's memo, whose text may have
// changed since.
//
// What stays with the UI: the guards, doing nothing at all for an empty
// keyword (the list and the status keep what they show), reading the
// modifier keys, the status texts, the gauge and the list, and keeping the
// last SearchResults for the next narrowing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/document.h"

namespace bq {

// One hit: row i of the result list shows SearchList[i].
struct TSearchItem {
    std::string Caption;       // the memo's caption at the time of the search (CP932)
    std::string Texta;         // up to 100 bytes of text just before the hit
    std::string Textb;         // the hit and the rest of the hit window
    std::int32_t Line = 0;     // the memo's absolute index in its note's tree
    std::int32_t br = 0;       // line of the hit within the memo, first line 1
    std::int32_t SelItem = 0;  // never set or read
    std::int32_t Page = 0;     // page index of the note, first 0
    // The encoding of Texta and Textb: the memo's (a linked memo's is its
    // file's); the caption is in the document's.
    TextEncoding textEncoding = TextEncoding::Cp932;
    bool hit = false;  // never set or read
    // The memo itself; only SearchResults::memoOf tells whether it still
    // exists. Line and Page say where it stood at the search.
    TreeNode* memo = nullptr;
};

namespace search {

// Records kept per search; hits beyond this are counted, not kept.
inline constexpr std::size_t kMaxRecords = 50000;
// The hit window: from up to 100 bytes before the hit, 200 bytes long.
inline constexpr std::size_t kWindowBefore = 100;
inline constexpr std::size_t kWindowLength = 200;

// ------------------------------------------------------------------ scope

// The modifier keys held when the search starts, as one number.
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 10;
inline constexpr int kAlt = 100;
constexpr int modifierNumber(bool shift, bool ctrl, bool alt) {
    return (shift ? kShift : 0) + (ctrl ? kCtrl : 0) + (alt ? kAlt : 0);
}

// The options panel's radio buttons, in their initial states.
struct ScopeOptions {
    bool rb1 = true;   // all notes
    bool rb2 = false;  // the note being edited ...
    bool rb3 = false;  // ... only its selected memo
    bool rb4 = true;   // ... all of its memos
    bool rb5 = false;  // narrow the previous results
};

enum class Scope { Nothing, AllNotes, CurrentNote, SelectedMemo, Narrowing };

// Tests in this order: all notes (rb1, or Shift alone), the current note's
// memos (rb2 with rb4, or Ctrl alone), its selected memo (rb2 with rb3, or
// Shift with Ctrl), narrowing (rb5, or Alt alone); otherwise nothing.
Scope chooseScope(const ScopeOptions& rb, int modifiers);

// ---------------------------------------------------------------- results

// Where a memo stands: its note's page index and its absolute index.
struct MemoRef {
    std::int32_t Page = 0;
    std::int32_t Line = 0;
    bool operator==(const MemoRef&) const = default;
};

// The place of a memo of a note tree of `doc` now.
MemoRef placeOf(const Document& doc, const TreeNode& memo);

// Knows which of the memos it was given still exist: it hears of every
// removal from the document's trees (a memo deleted with its branch, a tree
// emptied, a note removed) and forgets those memos before they go. A memo
// that is moved stays the same memo. Lives no longer than its document.
class MemoWatch : private TreeObserver {
public:
    explicit MemoWatch(Document& doc);
    ~MemoWatch() override;
    MemoWatch(const MemoWatch&) = delete;
    MemoWatch& operator=(const MemoWatch&) = delete;

    // `memo` exists now.
    void watch(const TreeNode* memo);
    // Whether a memo given to watch exists still; ask of no other (null
    // is not alive).
    bool alive(const TreeNode* memo) const { return memo && !gone_.count(memo); }
    // How many of the memos watched exist still.
    std::size_t size() const;

private:
    void nodeAboutToBeRemoved(TreeNode* node) override;
    void aboutToBeCleared(TreeView* tree) override;

    // The memos watched are kept in a list and those gone in a set, rather
    // than those left in a set: a search watches up to every memo of the
    // document, one at a time or all at once, and removals are few.
    Document& doc_;
    std::vector<const TreeNode*> memos_;
    std::unordered_set<const TreeNode*> gone_;
};

struct SearchResults {
    SearchResults() = default;
    // Results that name memos of `doc`.
    explicit SearchResults(Document& doc) : watch(std::make_unique<MemoWatch>(doc)) {}

    std::vector<TSearchItem> SearchList;  // the first kMaxRecords hits
    std::int64_t Num = 0;                 // every hit, also those not kept
    // Every memo with a hit, once, in result order. A later narrowing scans
    // exactly these, even after more hits than SearchList keeps.
    std::vector<TreeNode*> hitMemos;
    // The memos above that still exist; null for results of no document.
    std::unique_ptr<MemoWatch> watch;

    bool truncated() const { return Num > static_cast<std::int64_t>(SearchList.size()); }
    bool alive(const TreeNode* memo) const { return watch && watch->alive(memo); }
    // The memo a record names, or nullptr when it was deleted since.
    TreeNode* memoOf(const TSearchItem& item) const { return alive(item.memo) ? item.memo : nullptr; }
};

// Status texts of the search bar (UTF-8).
inline constexpr const char* kWaitText = "   Wait...";
inline constexpr const char* kNoSelectionText = "メモが選択されていません";
// "  3hit  15ms"; when hits were not kept, a sentence saying how many the
// list shows follows.
std::string summaryText(const SearchResults& results, std::int64_t elapsedMs);

// ------------------------------------------------------------- extending

// What a search left for one of a longer keyword: every memo it found the
// keyword in and every memo of its own list it had not reached, in document
// order, and where its walk over the notes stood when it had not ended.
struct SearchBasis {
    std::string keyword;  // bytes in `encoding`, empty: nothing to extend
    TextEncoding encoding = TextEncoding::Cp932;
    Scope scope = Scope::Nothing;
    int page = 0;
    std::vector<TreeNode*> memos;
    bool walkLeft = false;
    int walkPage = 0;
    std::int32_t walkIndex = 0;
};

// Since its last reset: whether the notes' structure changed (a memo added,
// removed or moved, a tree emptied, a note added, removed or moved), and the
// memos that were selected in a note's tree meanwhile (the memo view edits
// the selected memo, the external editor too), whose text may have changed.
// Lives no longer than its document.
class EditWatch : private TreeObserver, private DocumentObserver {
public:
    explicit EditWatch(Document& doc);
    ~EditWatch() override;
    EditWatch(const EditWatch&) = delete;
    EditWatch& operator=(const EditWatch&) = delete;

    // Starts over: nothing changed, and the memos selected now are touched.
    void reset();
    bool structureChanged() const { return changed_; }
    // Selected since the reset; meaningful only while the structure is
    // unchanged (a memo removed since may be listed).
    const std::vector<TreeNode*>& touched() const { return touched_; }

private:
    void nodesInserted(TreeNode*, int) override { changed_ = true; }
    void nodeAboutToBeRemoved(TreeNode*) override { changed_ = true; }
    void nodeMoved(TreeNode*) override { changed_ = true; }
    void aboutToBeCleared(TreeView*) override { changed_ = true; }
    void selectionChanged(TreeNode*, TreeNode* newNode) override;
    void noteInserted(int) override { changed_ = true; }
    void noteAboutToBeRemoved(int) override { changed_ = true; }
    void noteMoved(int, int) override { changed_ = true; }

    Document& doc_;
    bool changed_ = false;
    std::vector<TreeNode*> touched_;
};

// ------------------------------------------------------------ one memo

// A keyword prepared once for a whole search.
class Keyword {
public:
    explicit Keyword(std::string bytes) : bytes_(std::move(bytes)) {}
    const std::string& bytes() const { return bytes_; }
    bool empty() const { return bytes_.empty(); }
    // First occurrence at or after `from`, any alignment; npos when none.
    std::size_t find(std::string_view text, std::size_t from) const;

private:
    std::string bytes_;
};

// Cuts the hit window for a hit at byte `p` of `text`: the bytes from
// max(p - 100, 0), at most 200 of them and never past the text, with every
// CR LF pair lying wholly inside turned into two spaces. Texta takes the
// bytes before the hit, Textb the rest. Cut by bytes: in CP932 either end
// may split a double-byte character; in UTF-8 each end moves back to the
// start of the character it would split.
void cutHitWindow(std::string_view text, std::size_t p, std::string& Texta, std::string& Textb,
                  TextEncoding encoding = TextEncoding::Cp932);

// Scans one memo's text `str` (its lines each followed by CR LF) for the
// keyword and adds a record per hit (while fewer than kMaxRecords are kept)
// with Caption = Cap, Line = ll, Page = pagez, memo = `memo`; counts every
// hit in out.Num and, when it had hits, the memo in out.hitMemos (and its
// watch). Returns the memo's hits.
std::int64_t SearchPos(std::string_view str, const Keyword& substr, std::int32_t ll, std::int32_t pagez,
                       std::string_view Cap, SearchResults& out, TreeNode* memo = nullptr,
                       TextEncoding encoding = TextEncoding::Cp932);

// ------------------------------------------------------------- the run

// One search, run in slices. A run with an empty keyword or the scope
// Nothing is finished at once with no hits.
class SearchRun {
public:
    // `currentPage` is the active note's page index. For Narrowing,
    // `previous` is the last search's results, whose memos that still exist
    // are scanned (taken over here, so the caller may replace them at once);
    // other scopes ignore it.
    SearchRun(Document& doc, std::string keyword, Scope scope, int currentPage, const SearchResults& previous = {});

    // Scans about `budget` bytes' worth of memos (at least one); returns
    // true when the search is finished.
    bool step(std::size_t budget = 1 << 20);
    // Steps until finished or until `slice` has passed; true when finished.
    bool runFor(std::chrono::steady_clock::duration slice);
    // Runs to the end at once.
    void run();

    // A search of `keyword` that scans only the memos `basis` says could
    // hold it, and the memos selected since (`edits`, reset when the
    // basis's search began) that lie where its walk had been: when `keyword`
    // extends the basis's keyword in the same scope (all notes, or the same
    // current note) and encoding, and the notes kept their structure.
    // Null otherwise: the caller searches afresh.
    static std::unique_ptr<SearchRun> extending(Document& doc, std::string keyword, Scope scope, int currentPage,
                                                const SearchBasis& basis, const EditWatch& edits);
    // What this search leaves for one of a longer keyword, finished or
    // not; ask before takeResults.
    SearchBasis basis() const;
    // Memos scanned so far.
    std::int64_t memosScanned() const { return memosScanned_; }

    bool finished() const { return finished_; }
    // Selected-memo scope on a note without a selected memo: nothing was
    // scanned and the status shows kNoSelectionText instead of a summary.
    bool noSelection() const { return noSelection_; }

    // Progress: the bytes of the memos scanned so far, over 1 plus the bytes
    // of every memo in the scope (the selected-memo scope: that memo's bytes
    // alone). The denominator is counted the first time it is asked for,
    // over the memos not scanned yet, so a search that ends before anyone
    // looks at its progress never pays for counting.
    std::int64_t indxgl() const { return indxgl_; }
    std::int64_t searchprog() const;
    // The gauge position for a gauge whose maximum is `maximum`:
    // round(indxgl / searchprog * maximum), halves to even.
    int gaugePosition(int maximum) const;
    // The same by memos instead of bytes: what is left is known at once
    // from the trees' sizes, where bytes must be counted memo by memo.
    int gaugeByMemos(int maximum) const;

    const SearchResults& results() const { return results_; }
    SearchResults takeResults() { return std::move(results_); }

private:
    // Where the scan stands: the position in targets_ while it goes through
    // them, then page and absolute index of the walk over the notes (when
    // the run has one). A memo is found again from these at the start of
    // every slice; a target deleted meanwhile is skipped.
    struct Cursor {
        int page = 0;
        std::int32_t index = 0;
        std::size_t target = 0;
    };
    struct Extending {};
    SearchRun(Extending, Document& doc, std::string keyword, Scope scope, int currentPage);
    void prepareKeywords();
    void reserveRecords();
    // The memo at the cursor or, when it is gone, at the next place that
    // still holds one; nullptr at the end.
    TreeNode* resolve(Cursor& at) const;
    TreeNode* advance(Cursor& at) const;
    MemoRef refAt(const Cursor& at) const;

    Document& doc_;
    Keyword keyword_;
    // The keyword in the other encoding, for linked memos whose files are
    // in it (empty when it cannot be written there).
    Keyword otherKeyword_{std::string()};
    Scope scope_;
    int currentPage_;
    std::vector<TreeNode*> targets_;  // scanned first, in their order
    bool walk_ = false;               // then the walk over the notes
    MemoWatch targetsLeft_;
    std::int64_t memosScanned_ = 0;
    bool finished_ = false;
    bool noSelection_ = false;
    Cursor cursor_;
    std::int64_t indxgl_ = 0;
    mutable std::int64_t searchprog_ = -1;  // -1: not counted yet
    std::string scratch_;
    SearchResults results_;
};

}  // namespace search
}  // namespace bq
