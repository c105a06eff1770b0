// icon.ini of many sections, read and written back as start-up and exit do:
// 10,000 and 40,000 sections of three keys each besides the program's own.
// Each figure is printed beside a byte copy of the same file timed in the
// same iterations, as a ratio; reading and writing are linear when the
// ratio stays the same from 10,000 to 40,000 sections.
// Run: build/bq_bench --benchmark_filter=IconIni
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "model/fileio.h"
#include "model/iconini.h"
#include "model/inifile.h"

using namespace bq;

namespace {

std::string manySections(int sections) {
    IniFile ini;
    writeIconIni(ini, allIconsVisible());
    std::string text = ini.toText();
    for (int i = 0; i < sections; ++i) {
        const std::string n = std::to_string(i);
        text += "[section" + n + "]\r\nkey1=" + n + "\r\nkey2=1\r\nKey3=value " + n + "\r\n";
    }
    return text;
}

struct TempDir {
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/bq_inifile_bench_XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern + "/";
    }
    ~TempDir() {
        if (path.empty()) return;
        std::remove((path + "icon.ini").c_str());
        ::rmdir(path.c_str());
    }
    std::string path;
};

using Clock = std::chrono::steady_clock;

// The reference is the fastest of a few copies made right before the work,
// so that a page fault or a preemption of one copy does not set the scale.
template <class Work>
void timedBesideACopy(benchmark::State& state, const std::string& text, Work&& work) {
    double workSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        double fastest = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto t0 = Clock::now();
            std::string copy = text;
            benchmark::DoNotOptimize(copy.data());
            fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        const auto t1 = Clock::now();
        work();
        const double w = std::chrono::duration<double>(Clock::now() - t1).count();
        copySeconds += fastest;
        workSeconds += w;
        state.SetIterationTime(w);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sections"] = static_cast<double>(state.range(0));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["copy_us"] = copySeconds / n * 1e6;
    state.counters["ratio"] = copySeconds > 0 ? workSeconds / copySeconds : 0;
}

// Parsing and reading every toolbar item, as start-up does.
void BM_IconIniRead(benchmark::State& state) {
    const std::string text = manySections(static_cast<int>(state.range(0)));
    timedBesideACopy(state, text, [&] {
        const IniFile ini = IniFile::parse(text);
        IconVisibility v = readIconIni(ini);
        benchmark::DoNotOptimize(v);
    });
}
BENCHMARK(BM_IconIniRead)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Setting every toolbar key into the parsed file and making its text, as
// the exit does before writing.
void BM_IconIniWrite(benchmark::State& state) {
    const std::string text = manySections(static_cast<int>(state.range(0)));
    const IniFile parsed = IniFile::parse(text);
    IconVisibility hidden = allIconsVisible();
    hidden.memoToolbar = false;
    timedBesideACopy(state, text, [&] {
        IniFile ini = parsed;
        writeIconIni(ini, hidden);
        std::string out = ini.toText();
        benchmark::DoNotOptimize(out.data());
    });
}
BENCHMARK(BM_IconIniWrite)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseManualTime();

// The whole way from and to the disk: loadIconIni at start-up, saveIconIni
// at exit (which reads the file again to keep what else it holds).
void BM_IconIniLoadAndSave(benchmark::State& state) {
    const std::string text = manySections(static_cast<int>(state.range(0)));
    TempDir dir;
    const std::string path = dir.path + "icon.ini";
    if (dir.path.empty() || !writeFileAtomic(path, text).ok) state.SkipWithError("cannot write the fixture");
    timedBesideACopy(state, text, [&] {
        IconIniLoadResult loaded = loadIconIni(path);
        loaded.visibility.fileToolbar = !loaded.visibility.fileToolbar;
        saveIconIni(path, loaded.visibility);
    });
}
BENCHMARK(BM_IconIniLoadAndSave)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
