// Writing and reading a note file of 100,000 memos (about 47 MB): mixed
// Japanese and ASCII captions of about 20 characters, five body lines of
// about 60 characters per memo, depth up to 6.
// Run: build/bq_bench --benchmark_filter=NoteFile
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

#include "files/notefile.h"
#include "model/cp932.h"
#include "model/fileio.h"

using namespace bq;

namespace {

constexpr int kMemos = 100000;

// Fragments of 5 characters each, a quarter of them Japanese.
const std::vector<std::string>& fragments() {
    static const std::vector<std::string> f = [] {
        std::vector<std::string> v;
        for (const char* s : {"議事録の件", "今週の予定", "アイデア帳", "reply", "draft", "todo ", "notes", "memo1",
                              "ideas", "plan ", "later", "check"})
            v.push_back(sj(s));
        return v;
    }();
    return f;
}

std::string text(std::mt19937& rng, int chars) {
    const auto& f = fragments();
    std::string s;
    for (int i = 0; i < chars; i += 5) s += f[rng() % f.size()];
    return s;
}

void buildDocument(Document& doc, int memos) {
    std::mt19937 rng(11);
    int tabcount = 0;
    TreeView* tv = &doc.note(0).tree;
    doc.setTitle(0, sj("最初のノート"));
    TreeNode* prev = nullptr;
    int level = 0;
    for (int i = 0; i < memos; ++i) {
        if (i > 0 && i % (memos / 4) == 0) {  // four notes
            tv = &doc.addNote(sj("ノート") + std::to_string(i), tabcount).tree;
            prev = nullptr;
            level = 0;
        }
        int want = prev ? static_cast<int>(rng() % 6) : 0;
        if (want > level + 1) want = level + 1;
        TreeNode* n;
        if (!prev) {
            n = tv->Add(nullptr, text(rng, 20));
        } else if (want > level) {
            n = tv->AddChild(prev, text(rng, 20));
        } else {
            TreeNode* s = prev;
            for (int l = level; l > want; --l) s = s->parent();
            n = tv->Add(s, text(rng, 20));
        }
        newMemo(n);
        for (int j = 0; j < 5; ++j) n->data()->FText.push_back(text(rng, 60));
        n->setImageIndex(i % 9);
        prev = n;
        level = want;
    }
}

struct TempFile {
    TempFile() {
        std::string pattern = "/tmp/bq_notefile_bench_XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) ::close(fd);
        path = pattern;
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

void BM_NoteFileWrite100k(benchmark::State& state) {
    Document doc;
    buildDocument(doc, kMemos);
    TempFile file;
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
    TempFile file;
    {
        Document doc;
        buildDocument(doc, kMemos);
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
