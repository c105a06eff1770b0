// The Search Pad in the real window on Qt's offscreen platform: from the
// Enter key in the keyword box to the painted hit list, every note of the
// benchmark's 100,000-memo document searched for a word that stands in 1% of
// the memos, beside `grep -F -c` of the same word over the document's note
// file timed in the same run. The machine is shared and noisy, so the figure
// that counts is the ratio of the two medians (`pad/grep`).
//
// The second benchmark types 20 keys into the keyword box with searching
// while typing on, over the same document: per key, the time from the key to
// the painted first screenful of hits (median and 95th percentile), beside
// `grep -F -c` of each keyword over the note file in the same run; and, while
// the rest fills in between keys, the longest the event loop was kept busy.
// Run: build/bq_searchpad_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "app/form1.h"
#include "app/forms.h"
#include "bench/benchdoc.h"
#include "bench/benchwindow.h"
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

// The window with the Search Pad shown over the benchmark's document, the
// word planted in 1% of its memos, and the document saved as a note file;
// null (the benchmark told) when the file cannot be written.
ui::SearchPad* openPad(benchmark::State& state, MainState& st, const QTemporaryDir& dir, const bench::TempFile& file,
                       const std::string& word, int& planted) {
    bench::createForms(st, dir);
    ui::TForm1* form = ui::forms().Form1;
    form->resize(600, 700);
    form->show();
    if (!st.Setting.vsearch) form->runHandler(CommandId::vsearchClick);
    bench::buildDocument(st.document, 100000);
    planted = bench::plantWord(st.document, word);
    st.document.setActive(0);
    QApplication::processEvents();
    if (!SaveTreeviewToFile(st.document, file.path).ok) {
        state.SkipWithError("cannot write the note file");
        ui::destroyForms();
        return nullptr;
    }
    auto* pad = form->findChild<ui::SearchPad*>("SearchPad");
    pad->modifiersNow = [] { return Qt::KeyboardModifiers(); };
    return pad;
}

void BM_SearchPadEnterToPaintedList(benchmark::State& state) {
    QTemporaryDir dir;
    MainState st;
    bench::TempFile file;
    const std::string word = sj("檸檬");  // in none of the generated text
    int planted = 0;
    ui::SearchPad* pad = openPad(state, st, dir, file, word, planted);
    if (!pad) return;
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
    if (hits != planted)
        state.SkipWithError(("the pad found " + std::to_string(hits) + " of " + std::to_string(planted)).c_str());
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

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void BM_SearchPadTypingToFirstScreen(benchmark::State& state) {
    QTemporaryDir dir;
    MainState st;
    bench::TempFile file;
    int planted = 0;
    ui::SearchPad* pad = openPad(state, st, dir, file, sj("檸檬"), planted);
    if (!pad) return;
    st.Setting.typesearch = true;
    QLineEdit* box = pad->Edit1;
    box->clear();
    box->setFocus();

    // A key: text typed (a Japanese character stands for an input method's
    // commit), or Backspace; `fresh` selects the whole keyword first.
    struct Key {
        const char* text;
        bool fresh = false;
    };
    const Key keys[] = {{"今", true}, {"週"}, {"の"},      {"予"}, {"定"}, {"\b"}, {"\b"}, {"件"}, {"檸", true}, {"檬"},
                        {"x"},        {"\b"}, {"d", true}, {"r"},  {"a"},  {"f"},  {"t"},  {" "},  {"r"},        {"e"}};
    constexpr auto kBetweenKeys = std::chrono::milliseconds(120);  // a brisk typist
    std::vector<double> firstScreen, complete, grepTimes;
    std::vector<std::string> keywords;
    double longestTurn = 0;
    for (auto _ : state) {
        for (const Key& k : keys) {
            if (k.fresh) box->selectAll();
            const bool backspace = std::string_view(k.text) == "\b";
            const auto t = Clock::now();
            QKeyEvent key(QEvent::KeyPress, backspace ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                          backspace ? QString() : QString::fromUtf8(k.text));
            QApplication::sendEvent(box, &key);
            pad->ListBox1->viewport()->repaint();
            firstScreen.push_back(seconds(t));
            keywords.push_back(ui::toSj(box->text()));
            // The rest fills in while the typist reaches for the next key.
            bool done = false;
            while (Clock::now() - t < kBetweenKeys) {
                const auto turn = Clock::now();
                QApplication::processEvents();
                longestTurn = std::max(longestTurn, seconds(turn));
                if (!done && !pad->searching()) {
                    complete.push_back(seconds(t));
                    done = true;
                }
            }
        }
        state.SetIterationTime(1);
    }
    // Each key's figures, for a look at the slow ones.
    if (qEnvironmentVariableIsSet("BQ_BENCH_KEYS"))
        for (std::size_t i = 0; i < firstScreen.size(); ++i)
            std::fprintf(stderr, "%-12s first %6.2f ms\n", ui::fromSj(keywords[i]).toUtf8().constData(),
                         firstScreen[i] * 1e3);
    for (const std::string& word : keywords) {
        const auto g = Clock::now();
        double cpu = 0;
        bench::runGrep(word, file.path, cpu);  // no line holds some keywords: grep then says 1
        grepTimes.push_back(seconds(g));
    }
    state.counters["keys"] = static_cast<double>(firstScreen.size());
    state.counters["first_ms_median"] = median(firstScreen) * 1e3;
    state.counters["first_ms_p95"] = percentile(firstScreen, 0.95) * 1e3;
    state.counters["first_ms_max"] = percentile(firstScreen, 1.0) * 1e3;
    state.counters["complete_ms_median"] = median(complete) * 1e3;
    state.counters["grep_ms_median"] = median(grepTimes) * 1e3;
    state.counters["p95/grep"] = percentile(firstScreen, 0.95) / median(grepTimes);
    state.counters["longest_turn_ms"] = longestTurn * 1e3;
    ui::destroyForms();
}
BENCHMARK(BM_SearchPadTypingToFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
