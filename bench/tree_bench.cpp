// Tree operations on documents of the size users really have.
// Run: build/bq_bench --benchmark_filter=Tree
#include <benchmark/benchmark.h>

#include <random>

#include "model/document.h"
#include "model/tree.h"

using namespace bq;

namespace {

// Full document size; the append benchmark builds its target from a tenth of it, 10,000 memos.
constexpr int kMemos = 100000;

// 100,000 memos, depth up to 6, in the order a reader creates them.
void buildDocumentTree(TreeView& tv, int memos) {
    // A fixed seed gives every run and every benchmark the same tree shape.
    std::mt19937 rng(7);
    TreeNode* prev = nullptr;
    int level = 0;
    for (int i = 0; i < memos; ++i) {
        // The target depth is 0 to 6, but it may rise by at most one over the previous memo, so
        // each new level hangs under the memo just made.
        int want = prev ? static_cast<int>(rng() % 7) : 0;
        if (want > level + 1) want = level + 1;
        TreeNode* n;
        if (!prev) {
            n = tv.Add(nullptr, "memo");
        } else if (want > level) {
            n = tv.AddChild(prev, "memo");
        } else {
            // Going shallower or staying level: climb level−want parents from the previous memo
            // and pass that node to Add. With level 4 and want 1, that is three steps up.
            TreeNode* s = prev;
            for (int l = level; l > want; --l) s = s->parent();
            n = tv.Add(s, "memo");
        }
        // Every memo carries two lines, so memo data is part of what each benchmark moves or
        // frees.
        newMemo(n)->data()->FText = {"line one", "line two"};
        prev = n;
        level = want;
    }
}

void BM_TreeBuild100kAndIndexWalk(benchmark::State& state) {
    for (auto _ : state) {
        TreeView tv;
        buildDocumentTree(tv, kMemos);
        long sum = 0;
        // Summing the indices and passing the sum to DoNotOptimize keeps the compiler from
        // dropping the walk.
        for (TreeNode* n = tv.GetFirstNode(); n; n = n->getNext()) sum += n->absoluteIndex();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["memos"] = kMemos;
}
BENCHMARK(BM_TreeBuild100kAndIndexWalk)->Unit(benchmark::kMillisecond);

void BM_TreeAbsoluteIndexOfEveryNode(benchmark::State& state) {
    TreeView tv;
    buildDocumentTree(tv, kMemos);
    std::vector<TreeNode*> nodes;
    // The nodes are collected once, outside the timed loop, so only absoluteIndex is timed.
    for (TreeNode* n = tv.GetFirstNode(); n; n = n->getNext()) nodes.push_back(n);
    for (auto _ : state) {
        long sum = 0;
        for (TreeNode* n : nodes) sum += n->absoluteIndex();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TreeAbsoluteIndexOfEveryNode)->Unit(benchmark::kMillisecond);

void BM_TreeNodeAtEveryIndex(benchmark::State& state) {
    TreeView tv;
    buildDocumentTree(tv, kMemos);
    for (auto _ : state) {
        long sum = 0;
        // Only the pointer's low bit is kept; the sum just consumes each lookup's result.
        for (int i = 0; i < tv.Count(); ++i) sum += reinterpret_cast<std::uintptr_t>(tv.item(i)) & 1;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TreeNodeAtEveryIndex)->Unit(benchmark::kMillisecond);

// Alternating inserts near the front with index look-ups: the worst case
// for the position cache, which must then rebuild its suffix each time.
void BM_TreeInsertFrontThenIndex(benchmark::State& state) {
    TreeView tv;
    buildDocumentTree(tv, kMemos);
    TreeNode* first = tv.GetFirstNode();
    for (auto _ : state) {
        // Deleting the inserted node after the last-index lookup restores the tree, so every
        // iteration starts from the same 100,000 memos.
        TreeNode* n = tv.Insert(first, "x");
        benchmark::DoNotOptimize(tv.item(tv.Count() - 1));
        tv.Delete(n);
    }
}
BENCHMARK(BM_TreeInsertFrontThenIndex)->Unit(benchmark::kMicrosecond);

// Builds a 10,000-memo branch with runs of ten nested memos. At i = 1000 both tests pass and the
// second wins, so nesting starts over under the branch's top every thousand memos.
TreeNode* makeBranch(TreeView& tv, int memos) {
    TreeNode* top = newMemo(tv.Add(nullptr, "branch"));
    TreeNode* parent = top;
    for (int i = 1; i < memos; ++i) {
        TreeNode* n = newMemo(tv.AddChild(parent, "m"));
        n->data()->FText = {"text"};
        if (i % 10 == 0) parent = n;      // some depth
        if (i % 1000 == 0) parent = top;  // and some breadth
    }
    return top;
}

void BM_TreeAppendAllChild10k(benchmark::State& state) {
    TreeView src;
    TreeNode* branch = makeBranch(src, 10000);
    for (auto _ : state) {
        // Building and clearing the target tree are paused out of the timing, leaving only
        // AppendAllChild measured.
        state.PauseTiming();
        TreeView dst;
        buildDocumentTree(dst, kMemos / 10);
        state.ResumeTiming();
        AppendAllChild(branch, dst.GetFirstNode(), false, dst);
        state.PauseTiming();
        dst.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeAppendAllChild10k)->Unit(benchmark::kMillisecond);

void BM_TreeDeleteAllChild10k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TreeView tv;
        buildDocumentTree(tv, kMemos);
        // The branch sits in a tree that already holds 100,000 memos, so the delete is timed
        // inside a full-sized document.
        TreeNode* branch = makeBranch(tv, 10000);
        state.ResumeTiming();
        DeleteAllChild(branch, true);
        state.PauseTiming();
        tv.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeDeleteAllChild10k)->Unit(benchmark::kMillisecond);

void BM_TreeMoveTo10k(benchmark::State& state) {
    TreeView tv;
    buildDocumentTree(tv, kMemos);
    std::vector<TreeNode*> nodes;
    for (TreeNode* n = tv.GetFirstNode(); n; n = n->getNext()) nodes.push_back(n);
    std::mt19937 rng(3);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Random pairs from seed 3 may pick the same node twice; the attach mode is one of the
            // first five enum values.
            TreeNode* a = nodes[rng() % nodes.size()];
            TreeNode* b = nodes[rng() % nodes.size()];
            tv.MoveTo(a, b, static_cast<TNodeAttachMode>(rng() % 5));
        }
        benchmark::DoNotOptimize(tv.item(tv.Count() - 1));
    }
    state.counters["moves"] = 10000;
}
// A single iteration, so the figure covers one pass of 10,000 moves over the tree as built.
BENCHMARK(BM_TreeMoveTo10k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
