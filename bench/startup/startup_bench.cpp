// Time from starting `bquill FILE` until its window shows the document and
// its event loop first waits, and the program's peak resident memory, over
// a few runs. The program reports the moment itself (BQ_REPORT_IDLE) and
// ends right there, so nothing it would save on exit is touched.
//
// Run: build/bq_startup_bench FILE [runs]   (under Xvfb, or with
// QT_QPA_PLATFORM=offscreen when there is no display)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef BQ_PROGRAM
#error "BQ_PROGRAM names the program to start"
#endif

namespace {

struct Run {
    double ms = 0;
    long peakKiB = 0;
    bool ok = false;
};

Run startOnce(const char* file) {
    Run run;
    int out[2];
    if (pipe(out) != 0) return run;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("BQ_REPORT_IDLE", "1", 1);
        execl(BQ_PROGRAM, BQ_PROGRAM, file, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string said;
    char buf[64];
    ssize_t n;
    while (said.find("idle\n") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0) said.append(buf, n);
    const auto t1 = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    run.peakKiB = usage.ru_maxrss;
    run.ok = said.find("idle\n") != std::string::npos && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.bqn [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<Run> all;
    startOnce(argv[1]);  // the first start fills the page cache
    for (int i = 0; i < runs; ++i) {
        const Run r = startOnce(argv[1]);
        if (!r.ok) {
            std::fprintf(stderr, "run %d: the program did not come up\n", i + 1);
            return 1;
        }
        all.push_back(r);
        std::printf("run %d: %.0f ms to idle, peak RSS %.1f MiB\n", i + 1, r.ms, r.peakKiB / 1024.0);
    }
    std::sort(all.begin(), all.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    long peak = 0;
    for (const Run& r : all) peak = std::max(peak, r.peakKiB);
    std::printf("median %.0f ms to idle, highest peak RSS %.1f MiB\n", all[all.size() / 2].ms, peak / 1024.0);
    return 0;
}
