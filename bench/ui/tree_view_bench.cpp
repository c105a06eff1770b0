// The note tree in the real window at 100,000 memos, every one expanded:
// each figure includes the view catching up (events processed, one paint).
// Run: QT_QPA_PLATFORM=offscreen build/bq_ui_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "app/form1.h"
#include "app/forms.h"
#include "bench/benchwindow.h"
#include "model/document.h"
#include "model/mainstate.h"
#include "outline/memocmds.h"
#include "outline/ui/treehandlers.h"

using namespace bq;

namespace {

// BQ_BENCH_MEMOS, when set, replaces the default count of 100,000.
const int kMemos =
    qEnvironmentVariableIsSet("BQ_BENCH_MEMOS") ? qEnvironmentVariableIntValue("BQ_BENCH_MEMOS") : 100000;

// Owns the temporary directory and the main state, creates the forms, and shows the main form at
// 400 x 600. The destructor destroys the forms again.
struct Window {
    QTemporaryDir dir;
    MainState state;
    ui::TForm1* form = nullptr;
    TreeView* tree = nullptr;
    ui::TTreeViewNone* view = nullptr;

    Window() {
        bench::createForms(state, dir);
        form = ui::forms().Form1;
        form->resize(400, 600);
        form->show();
        // tree is the data of the first note, and view is the widget that shows it.
        tree = &state.document.note(0).tree;
        view = form->activeTree();
    }
    ~Window() { ui::destroyForms(); }

    // Depth up to 6, every memo expanded, built as the note file reader does.
    void load() {
        // BeginUpdate and EndUpdate bracket all the additions.
        tree->BeginUpdate();
        TreeNode* prev = nullptr;
        int level = 0;
        unsigned seed = 7;
        for (int i = 0; i < kMemos; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The draw gives a depth from 0 to 6. The first memo always goes at depth 0.
            int want = prev ? static_cast<int>((seed >> 16) % 7) : 0;
            // Depth can grow by only one per memo. From level 2, a draw of 5 becomes 3, and the
            // memo goes in as a child of the previous one.
            if (want > level + 1) want = level + 1;
            TreeNode* n;
            if (!prev) {
                n = tree->Add(nullptr, "memo caption");
            } else if (want > level) {
                n = tree->AddChild(prev, "memo caption");
            } else {
                TreeNode* s = prev;
                // Walks up level - want parents, so s is the previous memo's ancestor at the
                // wanted depth. Example: from level 4 with want 1, three steps.
                for (int l = level; l > want; --l) s = s->parent();
                n = tree->Add(s, "memo caption");
            }
            // Each memo is marked with Fexpand = 1 before Expands is called on the whole document
            // after EndUpdate.
            newMemo(n)->data()->Fexpand = 1;
            prev = n;
            level = want;
        }
        tree->EndUpdate();
        Expands(state.document);
        settle();
    }
    void settle() {
        // Each timed figure includes this: pending events are processed, then a repaint happens
        // synchronously.
        QApplication::processEvents();
        view->repaint();
    }
    // Item kMemos / 2, which is 50,000 at the default count.
    TreeNode* middle() { return tree->item(kMemos / 2); }
};

// Shared by all the benchmarks. main creates an empty one, and BM_LoadIntoView replaces it with a
// loaded one that the benchmarks registered after it use.
Window* window = nullptr;

void BM_LoadIntoView(benchmark::State& s) {
    for (auto _ : s) {
        // Tearing down and building the window is left out of the time; only load is measured.
        s.PauseTiming();
        delete window;
        window = new Window;
        s.ResumeTiming();
        window->load();
    }
}
BENCHMARK(BM_LoadIntoView)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SelectMemo(benchmark::State& s) {
    int i = 0;
    for (auto _ : s) {
        // Stepping by 7919 spreads the picks over the tree: 0, 7919, 15838 and so on, modulo
        // kMemos.
        window->tree->Select(window->tree->item((i++ * 7919) % kMemos));
        window->settle();
    }
}
BENCHMARK(BM_SelectMemo)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CollapseAndExpand(benchmark::State& s) {
    TreeNode* n = window->middle();
    while (!n->hasChildren()) n = n->getNext();
    for (auto _ : s) {
        // The state alternates, so 20 iterations give 10 collapses and 10 expansions.
        n->setExpanded(!n->expanded());
        window->settle();
    }
}
BENCHMARK(BM_CollapseAndExpand)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AddMemo(benchmark::State& s) {
    for (auto _ : s) {
        // Selecting the middle each time puts every add at the same place, wherever the previous
        // add left the selection.
        window->tree->Select(window->middle());
        memocmd::adddown(*window->tree);
        window->settle();
    }
}
BENCHMARK(BM_AddMemo)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MoveMemo(benchmark::State& s) {
    int i = 0;
    for (auto _ : s) {
        window->tree->Select(window->middle());
        // i++ % 2 is 0 on the first pass, so the order is down, up, down and so on.
        if (i++ % 2)
            memocmd::moveup(*window->tree);
        else
            memocmd::movedown(*window->tree);
        window->settle();
    }
}
BENCHMARK(BM_MoveMemo)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DropMemo(benchmark::State& s) {
    ui::TreeHandlers& h = window->form->treeHandlers();
    int i = 0;
    for (auto _ : s) {
        // Finding the memos by position is the benchmark's business, not
        // part of the drop.
        s.PauseTiming();
        // Targets cycle through items 1000 to 1049.
        TreeNode* target = window->tree->item(1000 + (i++ % 50));
        TreeNode* dragged = window->tree->item(kMemos - 10);
        while (dragged->hasChildren()) dragged = dragged->getNext();
        // The selection is moved to the first memo, and the view settled, before the target's
        // position is read.
        window->tree->Select(window->tree->item(0));
        window->settle();
        // captionRect is read only after settle, once the layout is current.
        const QPoint at = window->view->captionRect(target).center();
        s.ResumeTiming();
        // Sets the handler's state as a drag would leave it, then calls the drop handler directly.
        h.mright = false;
        h.dragnode = dragged;
        h.TreeView0DragDrop(window->view, window->view->objectName(), at, false);
        window->settle();
    }
}
BENCHMARK(BM_DropMemo)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is used only when no platform is set, so a platform chosen by the caller stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The window is created before any benchmark runs, because each one reads the global.
    window = new Window;
    benchmark::RunSpecifiedBenchmarks();
    delete window;
    return 0;
}
