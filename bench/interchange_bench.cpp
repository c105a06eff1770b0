// The 100,000-memo document through OPML beside the note file, each timed
// in turn within every iteration so both meet the same machine: the OPML
// export (written to a file) and its import (read from the file) against
// the note file written and read back, as `bqtool roundtrip` does. The
// counters give the medians and each ratio to the note file's round trip,
// the figures to hold within 3.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/benchdoc.h"
#include "bench/benchtime.h"
#include "files/markdown.h"
#include "files/notefile.h"
#include "files/opml.h"

namespace bq {
namespace {

constexpr int kMemos = 100000;
using namespace bench;

void BM_OpmlVsNoteFile100k(benchmark::State& state) {
    Document doc;
    bench::buildDocument(doc, kMemos);
    bench::TempFile noteFile, opmlFile;
    std::vector<double> roundtrip, exported, imported;
    for (auto _ : state) {
        {
            auto t = Clock::now();
            if (!WriteNoteFile(doc, noteFile.path).ok) state.SkipWithError("cannot write the note file");
            auto back = std::make_unique<Document>();
            int tabcount = 0;
            const LoadResult r = LoadTreeviewFromFile(*back, tabcount, nullptr, noteFile.path, "");
            roundtrip.push_back(seconds(t));
            if (!r.ok() || back->totalMemoCount() != kMemos) state.SkipWithError("the note file did not read back");
        }
        {
            auto t = Clock::now();
            if (!opml::writeToFile(doc, opmlFile.path, "bench").ok) state.SkipWithError("cannot write the OPML");
            exported.push_back(seconds(t));
            auto back = std::make_unique<Document>();
            int tabcount = 0;
            t = Clock::now();
            const interchange::ImportResult r = opml::readFile(*back, tabcount, opmlFile.path);
            imported.push_back(seconds(t));
            if (!r.ok() || back->totalMemoCount() != kMemos) state.SkipWithError("the OPML did not read back");
        }
        state.SetIterationTime(exported.back() + imported.back());
    }
    state.counters["notefile_roundtrip_ms"] = median(roundtrip) * 1e3;
    state.counters["opml_export_ms"] = median(exported) * 1e3;
    state.counters["opml_import_ms"] = median(imported) * 1e3;
    state.counters["export/roundtrip"] = median(exported) / median(roundtrip);
    state.counters["import/roundtrip"] = median(imported) / median(roundtrip);
}
BENCHMARK(BM_OpmlVsNoteFile100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// Markdown has no target; its figures show what a large export costs.
void BM_MarkdownExport100k(benchmark::State& state) {
    Document doc;
    bench::buildDocument(doc, kMemos);
    bench::TempFile file;
    for (auto _ : state)
        if (!markdown::writeToFile(doc, file.path).ok) state.SkipWithError("cannot write the Markdown");
}
BENCHMARK(BM_MarkdownExport100k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bq
