// The memo commands on large branches: deleting one into the Memo Pad's
// trash (copy, then delete) and moving one a level in.
// Run: build/bq_bench --benchmark_filter=MemoCmd
// Target: deleting a 10,000-memo branch into the Memo Pad under 50 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "model/document.h"
#include "model/tree.h"
#include "outline/memocmds.h"

using namespace bq;
namespace mc = bq::memocmd;

namespace {

// A branch of `memos` memos under `top` (counted with it), depth up to 6,
// each with a few lines of text, built in reading order.
TreeNode* buildBranch(TreeView& tv, TreeNode* top, int memos) {
    std::mt19937 rng(11);
    TreeNode* prev = top;
    int level = 0;
    for (int i = 1; i < memos; ++i) {
        int want = 1 + static_cast<int>(rng() % 6);
        if (want > level + 1) want = level + 1;
        TreeNode* n;
        if (want > level) {
            n = tv.AddChild(prev, "memo");
        } else {
            TreeNode* s = prev;
            for (int l = level; l > want; --l) s = s->parent();
            n = tv.Add(s, "memo");
        }
        newMemo(n)->data()->FText = {"first line of the memo", "second line", "third"};
        prev = n;
        level = want;
    }
    return top;
}

// A note with something before and after the branch, so the deletion has
// positions to shift, and a Memo Pad with an older day group in it.
struct Fixture {
    explicit Fixture(int branchMemos) {
        CreateMemoPadCategories(doc.memoPad);
        TreeNode* older = newMemo(doc.memoPad.AddChildFirst(doc.memoPad.item(0), mc::dayGroupCaption({2024, 1, 1})));
        for (int i = 0; i < 100; ++i) newMemo(doc.memoPad.AddChild(older, "old"));
        TreeView& tv = tree();
        for (int i = 0; i < 50; ++i) newMemo(tv.Add(nullptr, "before"));
        branch = buildBranch(tv, newMemo(tv.Add(nullptr, "branch")), branchMemos);
        for (int i = 0; i < 50; ++i) newMemo(tv.Add(nullptr, "after"));
        tv.Select(branch);
    }
    TreeView& tree() { return doc.note(0).tree; }
    Document doc;
    TreeNode* branch = nullptr;
};

void BM_MemoCmdDeleteBranchIntoMemoPad(benchmark::State& state) {
    const int memos = static_cast<int>(state.range(0));
    mc::DeleteOptions opt;
    opt.today = [] { return mc::Date{2024, 3, 5}; };
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<Fixture>(memos);
        state.ResumeTiming();
        mc::Outcome out = mc::del(f->tree(), f->doc.memoPad, opt);
        benchmark::DoNotOptimize(out);
        state.PauseTiming();
        if (f->doc.memoPad.Count() != 3 + 1 + 100 + 1 + memos) state.SkipWithError("branch not filed");
        f.reset();
        state.ResumeTiming();
    }
    state.counters["memos"] = memos;
}
BENCHMARK(BM_MemoCmdDeleteBranchIntoMemoPad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Move right of the branch into its previous sibling, then (untimed) back
// out again, so every iteration moves the same branch the same way.
void BM_MemoCmdMoveRightLargeBranch(benchmark::State& state) {
    const int memos = static_cast<int>(state.range(0));
    Fixture f(memos);
    for (auto _ : state) {
        mc::Outcome out = mc::moveright(f.tree());
        benchmark::DoNotOptimize(out);
        state.PauseTiming();
        if (!out.modified) state.SkipWithError("nothing moved");
        mc::moveleft(f.tree());
        state.ResumeTiming();
    }
    state.counters["memos"] = memos;
}
BENCHMARK(BM_MemoCmdMoveRightLargeBranch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
