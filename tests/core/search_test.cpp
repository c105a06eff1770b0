#include "memoview/search.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/cp932.h"
#include "model/memobytes.h"
#include "tests/core/memotree.h"

namespace bq::search {
namespace {

using test::addMemo;

// Hits of one memo as "line:Texta|Textb", CR LF shown as it stands.
std::vector<std::string> scan(const std::vector<std::string>& lines, std::string_view keyword) {
    TNodeText memo;
    for (const std::string& l : lines) memo.FText.push_back(l);
    std::string scratch;
    SearchResults out;
    SearchPos(memoBytes(memo, scratch), Keyword(std::string(keyword)), 7, 3, "cap", out);
    std::vector<std::string> hits;
    for (const TSearchItem& h : out.SearchList) {
        EXPECT_EQ(h.Caption, "cap");
        EXPECT_EQ(h.Line, 7);
        EXPECT_EQ(h.Page, 3);
        hits.push_back(std::to_string(h.br) + ":" + h.Texta + "|" + h.Textb);
    }
    EXPECT_EQ(out.Num, static_cast<std::int64_t>(hits.size()));
    return hits;
}

TEST(SearchPosTest, FindsHitsOnlyWhereACharacterStarts) {
    const std::string a = sj("ア");  // 0x83 0x41: its second byte is "A"
    const std::string x150(150, 'x');
    const std::string x30(30, 'x');
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string keyword;
        std::vector<std::string> hits;
    } cases[] = {
        {"hits never overlap", {"aaaa"}, "aa", {"1:|aaaa  ", "1:aa|aa  "}},
        {"not from a trail byte", {a + "A"}, "A", {"1:" + a + "|A  "}},
        {"a trail byte candidate, then the real one", {"\x81@@A"}, "@A", {"1:\x81@|@A  "}},
        {"the line of the hit", {"one", "two", "three key"}, "key", {"3:one  two  three |key  "}},
        {"100 bytes before the hit at most", {x150 + "key"}, "key", {"1:" + std::string(100, 'x') + "|key  "}},
        {"all of a short start", {x30 + "key"}, "key", {"1:" + x30 + "|key  "}},
        {"the window ends with the text", {"key", "end"}, "key", {"1:|key  end  "}},
        {"200 bytes in all", {"key" + std::string(300, 'y')}, "key", {"1:|key" + std::string(197, 'y')}},
        {"a NUL ends the text", {std::string("ab\0key", 6)}, "key", {}},
        {"a lead byte swallows the CR of its line end", {"\x81", "key"}, "key", {"1:\x81  |key  "}},
        {"no hit", {"abc"}, "abd", {}},
        {"an empty memo", {}, "a", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(scan(c.lines, c.keyword), c.hits) << c.name;
}

TEST(SearchPosTest, KeywordFindAgreesWithAPlainSearch) {
    // A small alphabet makes partial matches common, in and across the
    // sixteen-byte blocks the search looks at together.
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        std::string text(rng() % 80, 'a');
        for (char& ch : text) ch = "ab\x81"[rng() % 3];
        std::string key(1 + rng() % 5, 'a');
        for (char& ch : key) ch = "ab\x81"[rng() % 3];
        const Keyword keyword(key);
        for (std::size_t from = 0; from <= text.size() + 1; ++from)
            ASSERT_EQ(keyword.find(text, from), std::string_view(text).find(key, from))
                << "text " << text << " key " << key << " from " << from;
    }
}

TEST(SearchPosTest, WindowCutsByBytesWhereverThatFalls) {
    // 101 bytes before the hit, the first a lead byte: the window starts on
    // its trail byte, which is taken over as it is.
    const std::string text = sj("ア") + std::string(99, 'x') + "key\r\n";
    std::string a, b;
    cutHitWindow(text, 101, a, b);
    EXPECT_EQ(a, "A" + std::string(99, 'x'));
    EXPECT_EQ(b, "key  ");
    // A CR LF cut in two by the window's end keeps its CR.
    const std::string tail = "key" + std::string(196, 'y') + "\r\n";
    cutHitWindow(tail, 0, a, b);
    EXPECT_EQ(b, "key" + std::string(196, 'y') + "\r");
}

TEST(SearchPosTest, KeepsTheFirst50000RecordsAndCountsTheRest) {
    TNodeText memo;
    memo.FText.push_back(std::string(60001, 'a'));
    std::string scratch;
    SearchResults out;
    EXPECT_EQ(SearchPos(memoBytes(memo, scratch), Keyword("a"), 0, 0, "m", out), 60001);
    EXPECT_EQ(out.Num, 60001);
    EXPECT_EQ(out.SearchList.size(), kMaxRecords);
    EXPECT_TRUE(out.truncated());
    EXPECT_TRUE(out.hitMemos.empty());  // no memo named
    EXPECT_EQ(summaryText(out, 15), "  60001hit  15ms  一覧には先頭の50000件を表示しています");
    out = {};
    out.Num = 3;
    out.SearchList.resize(3);
    EXPECT_EQ(summaryText(out, 15), "  3hit  15ms");
}

TEST(SearchScopeTest, ModifiersAreTestedInTheirOrder) {
    const int none = 0, shift = modifierNumber(true, false, false), ctrl = modifierNumber(false, true, false),
              alt = modifierNumber(false, false, true), shiftCtrl = modifierNumber(true, true, false);
    const ScopeOptions rb1;  // the initial state
    ScopeOptions rb5;
    rb5.rb1 = false;
    rb5.rb5 = true;
    ScopeOptions rb2rb3 = rb5;
    rb2rb3.rb5 = false;
    rb2rb3.rb2 = rb2rb3.rb3 = true;
    rb2rb3.rb4 = false;
    const struct {
        const char* name;
        ScopeOptions rb;
        int modifiers;
        Scope scope;
    } cases[] = {
        {"rb1", rb1, none, Scope::AllNotes},
        {"rb1 Ctrl", rb1, ctrl, Scope::AllNotes},
        {"rb1 Alt", rb1, alt, Scope::AllNotes},
        {"rb1 Shift+Ctrl", rb1, shiftCtrl, Scope::AllNotes},
        {"rb5", rb5, none, Scope::Narrowing},
        {"rb5 Shift", rb5, shift, Scope::AllNotes},
        {"rb5 Ctrl", rb5, ctrl, Scope::CurrentNote},
        {"rb5 Shift+Ctrl", rb5, shiftCtrl, Scope::SelectedMemo},
        {"rb5 Shift+Alt", rb5, shift + alt, Scope::Narrowing},
        {"rb2 rb3", rb2rb3, none, Scope::SelectedMemo},
        {"rb2 rb3 Ctrl", rb2rb3, ctrl, Scope::CurrentNote},
        {"rb2 rb3 Alt", rb2rb3, alt, Scope::SelectedMemo},
        {"nothing checked", ScopeOptions{false, false, false, false, false}, shift + alt, Scope::Nothing},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseScope(c.rb, c.modifiers), c.scope) << c.name;
}

// Two notes: page 0 holds A{key here}(B{here}), C{x|key key}; page 1 holds
// D{no}, E{keykey}.
class SearchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        TreeView& t0 = doc.note(0).tree;
        a = addMemo(t0, nullptr, "A", {"key here"});
        addMemo(t0, a, "B", {"here"});
        c = addMemo(t0, nullptr, "C", {"x", "key key"});
        TreeView& t1 = doc.addNote("N1", tabcount).tree;
        addMemo(t1, nullptr, "D", {"no"});
        e = addMemo(t1, nullptr, "E", {"keykey"});
    }

    // The same notes again, in a document of the note file's encoding.
    void rebuild() {
        while (doc.noteCount() > 1) doc.deleteNote(doc.noteCount() - 1);
        doc.note(0).tree.Clear();
        doc.setEncoding(TextEncoding::Cp932);
        SetUp();
    }

    // Hits as "page/line/caption/br".
    static std::vector<std::string> rows(const SearchResults& r) {
        std::vector<std::string> out;
        for (const TSearchItem& h : r.SearchList)
            out.push_back(std::to_string(h.Page) + "/" + std::to_string(h.Line) + "/" + h.Caption + "/" +
                          std::to_string(h.br));
        return out;
    }

    SearchResults search(std::string keyword, Scope scope, int page = 0, const SearchResults& previous = {}) {
        SearchRun run(doc, std::move(keyword), scope, page, previous);
        run.run();
        EXPECT_TRUE(run.finished());
        return run.takeResults();
    }

    Document doc;
    int tabcount = 0;
    TreeNode* a = nullptr;
    TreeNode* c = nullptr;
    TreeNode* e = nullptr;
};

TEST_F(SearchRunTest, EachScopeScansItsMemos) {
    EXPECT_EQ(rows(search("key", Scope::AllNotes)),
              (std::vector<std::string>{"0/0/A/1", "0/2/C/2", "0/2/C/2", "1/1/E/1", "1/1/E/1"}));
    EXPECT_EQ(rows(search("key", Scope::CurrentNote, 1)), (std::vector<std::string>{"1/1/E/1", "1/1/E/1"}));
    doc.note(0).tree.Select(c);
    EXPECT_EQ(rows(search("key", Scope::SelectedMemo, 0)), (std::vector<std::string>{"0/2/C/2", "0/2/C/2"}));
    EXPECT_EQ(search("key", Scope::Nothing).Num, 0);
    EXPECT_EQ(search("", Scope::AllNotes).Num, 0);
}

TEST_F(SearchRunTest, SelectedMemoScopeWithoutSelectionScansNothing) {
    SearchRun run(doc, "key", Scope::SelectedMemo, 1);
    EXPECT_TRUE(run.finished());
    EXPECT_TRUE(run.noSelection());
    EXPECT_EQ(run.results().Num, 0);
}

TEST_F(SearchRunTest, NarrowingScansExactlyTheMemosOfThePreviousHits) {
    const SearchResults first = search("key", Scope::AllNotes);
    EXPECT_EQ(first.hitMemos, (std::vector<TreeNode*>{a, c, e}));
    // B holds "here" too, but had no hit before.
    EXPECT_EQ(rows(search("here", Scope::Narrowing, 0, first)), (std::vector<std::string>{"0/0/A/1"}));
    EXPECT_EQ(search("here", Scope::Narrowing, 0, SearchResults{}).Num, 0);
}

TEST_F(SearchRunTest, HitsOfMemosThatAreGoneAreSkipped) {
    const SearchResults first = search("key", Scope::AllNotes);
    ASSERT_EQ(first.memoOf(first.SearchList[0]), a);
    ASSERT_TRUE(doc.deleteNote(1));
    doc.note(0).tree.Delete(c);
    // A memo now stands where C stood; the hit still names C, which is gone.
    addMemo(doc.note(0).tree, nullptr, "X", {"key"});
    ASSERT_EQ(placeOf(doc, *doc.note(0).tree.item(2)), (MemoRef{0, 2}));
    EXPECT_EQ(first.memoOf(first.SearchList[1]), nullptr);
    EXPECT_EQ(first.memoOf(first.SearchList[3]), nullptr);  // its note is gone
    EXPECT_EQ(rows(search("key", Scope::Narrowing, 0, first)), (std::vector<std::string>{"0/0/A/1"}));
}

// Records name their memos, not places: moves of memos and notes after the
// search leave them naming the same memos, which narrowing finds where they
// are now; deleting a branch takes its memos out of the results.
TEST_F(SearchRunTest, HitsFollowTheirMemosWhereverTheyMove) {
    TreeView& t0 = doc.note(0).tree;
    TreeNode* b = a->getFirstChild();
    const SearchResults first = search("here", Scope::AllNotes);  // A, B
    ASSERT_EQ(first.hitMemos, (std::vector<TreeNode*>{a, b}));
    t0.MoveTo(c, a, TNodeAttachMode::naInsert);  // C, A, B: each stands elsewhere now
    doc.addNote("N2", tabcount);
    doc.moveNote(0, 2);  // note 0 is now the last
    EXPECT_EQ(first.memoOf(first.SearchList[0]), a);
    EXPECT_EQ(first.memoOf(first.SearchList[1]), b);
    EXPECT_EQ(placeOf(doc, *a), (MemoRef{2, 1}));
    EXPECT_EQ(rows(search("here", Scope::Narrowing, 0, first)), (std::vector<std::string>{"2/1/A/1", "2/2/B/1"}));

    t0.Delete(a);  // with B, its child
    EXPECT_EQ(first.memoOf(first.SearchList[0]), nullptr);
    EXPECT_EQ(first.memoOf(first.SearchList[1]), nullptr);
    EXPECT_EQ(search("here", Scope::Narrowing, 0, first).Num, 0);
    t0.Clear();
    EXPECT_EQ(first.watch->size(), 0u);
}

// A narrowing run scans the memos it was given even when they move or go
// between its slices.
TEST_F(SearchRunTest, NarrowingBetweenSlicesSkipsMemosDeletedMeanwhile) {
    const SearchResults first = search("key", Scope::AllNotes);  // A, C, E
    SearchRun run(doc, "key", Scope::Narrowing, 0, first);
    ASSERT_FALSE(run.step(1));  // A
    doc.note(0).tree.Delete(c);
    run.run();
    EXPECT_EQ(rows(run.results()), (std::vector<std::string>{"0/0/A/1", "1/1/E/1", "1/1/E/1"}));
}

TEST_F(SearchRunTest, SlicesGiveTheSameResultAndSurviveChangesBetweenThem) {
    SearchRun whole(doc, "key", Scope::AllNotes, 0);
    whole.run();
    SearchRun sliced(doc, "key", Scope::AllNotes, 0);
    EXPECT_EQ(sliced.gaugePosition(100), 0);
    // 1 plus every memo's bytes.
    EXPECT_EQ(sliced.searchprog(), 1 + 10 + 6 + 12 + 4 + 8);
    int slices = 1;
    while (!sliced.step(1)) ++slices;
    EXPECT_EQ(slices, 5);  // one memo each
    EXPECT_EQ(rows(sliced.results()), rows(whole.results()));
    EXPECT_EQ(sliced.indxgl(), sliced.searchprog() - 1);
    EXPECT_EQ(sliced.gaugePosition(100), 98);  // 40/41 of 100, rounded

    // Counted half way: what is scanned plus what is still to come.
    SearchRun halfway(doc, "key", Scope::AllNotes, 0);
    halfway.step(1);
    halfway.step(1);
    EXPECT_EQ(halfway.indxgl(), 16);
    EXPECT_EQ(halfway.searchprog(), 41);
    EXPECT_EQ(halfway.gaugePosition(41), 16);

    // The second note goes away half way through the scan.
    ASSERT_TRUE(doc.deleteNote(1));
    halfway.run();
    EXPECT_EQ(rows(halfway.results()), (std::vector<std::string>{"0/0/A/1", "0/2/C/2", "0/2/C/2"}));
}

TEST_F(SearchRunTest, SelectedMemoProgressCountsThatMemoAlone) {
    doc.note(0).tree.Select(c);
    SearchRun run(doc, "key", Scope::SelectedMemo, 0);
    run.run();
    EXPECT_EQ(run.searchprog(), 12);
    EXPECT_EQ(run.gaugePosition(50), 50);
}

// A longer keyword typed after a search scans what that search left: its
// memos with hits and what it had not reached, plus any memo selected since
// (whose text the memo view may have changed); it finds what a fresh search
// finds.
TEST_F(SearchRunTest, ALongerKeywordScansOnlyWhatTheEarlierSearchLeft) {
    TreeNode* b = a->getFirstChild();
    const struct {
        const char* name;
        Scope scope;
        int page;
        int earlierSteps;  // one memo each; -1: to the end
        std::function<void()> meanwhile;
        std::int64_t scanned;
    } cases[] = {
        {"after a whole search", Scope::AllNotes, 0, -1, {}, 3},      // A, C, E
        {"cancelled after two memos", Scope::AllNotes, 0, 2, {}, 4},  // A, then C, D, E
        {"one note", Scope::CurrentNote, 1, -1, {}, 1},               // E
        {"a memo selected and edited since", Scope::AllNotes, 0, -1,
         [&] {
             doc.note(0).tree.Select(b);
             b->data()->FText.clear();
             b->data()->FText.push_back("key there");
         },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild();
        b = a->getFirstChild();
        EditWatch edits(doc);
        SearchRun earlier(doc, "ke", c.scope, c.page);
        if (c.earlierSteps < 0)
            earlier.run();
        else
            for (int i = 0; i < c.earlierSteps; ++i) earlier.step(1);
        const SearchBasis basis = earlier.basis();
        if (c.meanwhile) c.meanwhile();
        std::unique_ptr<SearchRun> longer = SearchRun::extending(doc, "key ", c.scope, c.page, basis, edits);
        ASSERT_TRUE(longer);
        longer->run();
        EXPECT_EQ(rows(longer->results()), rows(search("key ", c.scope, c.page)));
        EXPECT_EQ(longer->memosScanned(), c.scanned);
    }
}

TEST_F(SearchRunTest, ALongerKeywordSearchesAfreshWhenTheEarlierSearchCannotTell) {
    const struct {
        const char* name;
        std::string keyword;
        Scope scope;
        int page;
        std::function<void()> meanwhile;
    } cases[] = {
        {"a shorter keyword", "k", Scope::AllNotes, 0, {}},
        {"a keyword that does not begin with it", "ske", Scope::AllNotes, 0, {}},
        {"another scope", "key", Scope::CurrentNote, 0, {}},
        {"a memo added", "key", Scope::AllNotes, 0, [&] { addMemo(doc.note(1).tree, nullptr, "F", {"key"}); }},
        {"a memo deleted", "key", Scope::AllNotes, 0, [&] { doc.note(0).tree.Delete(c); }},
        {"a memo moved", "key", Scope::AllNotes, 0, [&] { doc.note(0).tree.MoveTo(c, a, TNodeAttachMode::naInsert); }},
        {"a note added", "key", Scope::AllNotes, 0, [&] { doc.addNote("N2", tabcount); }},
        {"the document re-encoded", "key", Scope::AllNotes, 0, [&] { doc.convertTo(TextEncoding::Utf8); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        rebuild();
        EditWatch edits(doc);
        SearchRun earlier(doc, "ke", Scope::AllNotes, 0);
        earlier.run();
        const SearchBasis basis = earlier.basis();
        if (k.meanwhile) k.meanwhile();
        EXPECT_FALSE(SearchRun::extending(doc, k.keyword, k.scope, k.page, basis, edits));
    }
    // Narrowing and the selected memo are small already.
    rebuild();
    EditWatch edits(doc);
    doc.note(0).tree.Select(c);
    SearchRun selected(doc, "ke", Scope::SelectedMemo, 0);
    selected.run();
    EXPECT_FALSE(SearchRun::extending(doc, "key", Scope::SelectedMemo, 0, selected.basis(), edits));
}

}  // namespace
}  // namespace bq::search
