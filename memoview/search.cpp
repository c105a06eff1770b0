/*
 * Runs keyword searches over memo text for the Search Pad. Keyword::find proposes byte candidates;
 * searchWith keeps those on a character boundary and SearchPos records each hit with a window from
 * cutHitWindow. SearchRun feeds memos to SearchPos in budgeted slices, first its targets and then,
 * for whole-note scopes, a walk by page and absolute index that it finds again each slice.
 * MemoWatch marks memos gone as the trees report removals; EditWatch notes structure changes and
 * newly selected memos, which decide whether extending may reuse a SearchBasis.
 */
#include "memoview/search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "memoview/gauge.h"
#include "model/cp932.h"
#include "model/memobytes.h"
#include "model/textcodec.h"

namespace bq::search {

namespace {

// Work a memo costs beyond its bytes, so slices over many empty memos end.
constexpr std::size_t kMemoCost = 64;

// True only when both bytes of the pair lie inside s; a CR in the last byte starts no new line.
bool crlfAt(std::string_view s, std::size_t i) { return i + 1 < s.size() && s[i] == '\r' && s[i + 1] == '\n'; }

}  // namespace

// Buttons and keys are tested together for each scope, so rb1 (on by default) wins over any key.
// Keys match only when held exactly: Shift with Alt (101) matches no key test and falls to
// whichever button is set.
Scope chooseScope(const ScopeOptions& rb, int modifiers) {
    if (rb.rb1 || modifiers == kShift) return Scope::AllNotes;
    if ((rb.rb2 && rb.rb4) || modifiers == kCtrl) return Scope::CurrentNote;
    if ((rb.rb2 && rb.rb3) || modifiers == kShift + kCtrl) return Scope::SelectedMemo;
    if (rb.rb5 || modifiers == kAlt) return Scope::Narrowing;
    return Scope::Nothing;
}

// The page is the owning tree's tag looked up as a note number; extending skips a memo whose page
// comes out negative.
MemoRef placeOf(const Document& doc, const TreeNode& memo) {
    return {doc.pageIndexOfNumber(memo.owner()->tag), memo.absoluteIndex()};
}

MemoWatch::MemoWatch(Document& doc) : doc_(doc) { doc_.addTreeObserver(this); }

MemoWatch::~MemoWatch() { doc_.removeTreeObserver(this); }

// memos_ may hold the same memo more than once; size() counts distinct memos. A null memo is never
// added, and alive() reports null as not alive.
void MemoWatch::watch(const TreeNode* memo) {
    if (!memo) return;
    memos_.push_back(memo);
    // A memo made where a removed one stood is another memo.
    if (!gone_.empty()) gone_.erase(memo);
}

// Built on demand from the watched list minus those gone, so its cost grows with the number of
// memos watched.
std::size_t MemoWatch::size() const {
    std::unordered_set<const TreeNode*> left(memos_.begin(), memos_.end());
    for (const TreeNode* n : gone_) left.erase(n);
    return left.size();
}

// Marks the node and its whole branch gone, depth-first with an explicit stack. Nodes that were
// never watched are marked too; alive() is only meant to be asked about watched memos.
void MemoWatch::nodeAboutToBeRemoved(TreeNode* node) {
    if (memos_.empty()) return;
    // The branch goes with its memo.
    std::vector<const TreeNode*> branch{node};
    while (!branch.empty()) {
        const TreeNode* n = branch.back();
        branch.pop_back();
        gone_.insert(n);
        for (int i = 0; i < n->count(); ++i) branch.push_back(n->child(i));
    }
}

void MemoWatch::aboutToBeCleared(TreeView* tree) {
    // Every memo watched that is not gone yet still exists, so its tree can
    // be asked.
    for (const TreeNode* n : memos_)
        if (!gone_.count(n) && n->owner() == tree) gone_.insert(n);
}

// Example: 60000 hits with 50000 records kept gives "  60000hit  15ms" followed by the sentence
// that the list shows the first 50000.
std::string summaryText(const SearchResults& results, std::int64_t elapsedMs) {
    std::string text = "  " + std::to_string(results.Num) + "hit  " + std::to_string(elapsedMs) + "ms";
    if (results.truncated())
        text += "  一覧には先頭の" + std::to_string(results.SearchList.size()) + "件を表示しています";
    return text;
}

std::size_t Keyword::find(std::string_view text, std::size_t from) const {
    const std::size_t m = bytes_.size();
    // Testing from > text.size() first keeps text.size() - from from wrapping around; an empty
    // keyword matches nowhere.
    if (m == 0 || from > text.size() || text.size() - from < m) return std::string_view::npos;
    const char* h = text.data();
    const std::size_t n = text.size();
    if (m == 1) {
        const void* hit = std::memchr(h + from, bytes_[0], n - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - h) : std::string_view::npos;
    }
#if defined(__SSE2__) || defined(_M_X64)
    // Sixteen positions at a time: a candidate needs both the keyword's first
    // and its last byte in place; only those are compared in full.
    const char* k = bytes_.data();
    const __m128i first = _mm_set1_epi8(k[0]);
    const __m128i last = _mm_set1_epi8(k[m - 1]);
    std::size_t i = from;
    // Runs while the second 16-byte load, which reaches h + i + m - 1 + 15, stays inside the text.
    // Example: n 40 and m 3 run i = 0 and 16; i = 32 would need 50 bytes, so positions 32 to 37
    // are left to the tail loop.
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        // Bit j is set where position i + j holds the keyword's first byte and position i + j + m
        // - 1 its last.
        auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
            // The first and last bytes already matched, so only the m - 2 between them are
            // compared; for m 2 that is none.
            if (std::memcmp(h + at + 1, k + 1, m - 2) == 0) return at;
            // Clears the lowest set bit so the next candidate in this block is tried.
            mask &= mask - 1;
        }
    }
    // The last few positions, by the first byte.
    while (i + m <= n) {
        // The length n - m + 1 - i stops the search at n - m, the last start that still fits the
        // whole keyword.
        const void* first = std::memchr(h + i, k[0], n - m + 1 - i);
        if (!first) break;
        i = static_cast<std::size_t>(static_cast<const char*>(first) - h);
        // Here only the first byte was matched, so the remaining m - 1 bytes are compared.
        if (std::memcmp(h + i + 1, k + 1, m - 1) == 0) return i;
        ++i;
    }
    return std::string_view::npos;
#else
    return text.find(bytes_, from);
#endif
}

void cutHitWindow(std::string_view text, std::size_t p, std::string& Texta, std::string& Textb, TextEncoding encoding) {
    p = std::min(p, text.size());
    // Example: a hit at 250 starts the window at 150; a hit at 40 starts it at 0.
    std::size_t s = p > kWindowBefore ? p - kWindowBefore : 0;
    std::size_t length = kWindowLength;
    if (encoding == TextEncoding::Utf8) {
        // The window keeps whole characters: a cut moves to the start of
        // the character it falls in (continuation bytes 0x80..0xBF).
        auto continuation = [&](std::size_t i) {
            return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        };
        // Moves s back at most three bytes, the longest run of continuation bytes, so the window
        // may begin a little more than kWindowBefore bytes before the hit.
        for (int back = 0; back < 3 && s > 0 && continuation(s); ++back) --s;
        std::size_t end = std::min(text.size(), s + kWindowLength);
        // The end never moves back past p, so the hit's first byte stays in Textb.
        for (int back = 0; back < 3 && end > p && continuation(end); ++back) --end;
        length = end - s;
    }
    std::string window(text.substr(s, length));
    // Spaces replace CR LF one for one, so the window's length and the split at the hit are
    // unchanged.
    for (std::size_t i = 0; i + 1 < window.size(); ++i) {
        if (window[i] == '\r' && window[i + 1] == '\n') {
            window[i] = ' ';
            window[++i] = ' ';
        }
    }
    const std::size_t before = std::min(p - s, window.size());
    Texta = window.substr(0, before);
    Textb = window.substr(before);
}

namespace {

// The byte after the character at i, for the walk that finds where hits
// may start: CP932 steps over a lead byte and its trail; UTF-8 over a
// well-formed sequence, any other byte alone.
struct Cp932Step {
    std::size_t operator()(std::string_view, std::size_t i, unsigned char b) const {
        // A lead byte always counts as two bytes, whatever byte follows it.
        return i + (cp932::isLeadByte(b) ? 2 : 1);
    }
};
struct Utf8Step {
    const TextCodec& codec = utf8Codec();
    std::size_t operator()(std::string_view s, std::size_t i, unsigned char b) const {
        // ASCII bytes step by one without asking the codec; any other byte steps by the length the
        // codec reports.
        return b < 0x80 ? i + 1 : i + codec.charLength(s, i);
    }
};

// Character boundaries are only walked forward, from where the last candidate or hit left off, so
// each memo's bytes are walked at most once across all its candidates, and lines are counted on
// that same walk.
template <class Step>
std::int64_t searchWith(Step step, std::string_view str, const Keyword& substr, std::int32_t ll, std::int32_t pagez,
                        std::string_view Cap, SearchResults& out, TreeNode* memo, TextEncoding encoding) {
    const std::size_t keyLength = substr.bytes().size();
    std::size_t candidate = substr.find(str, 0);
    if (candidate == std::string_view::npos) return 0;
    // Only memos with a candidate pay for finding where their text ends.
    if (const void* nul = std::memchr(str.data(), '\0', str.size()))
        str = str.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - str.data()));

    std::size_t boundary = 0;  // every position the character walk stands on is a boundary
    std::int32_t line = 1;
    std::int64_t hits = 0;
    // A candidate beyond the first NUL, or one whose keyword runs past it, fails the size test and
    // ends the scan.
    while (candidate != std::string_view::npos && candidate + keyLength <= str.size()) {
        while (boundary < candidate) {
            const auto b = static_cast<unsigned char>(str[boundary]);
            // Counts each CR LF the walk passes. Example: in "ab\r\ncd" a hit on "cd" at 4 passes
            // the pair at 2, so br is 2.
            if (b == '\r' && crlfAt(str, boundary)) ++line;
            boundary = step(str, boundary, b);
        }
        // The walk stepped past the candidate, so it starts on a trail byte; the search resumes
        // one byte on while boundary stays where it is.
        if (boundary != candidate) {  // inside a double-byte character
            candidate = substr.find(str, candidate + 1);
            continue;
        }
        // The walk stops before the candidate, so a hit that begins with CR LF has its break
        // counted here and gets the line after it; boundary then jumps past the pair, so it is not
        // counted twice.
        if (crlfAt(str, candidate)) ++line;
        ++hits;
        ++out.Num;
        // Past kMaxRecords only the records stop; Num and hitMemos keep counting, so a narrowing
        // still sees every memo with a hit.
        if (out.SearchList.size() < kMaxRecords) {
            TSearchItem& item = out.SearchList.emplace_back();
            item.Caption = Cap;
            cutHitWindow(str, candidate, item.Texta, item.Textb, encoding);
            item.textEncoding = encoding;
            item.br = line;
            item.Line = ll;
            item.Page = pagez;
            item.memo = memo;
        }
        // Resuming the search at the hit's end keeps hits from overlapping.
        boundary = candidate + keyLength;
        candidate = substr.find(str, boundary);
    }
    // Each call adds the memo at most once; hits in a null memo are counted but no memo is listed
    // or watched.
    if (hits > 0 && memo) {
        out.hitMemos.push_back(memo);
        if (out.watch) out.watch->watch(memo);
    }
    return hits;
}

}  // namespace

std::int64_t SearchPos(std::string_view str, const Keyword& substr, std::int32_t ll, std::int32_t pagez,
                       std::string_view Cap, SearchResults& out, TreeNode* memo, TextEncoding encoding) {
    // Any encoding other than UTF-8 is walked with CP932 lead-byte steps.
    if (encoding == TextEncoding::Utf8) return searchWith(Utf8Step{}, str, substr, ll, pagez, Cap, out, memo, encoding);
    return searchWith(Cp932Step{}, str, substr, ll, pagez, Cap, out, memo, encoding);
}

void SearchRun::prepareKeywords() {
    // Converts the keyword from the document's encoding into the other one; if any character is
    // lost, otherKeyword_ stays empty and step skips memos in that encoding.
    const TextCodec& other = codecFor(doc_.encoding() == TextEncoding::Utf8 ? TextEncoding::Cp932 : TextEncoding::Utf8);
    std::vector<char32_t> lost;
    std::string converted = convertText(keyword_.bytes(), doc_.codec(), other, &lost);
    if (lost.empty()) otherKeyword_ = Keyword(std::move(converted));
}

SearchRun::SearchRun(Document& doc, std::string keyword, Scope scope, int currentPage, const SearchResults& previous)
    : doc_(doc),
      keyword_(std::move(keyword)),
      scope_(scope),
      currentPage_(currentPage),
      targetsLeft_(doc),
      results_(doc) {
    prepareKeywords();
    reserveRecords();
    // A run that ends here scans nothing: targets_ stays empty and walk_ false.
    if (keyword_.empty() || scope_ == Scope::Nothing) {
        finished_ = true;
        return;
    }
    if (scope_ == Scope::SelectedMemo) {
        // A currentPage outside the notes counts as no selected memo.
        TreeNode* selected =
            currentPage_ >= 0 && currentPage_ < doc_.noteCount() ? doc_.note(currentPage_).tree.Selected() : nullptr;
        if (!selected) {
            noSelection_ = true;
            finished_ = true;
            return;
        }
        targets_.push_back(selected);
        // This scope's denominator is the memo's length alone.
        searchprog_ = selected->data() ? static_cast<std::int64_t>(memoByteCount(*selected->data())) : 0;
    } else if (scope_ == Scope::Narrowing) {
        // Only memos the previous results still report alive are taken, in the previous result
        // order.
        for (TreeNode* memo : previous.hitMemos)
            if (previous.alive(memo)) targets_.push_back(memo);
    }
    // Watched here so that resolve skips a target deleted between slices.
    for (TreeNode* memo : targets_) targetsLeft_.watch(memo);
    walk_ = scope_ == Scope::AllNotes || scope_ == Scope::CurrentNote;
    // AllNotes walks from page 0; CurrentNote starts on its page and resolve ends the walk at that
    // page's end.
    cursor_.page = scope_ == Scope::CurrentNote ? currentPage_ : 0;
}

// Leaves targets, walk and cursor for extending to fill. The keyword is never empty here, since
// extending requires it to start with a non-empty basis keyword.
SearchRun::SearchRun(Extending, Document& doc, std::string keyword, Scope scope, int currentPage)
    : doc_(doc),
      keyword_(std::move(keyword)),
      scope_(scope),
      currentPage_(currentPage),
      targetsLeft_(doc),
      results_(doc) {
    prepareKeywords();
    reserveRecords();
}

void SearchRun::reserveRecords() {
    // Room for every record at once: the list growing by copies would move
    // tens of thousands of records in one step, long enough to be felt
    // between keys. Untouched room costs address space, not memory.
    if (!keyword_.empty()) results_.SearchList.reserve(kMaxRecords);
}

namespace {

bool before(const MemoRef& a, const MemoRef& b) { return a.Page != b.Page ? a.Page < b.Page : a.Line < b.Line; }

}  // namespace

std::unique_ptr<SearchRun> SearchRun::extending(Document& doc, std::string keyword, Scope scope, int currentPage,
                                                const SearchBasis& basis, const EditWatch& edits) {
    if (scope != Scope::AllNotes && scope != Scope::CurrentNote) return nullptr;
    // After a structure change the basis's memos and walk position no longer describe the scope,
    // and a keyword in another encoding would not compare byte for byte.
    if (basis.keyword.empty() || basis.scope != scope || edits.structureChanged() || basis.encoding != doc.encoding())
        return nullptr;
    if (scope == Scope::CurrentNote && basis.page != currentPage) return nullptr;
    // Example: basis "ab" can be extended by "ab" or "abc"; "a" or "ax" are searched afresh.
    if (keyword.size() < basis.keyword.size() || !std::string_view(keyword).starts_with(basis.keyword)) return nullptr;

    std::unique_ptr<SearchRun> run(new SearchRun(Extending{}, doc, std::move(keyword), scope, currentPage));
    std::vector<TreeNode*>& targets = run->targets_;
    targets = basis.memos;
    // A memo whose text may have changed is scanned again when the walk
    // that is left will not reach it; the list stays in document order.
    const MemoRef walkAt{basis.walkPage, basis.walkIndex};
    for (TreeNode* memo : edits.touched()) {
        if (!memo || !memo->owner()) continue;
        const MemoRef at = placeOf(doc, *memo);
        if (at.Page < 0 || (scope == Scope::CurrentNote && at.Page != currentPage)) continue;
        // A touched memo at or after the walk position will be reached by the remaining walk, so
        // adding it would scan it twice.
        if (basis.walkLeft && !before(at, walkAt)) continue;
        // The binary search orders targets by their places now, which relies on the structure
        // being unchanged since the basis.
        const auto pos = std::lower_bound(targets.begin(), targets.end(), at, [&doc](TreeNode* t, const MemoRef& r) {
            return before(placeOf(doc, *t), r);
        });
        // A memo that is already a target is not inserted a second time.
        if (pos != targets.end() && *pos == memo) continue;
        targets.insert(pos, memo);
    }
    for (TreeNode* memo : targets) run->targetsLeft_.watch(memo);
    run->walk_ = basis.walkLeft;
    run->cursor_.page = basis.walkPage;
    run->cursor_.index = basis.walkIndex;
    // Nothing left to scan: the run is finished at once with no hits.
    if (targets.empty() && !run->walk_) run->finished_ = true;
    return run;
}

SearchBasis SearchRun::basis() const {
    SearchBasis b;
    b.keyword = keyword_.bytes();
    b.encoding = doc_.encoding();
    b.scope = scope_;
    b.page = currentPage_;
    // Memos with hits come first, then the targets not yet scanned that are still alive; a
    // finished run passes on only its hits.
    b.memos = results_.hitMemos;
    for (std::size_t i = cursor_.target; !finished_ && i < targets_.size(); ++i)
        if (targetsLeft_.alive(targets_[i])) b.memos.push_back(targets_[i]);
    // A finished run leaves no walk, so an extension does not walk the notes again.
    b.walkLeft = walk_ && !finished_;
    b.walkPage = cursor_.page;
    b.walkIndex = cursor_.index;
    return b;
}

EditWatch::EditWatch(Document& doc) : doc_(doc) {
    doc_.addTreeObserver(this);
    doc_.addObserver(this);
    reset();
}

EditWatch::~EditWatch() {
    doc_.removeObserver(this);
    doc_.removeTreeObserver(this);
}

void EditWatch::reset() {
    changed_ = false;
    touched_.clear();
    for (int i = 0; i < doc_.noteCount(); ++i)
        if (TreeNode* n = doc_.note(i).tree.Selected()) touched_.push_back(n);
}

void EditWatch::selectionChanged(TreeNode*, TreeNode* newNode) {
    // A newly selected memo is added once; a memo is never dropped on deselection, since its text
    // may have changed while it was selected.
    if (newNode && std::find(touched_.begin(), touched_.end(), newNode) == touched_.end()) touched_.push_back(newNode);
}

// Dead targets are skipped by moving at.target, which the caller's cursor keeps. On the walk, an
// index past a tree's end moves to index 0 of the next page (page 0 with 3 memos at index 3 goes
// to page 1), except that CurrentNote ends there.
TreeNode* SearchRun::resolve(Cursor& at) const {
    for (; at.target < targets_.size(); ++at.target)
        if (targetsLeft_.alive(targets_[at.target])) return targets_[at.target];
    if (!walk_) return nullptr;
    while (at.page >= 0 && at.page < doc_.noteCount()) {
        if (TreeNode* n = doc_.note(at.page).tree.itemOrNull(at.index)) return n;
        if (scope_ == Scope::CurrentNote) return nullptr;
        ++at.page;
        at.index = 0;
    }
    return nullptr;
}

TreeNode* SearchRun::advance(Cursor& at) const {
    // By index rather than by following the tree: the tree keeps its memos
    // in pre-order in one array, and reading that array lets the processor
    // fetch many memos at once instead of one pointer after another.
    if (at.target < targets_.size())
        ++at.target;
    else
        ++at.index;
    // While the cursor is on targets only target moves; index starts counting once every target
    // has been passed.
    return resolve(at);
}

MemoRef SearchRun::refAt(const Cursor& at) const {
    // A target's place is read now, since it may have moved; on the walk the cursor itself is the
    // place.
    return at.target < targets_.size() ? placeOf(doc_, *targets_[at.target]) : MemoRef{at.page, at.index};
}

bool SearchRun::step(std::size_t budget) {
    std::size_t spent = 0;
    TreeNode* node = finished_ ? nullptr : resolve(cursor_);
    while (node) {
        const TNodeText* data = node->data();
        // A memo without data is scanned as empty text and still costs kMemoCost.
        const std::string_view bytes = data ? memoBytes(*data, scratch_) : std::string_view{};
        const MemoRef at = refAt(cursor_);
        // A linked memo's text is in its file's encoding, any other memo's in its tree's.
        const TextEncoding encoding = data && !data->FFile.empty() ? data->fileEncoding : node->owner()->encoding;
        if (encoding == node->owner()->encoding)
            SearchPos(bytes, keyword_, at.Line, at.Page, node->text(), results_, node, encoding);
        else if (!otherKeyword_.empty())
            SearchPos(bytes, otherKeyword_, at.Line, at.Page, node->text(), results_, node, encoding);
        // indxgl counts every byte read, hit or not, including memos skipped for want of a keyword
        // in their encoding.
        indxgl_ += static_cast<std::int64_t>(bytes.size());
        ++memosScanned_;
        // Example: with a 64 KiB budget and 1000-byte memos at 1064 each, 61 memos spend 64904 and
        // the 62nd reaches 65968, ending the slice.
        spent += bytes.size() + kMemoCost;
        node = advance(cursor_);
        // The budget is checked only after a memo, so a slice always scans at least one; when the
        // memo just scanned was the last, the run finishes in this slice.
        if (node && spent >= budget) return false;
    }
    finished_ = true;
    return true;
}

bool SearchRun::runFor(std::chrono::steady_clock::duration slice) {
    const auto deadline = std::chrono::steady_clock::now() + slice;
    // Small steps let the deadline be checked often; the slice can overrun by one step's work, and
    // a zero slice still runs one step.
    while (!step(64 * 1024))
        if (std::chrono::steady_clock::now() >= deadline) return false;
    return true;
}

void SearchRun::run() {
    while (!step()) {
    }
}

std::int64_t SearchRun::searchprog() const {
    if (searchprog_ < 0) {
        // Finished before anyone asked: the total is what was scanned, so nothing is counted.
        if (finished_) return 1 + indxgl_;
        // What is scanned already, and the memos still to come.
        std::int64_t total = 1 + indxgl_;
        // Counts over a copy of the cursor so the run's own position does not move; the total is
        // kept and memos added later are not in it.
        Cursor at = cursor_;
        for (TreeNode* n = resolve(at); n; n = advance(at))
            if (n->data()) total += static_cast<std::int64_t>(memoByteCount(*n->data()));
        searchprog_ = total;
    }
    return searchprog_;
}

int SearchRun::gaugeByMemos(int maximum) const {
    if (maximum <= 0) return 0;
    if (finished_) return maximum;
    std::int64_t left = 0;
    // Counts the targets left after the cursor, whether alive or not.
    for (std::size_t i = cursor_.target; i < targets_.size(); ++i) ++left;
    if (walk_) {
        for (int page = std::max(cursor_.page, 0); page < doc_.noteCount(); ++page) {
            const std::int64_t count = doc_.note(page).tree.Count();
            // On the cursor's page only memos from its index onward count; later pages count
            // whole, and CurrentNote stops after its page.
            left += page == cursor_.page ? std::max<std::int64_t>(0, count - cursor_.index) : count;
            if (scope_ == Scope::CurrentNote) break;
        }
    }
    const std::int64_t whole = memosScanned_ + left;
    if (whole <= 0) return 0;
    // Example: 30 memos scanned of 80 with maximum 100 gives 3000 / 80 = 37.5, rounded to 38.
    return static_cast<int>(memoview::roundHalfEven(memosScanned_ * maximum, whole));
}

int SearchRun::gaugePosition(int maximum) const {
    const std::int64_t whole = searchprog();
    if (whole <= 0 || maximum <= 0) return 0;
    // Bytes scanned can exceed the kept total when memos grew after counting; the clamp keeps the
    // result at most maximum. Example: 500 of 1001 with maximum 100 gives 50.
    const std::int64_t done = std::clamp<std::int64_t>(indxgl_, 0, whole);
    return static_cast<int>(memoview::roundHalfEven(done * maximum, whole));
}

}  // namespace bq::search
