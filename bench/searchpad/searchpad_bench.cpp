// The Search Pad in the real window on Qt's offscreen platform: from the
// Enter key in the keyword box to the painted hit list, every note of the
// benchmark's 100,000-memo document searched for a word that stands in 1% of
// the memos, beside `grep -F -c` of the same word over the document's note
// file timed in the same run. The machine is shared and noisy, so the figure
// that counts is the ratio of the two medians (`pad/grep`).
// Run: build/bq_searchpad_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include "app/form1.h"
#include "app/forms.h"
#include "bench/benchdoc.h"
#include "bench/searchbench.h"
#include "files/notefile.h"
#include "memoview/ui/searchpad.h"
#include "model/mainstate.h"
#include "window/ui/controls.h"
#include "window/ui/qtext.h"

using namespace bq;
using bench::Clock;
using bench::median;
using bench::seconds;

namespace {

void BM_SearchPadEnterToPaintedList(benchmark::State& state) {
    QTemporaryDir dir;
    MainState st;
    ui::AppEnvironment env;
    env.programDir = dir.path() + '/';
    env.userName = "bench";
    env.fallbackBase = dir.path() + "/fallback/";
    env.tempBase = dir.path() + "/runtime/";
    ui::createForms(st, env);
    ui::TForm1* form = ui::forms().Form1;
    form->resize(600, 700);
    form->show();
    if (!st.Setting.vsearch) form->runHandler(CommandId::vsearchClick);
    bench::buildDocument(st.document, 100000);
    const std::string word = sj("檸檬");  // in none of the generated text
    const int planted = bench::plantWord(st.document, word);
    st.document.setActive(0);
    QApplication::processEvents();
    bench::TempFile file;
    if (!SaveTreeviewToFile(st.document, file.path).ok) {
        state.SkipWithError("cannot write the note file");
        ui::destroyForms();
        return;
    }
    auto* pad = form->findChild<ui::SearchPad*>("SearchPad");
    pad->modifiersNow = [] { return Qt::KeyboardModifiers(); };
    pad->Edit1->setText(ui::fromSj(word));

    std::vector<double> padTimes, grepTimes;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const auto g = Clock::now();
        double grepCpu = 0;
        if (!bench::runGrep(word, file.path, grepCpu)) {
            state.SkipWithError("grep did not run or found nothing");
            break;
        }
        grepTimes.push_back(seconds(g));

        const auto e = Clock::now();
        QEventLoop loop;
        QObject::connect(pad, &ui::SearchPad::searchEnded, &loop, &QEventLoop::quit);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(pad->Edit1, &enter);
        if (pad->searching()) loop.exec();
        pad->ListBox1->viewport()->repaint();
        padTimes.push_back(seconds(e));
        state.SetIterationTime(padTimes.back());
        hits = pad->lastSearch.Num;
    }
    if (hits != planted) state.SkipWithError(("the pad found " + std::to_string(hits) + " of " + std::to_string(planted)).c_str());
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["pad_ms"] = median(padTimes) * 1e3;
    state.counters["grep_ms"] = median(grepTimes) * 1e3;
    state.counters["pad/grep"] = median(padTimes) / median(grepTimes);
    ui::destroyForms();
}
// Fixed iterations: building the window's 100,000 memos is the long part,
// and it is done once.
BENCHMARK(BM_SearchPadEnterToPaintedList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
