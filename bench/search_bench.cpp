// The Search Pad's engine over the benchmark's 100,000-memo document, every
// note searched for a word that stands in 1% of the memos, beside
// `grep -F -c` of the same word over the document's note file (about 47 MB)
// timed in the same run. The machine is shared and noisy, so the figure
// that counts is the ratio of the two medians (wall clock), printed beside
// the same ratio of processor time.
// Run: build/bq_bench --benchmark_filter=Search
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "bench/benchdoc.h"
#include "bench/searchbench.h"
#include "files/notefile.h"
#include "memoview/search.h"

using namespace bq;
using bench::Clock;
using bench::median;
using bench::runGrep;
using bench::seconds;

namespace {

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_SearchAllNotes100k(benchmark::State& state) {
    Document doc;
    bench::buildDocument(doc, 100000);
    const std::string word = sj("檸檬");  // in none of the generated text
    const int planted = bench::plantWord(doc, word);
    bench::TempFile file;
    if (!SaveTreeviewToFile(doc, file.path).ok) {
        state.SkipWithError("cannot write the note file");
        return;
    }

    std::vector<double> engine, grep, engineCpu, grepCpu;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const auto g = Clock::now();
        double grepCpuSeconds = 0;
        if (!runGrep(word, file.path, grepCpuSeconds)) {
            state.SkipWithError("grep did not run or found nothing");
            return;
        }
        grep.push_back(seconds(g));
        grepCpu.push_back(grepCpuSeconds);
        const auto e = Clock::now();
        const double c = threadCpuSeconds();
        search::SearchRun run(doc, word, search::Scope::AllNotes, 0);
        run.run();
        engineCpu.push_back(threadCpuSeconds() - c);
        engine.push_back(seconds(e));
        hits = run.results().Num;
        state.SetIterationTime(engine.back());
    }
    if (hits != planted)
        state.SkipWithError(("the engine found " + std::to_string(hits) + " of " + std::to_string(planted)).c_str());
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["engine_ms"] = median(engine) * 1e3;
    state.counters["grep_ms"] = median(grep) * 1e3;
    state.counters["engine/grep"] = median(engine) / median(grep);
    // Processor time of each, which other programs on the machine disturb less.
    state.counters["engine_cpu_ms"] = median(engineCpu) * 1e3;
    state.counters["grep_cpu_ms"] = median(grepCpu) * 1e3;
    state.counters["cpu_ratio"] = median(engineCpu) / median(grepCpu);
}
BENCHMARK(BM_SearchAllNotes100k)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace
