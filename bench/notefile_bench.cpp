// Writing and reading a note file of 100,000 memos (about 47 MB): mixed
// Japanese and ASCII captions of about 20 characters, five body lines of
// about 60 characters per memo, depth up to 6.
// Run: build/bq_bench --benchmark_filter=NoteFile
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/benchdoc.h"
#include "files/notefile.h"
#include "model/fileio.h"

using namespace bq;

namespace {

constexpr int kMemos = 100000;

void BM_NoteFileWrite100k(benchmark::State& state) {
    Document doc;
    bench::buildDocument(doc, kMemos);
    bench::TempFile file;
    for (auto _ : state) {
        const SaveResult r = SaveTreeviewToFile(doc, file.path);
        if (!r.ok) state.SkipWithError(r.error.c_str());
    }
    const std::size_t bytes = readWholeFile(file.path).bytes.size();
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_NoteFileWrite100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading includes the whole-file read, the line split and building every
// memo into a fresh document, as opening a file does.
void BM_NoteFileRead100k(benchmark::State& state) {
    bench::TempFile file;
    {
        Document doc;
        bench::buildDocument(doc, kMemos);
        if (!SaveTreeviewToFile(doc, file.path).ok) state.SkipWithError("cannot write the fixture");
        // Keeps a copy for timing the program itself on the same content:
        // BQ_NOTEFILE_OUT=/tmp/big.bqn build/bq_bench --benchmark_filter=NoteFileRead
        if (const char* keep = std::getenv("BQ_NOTEFILE_OUT")) SaveTreeviewToFile(doc, keep);
    }
    const std::size_t bytes = readWholeFile(file.path).bytes.size();
    int memos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<Document>();
        state.ResumeTiming();
        int tabcount = 0;
        const LoadResult r = LoadTreeviewFromFile(*doc, tabcount, nullptr, file.path, "");
        if (!r.ok() || !r.problems.empty()) state.SkipWithError("the file did not read cleanly");
        memos = doc->totalMemoCount();
        state.PauseTiming();
        doc.reset();  // freeing 100,000 memos is not part of reading
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["memos"] = memos;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_NoteFileRead100k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
