// The same 100,000-memo document in Shift_JIS and in UTF-8: opening its note
// file and searching all notes, each encoding timed in turn within every
// iteration, so both meet the same machine. The counters give the medians
// and utf8/cp932, the figure to hold under 1.2.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/benchdoc.h"
#include "bench/benchtime.h"
#include "files/notefile.h"
#include "memoview/search.h"

namespace bq {
namespace {

constexpr int kMemos = 100000;
using namespace bench;

void report(benchmark::State& state, const std::vector<double>& cp932, const std::vector<double>& utf8) {
    state.counters["cp932_ms"] = median(cp932) * 1e3;
    state.counters["utf8_ms"] = median(utf8) * 1e3;
    state.counters["utf8/cp932"] = median(utf8) / median(cp932);
}

void BM_Utf8VsCp932Open100k(benchmark::State& state) {
    bench::TempFile sjisFile, utf8File;
    {
        Document doc;
        bench::buildDocument(doc, kMemos);
        if (!SaveTreeviewToFile(doc, sjisFile.path).ok) state.SkipWithError("cannot write the fixture");
        doc.convertTo(TextEncoding::Utf8);
        if (!SaveTreeviewToFile(doc, utf8File.path).ok) state.SkipWithError("cannot write the fixture");
    }
    std::vector<double> cp932, utf8;
    for (auto _ : state) {
        for (const auto& [path, times] : {std::pair{&sjisFile.path, &cp932}, std::pair{&utf8File.path, &utf8}}) {
            auto doc = std::make_unique<Document>();
            int tabcount = 0;
            const auto t = Clock::now();
            const LoadResult r = LoadTreeviewFromFile(*doc, tabcount, nullptr, *path, "");
            times->push_back(seconds(t));
            if (!r.ok() || doc->totalMemoCount() != kMemos) state.SkipWithError("the file did not read cleanly");
        }
        state.SetIterationTime(utf8.back());
    }
    report(state, cp932, utf8);
}
BENCHMARK(BM_Utf8VsCp932Open100k)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

void BM_Utf8VsCp932Search100k(benchmark::State& state) {
    Document sjisDoc, utf8Doc;
    bench::buildDocument(sjisDoc, kMemos);
    bench::buildDocument(utf8Doc, kMemos);
    utf8Doc.convertTo(TextEncoding::Utf8);
    std::vector<double> cp932, utf8;
    std::int64_t hits[2] = {0, 0};
    for (auto _ : state) {
        int k = 0;
        for (const auto& [doc, times] : {std::pair{&sjisDoc, &cp932}, std::pair{&utf8Doc, &utf8}}) {
            // The keyword in the document's encoding, as the Search Pad gives it.
            const std::string word = convertText(sj("予定"), cp932Codec(), doc->codec());
            const auto t = Clock::now();
            search::SearchRun run(*doc, word, search::Scope::AllNotes, 0);
            run.run();
            times->push_back(seconds(t));
            hits[k++] = run.results().Num;
        }
        state.SetIterationTime(utf8.back());
    }
    if (hits[0] != hits[1] || hits[0] == 0) state.SkipWithError("the two documents gave different hits");
    state.counters["hits"] = static_cast<double>(hits[1]);
    report(state, cp932, utf8);
}
BENCHMARK(BM_Utf8VsCp932Search100k)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

}  // namespace
}  // namespace bq
