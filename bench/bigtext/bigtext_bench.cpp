// Big text in the memo view, each figure beside a reference measured in the
// same run (the machine may be shared and noisy):
//  - selecting a memo that holds one line of 1 MB without a break point
//    (hex digits), against a memo of the same size in ordinary lines; the
//    budget is 100 ms per MB;
//  - selecting a memo of 1,000,000 lines, against a memo of 20 lines: what
//    shows is the same screenful, so the two should cost about the same;
//    the budget is 100 ms;
//  - typing a key into the 1 MB line, against typing into a short line;
//  - repainting the note tree while it shows a memo captioned with 20 MB,
//    against the same tree with a short caption there.
// Each time runs from the click (the tree's selection) until the window has
// shown the memo and is idle again.
//
// Run: QT_QPA_PLATFORM=offscreen build/bq_bigtext_bench [runs]
#include <time.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/forms.h"
#include "bench/benchwindow.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/document.h"
#include "model/mainstate.h"
#include "outline/ui/treeviewnone.h"

using namespace bq;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Processor time of this thread (the UI thread): what the window spent,
// which other programs on a shared machine disturb less than the clock.
double threadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Time {
    double wall = 0, cpu = 0;
};

template <class F>
Time measure(int runs, F&& once) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const Time t = once();
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return {median(wall), median(cpu)};
}

template <class F>
Time timed(F&& f) {
    QElapsedTimer t;
    const double c0 = threadMs();
    t.start();
    f();
    return {t.nsecsElapsed() / 1e6, threadMs() - c0};
}

std::vector<std::string> oneLine(std::size_t bytes) {
    std::string s(bytes, '0');
    for (std::size_t i = 0; i < bytes; ++i) s[i] = "0123456789abcdef"[(i * 7) % 16];
    return {s};
}

std::vector<std::string> ordinaryLines(std::size_t bytes) {
    const std::string line = cp932::fromUtf8("メモの本文 memo text line with some words, 日本語の文章も少し。");
    std::vector<std::string> lines;
    for (std::size_t total = 0; total < bytes; total += lines.back().size() + 2) lines.push_back(line);
    return lines;
}

std::vector<std::string> manyLines(std::size_t count) {
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

void idle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

struct Window {
    QTemporaryDir dir;
    MainState state;
    ui::TForm1* form = nullptr;
    ui::TForm2* view = nullptr;
    TreeView* tree = nullptr;
    TreeNode* rest = nullptr;  // selected between the runs

    Window() {
        bench::createForms(state, dir);
        form = ui::forms().Form1;
        view = ui::forms().Form2;
        form->resize(400, 600);
        form->show();
        view->show();
        view->showEditor1();
        tree = &state.document.note(0).tree;
        rest = add({"a short memo"});
        idle();
    }
    ~Window() {
        state.document.edittree = false;
        ui::destroyForms();
    }

    TreeNode* add(std::vector<std::string> lines) {
        TreeNode* memo = newMemo(tree->Add(nullptr, "memo"));
        memo->data()->FText = std::move(lines);
        return memo;
    }

    // From selecting `memo` to the window idle with it shown.
    Time select(TreeNode* memo, int runs) {
        return measure(runs, [&] {
            tree->Select(rest);
            idle();
            return timed([&] {
                tree->Select(memo);
                idle();
            });
        });
    }

    // One key typed into the shown memo at `position`.
    Time type(int position, int keys) {
        QTextCursor c = view->Editor1->textCursor();
        c.setPosition(position);
        view->Editor1->setTextCursor(c);
        idle();
        int i = 0;
        return measure(keys, [&] {
            const QString key(QChar(u'a' + i++ % 26));
            return timed([&] {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
                QApplication::sendEvent(view->Editor1, &press);
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
                QApplication::sendEvent(view->Editor1, &release);
                idle();
            });
        });
    }
};

// A figure beside its reference, wall clock and this thread's processor
// time, with the ratio of each. The budget, if any, is checked against the
// processor time: what the window itself spent.
void line(const char* what, Time t, const char* refWhat, Time ref, double budgetMs = 0) {
    std::printf("%-46s %9.2f ms wall %9.2f ms cpu\n", what, t.wall, t.cpu);
    std::printf("%-46s %9.2f ms wall %9.2f ms cpu  (reference, same run)\n", refWhat, ref.wall, ref.cpu);
    std::printf("%-46s %9.2f         %9.2f", "ratio", ref.wall > 0 ? t.wall / ref.wall : 0.0,
                ref.cpu > 0 ? t.cpu / ref.cpu : 0.0);
    if (budgetMs > 0) std::printf("      budget %.0f ms: %s", budgetMs, t.cpu <= budgetMs ? "within" : "OVER");
    std::printf("\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Window w;

    const std::size_t mb = 1024 * 1024;
    TreeNode* unbreakable = w.add(oneLine(mb));
    TreeNode* ordinary = w.add(ordinaryLines(mb));
    const Time big = w.select(unbreakable, runs);
    const Time ref = w.select(ordinary, runs);
    line("select: one 1 MB line without a break point", big, "select: 1 MB of ordinary lines", ref, 100);

    TreeNode* million = w.add(manyLines(1000000));
    TreeNode* twenty = w.add(manyLines(20));
    const Time many = w.select(million, runs);
    const Time few = w.select(twenty, runs);
    line("select: a memo of 1,000,000 lines", many, "select: a memo of 20 lines", few, 100);

    w.select(unbreakable, 1);
    const Time inLong = w.type(static_cast<int>(mb / 2), 20);
    TreeNode* small = w.add({"short line"});
    w.select(small, 1);
    const Time inShort = w.type(5, 20);
    line("type a key in the middle of the 1 MB line", inLong, "type a key in a short line", inShort);

    // Captions: the tree repainted whole, the long caption's memo in view.
    TreeNode* captioned = w.add({"x"});
    w.tree->Select(captioned);
    idle();
    ui::TTreeViewNone* view = w.form->activeTree();
    auto repaint = [&] {
        // What the window shows of the tree, painted anew.
        const QRect shown = view->visibleRegion().boundingRect();
        return measure(runs * 4,
                       [&] { return timed([&] { view->grab(shown.isEmpty() ? QRect(0, 0, 300, 400) : shown); }); });
    };
    captioned->setText("a short caption");
    idle();
    const Time shortCaption = repaint();
    std::string huge(20 * mb, 'c');
    for (std::size_t i = 0; i < huge.size(); i += 7) huge[i] = ' ';
    captioned->setText(huge);
    idle();
    const Time hugeCaption = repaint();
    line("repaint the tree with a 20 MB caption", hugeCaption, "repaint the tree with a short caption", shortCaption);
    return 0;
}
