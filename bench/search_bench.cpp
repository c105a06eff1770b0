// The Search Pad's engine over the benchmark's 100,000-memo document, every
// note searched for a word that stands in 1% of the memos, beside
// `grep -F -c` of the same word over the document's note file (about 47 MB)
// timed in the same run. The machine is shared and noisy, so the figure
// that counts is the ratio of the two medians (wall clock), printed beside
// the same ratio of processor time.
// Run: build/bq_bench --benchmark_filter=Search
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "bench/benchdoc.h"
#include "files/notefile.h"
#include "memoview/search.h"

using namespace bq;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// grep -F -c WORD FILE in the C locale (bytes, as the engine compares),
// its output thrown away; false when it could not be run. Spawned rather
// than forked: a fork would make every page of this large process
// copy-on-write and bill the engine for the faults.
bool runGrep(const std::string& word, const std::string& path, double& cpuSeconds) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string grep = "grep", f = "-F", c = "-c", end = "--", w = word, p = path, locale = "LC_ALL=C";
    char* argv[] = {grep.data(), f.data(), c.data(), end.data(), w.data(), p.data(), nullptr};
    char* envp[] = {locale.data(), nullptr};
    pid_t pid = 0;
    const int started = ::posix_spawnp(&pid, "grep", &actions, nullptr, argv, envp);
    ::posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_SearchAllNotes100k(benchmark::State& state) {
    Document doc;
    bench::buildDocument(doc, 100000);
    const std::string word = sj("檸檬");  // in none of the generated text
    int planted = 0;
    for (int page = 0; page < doc.noteCount(); ++page)
        for (TreeNode* n = doc.note(page).tree.GetFirstNode(); n; n = n->getNext())
            if (n->absoluteIndex() % 100 == 0) {
                std::vector<std::string> lines(n->data()->FText.begin(), n->data()->FText.end());
                lines[2] = word + lines[2];
                n->data()->FText = lines;
                ++planted;
            }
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
    if (hits != planted) state.SkipWithError(("the engine found " + std::to_string(hits) + " of " + std::to_string(planted)).c_str());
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
