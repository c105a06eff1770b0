// Time from starting `bquill FILE` until its window shows the document and
// its event loop first waits, and the program's peak resident memory, over
// a few runs. The program reports the moment itself (BQ_REPORT_IDLE) and
// ends right there, so nothing it would save on exit is touched.
//
// With --ratios, each figure is printed beside a reference measured in the
// same run, as a ratio (the machine may be shared and noisy):
//  - start-up to idle with FILE against the same program started with no
//    file, and the peak memory with FILE;
//  - `bqtool roundtrip FILE` against `cp` of the same bytes followed by
//    `sync`;
//  - the memory of the program after it loaded FILE and ran New against
//    that of an empty start.
// Those runs use a copy of the program in a fresh folder of their own, so
// they start with the shipped settings and never open a last file.
//
// With --notes (no FILE), it writes two documents of many small notes,
// 5,000 and 20,000 (three memos each), and prints the start-up to idle
// with the larger beside the smaller, as a ratio: the time a document takes
// to open must grow with its notes, not faster (target at most 4x, which
// is what four times the notes cost when each note costs the same).
//
// Run: build/bq_startup_bench [--ratios] FILE [runs]   (under Xvfb, or with
// QT_QPA_PLATFORM=offscreen when there is no display); --program PATH and
// --tool PATH measure another build of bquill and bqtool;
// build/bq_startup_bench --notes [runs];
// build/bq_startup_bench --idle [FILE]: the processor time of the program
// left alone for 10 s, with no file and with FILE.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifndef BQ_PROGRAM
#error "BQ_PROGRAM names the program to start"
#endif
#ifndef BQ_TOOL
#error "BQ_TOOL names bqtool"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
double mib(long kib) { return kib / 1024.0; }

struct Run {
    double ms = 0;
    double shownMs = 0;    // "new" only: when the document was shown, before New
    long peakKiB = 0;      // over the whole life of the process
    long residentKiB = 0;  // when it said it was idle ("hold" and "new" only)
    bool ok = false;
};

// Resident memory of a running process, from /proc; 0 where unknown.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Starts the program (with `file` unless empty) with BQ_REPORT_IDLE=mode
// and waits for its report. For "hold" and "new" it then reads the
// process's memory and lets it end by closing its input.
Run startOnce(const std::string& program, const std::string& file, const char* mode,
              const std::function<void(pid_t)>& atIdle = {}) {
    Run run;
    int out[2], in[2];
    if (pipe(out) != 0) return run;
    if (pipe(in) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(in[0], STDIN_FILENO);
        close(out[0]);
        close(out[1]);
        close(in[0]);
        close(in[1]);
        setenv("BQ_REPORT_IDLE", mode, 1);
        if (file.empty())
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        else
            execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    close(in[0]);
    std::string said;
    char buf[64];
    ssize_t n;
    while (said.find("idle\n") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0) {
        said.append(buf, n);
        if (run.shownMs == 0 && said.find("shown\n") != std::string::npos) run.shownMs = msSince(t0);
    }
    run.ms = msSince(t0);
    if (std::strcmp(mode, "1") != 0) run.residentKiB = residentKiB(pid);
    if (atIdle && said.find("idle\n") != std::string::npos) atIdle(pid);
    close(in[1]);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakKiB = usage.ru_maxrss;
    run.ok = said.find("idle\n") != std::string::npos && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Runs a command to its end; true when it succeeded.
bool runCommand(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDERR_FILENO);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long medianOf(std::vector<long> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool copyFile(const std::string& from, const std::string& to, mode_t mode) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in && out && chmod(to.c_str(), mode) == 0;
}

// A copy of the program in a new folder beside a copy of its shipped
// settings ("opt/default/"), so that its settings folder starts fresh.
std::string privateProgram(const std::string& program, const std::string& folder) {
    const std::string seedFrom = folderOf(program) + "/opt/default/";
    const std::string seedTo = folder + "/opt/default/";
    mkdir((folder + "/opt").c_str(), 0777);
    mkdir(seedTo.c_str(), 0777);
    if (DIR* d = opendir(seedFrom.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") copyFile(seedFrom + name, seedTo + name, 0644);
        }
        closedir(d);
    }
    const std::string copy = folder + "/bquill";
    if (link(program.c_str(), copy.c_str()) != 0 && !copyFile(program, copy, 0755)) return {};
    return copy;
}

// A new folder of this run's own; empty (and said) when none can be made.
std::string freshFolder() {
    char pattern[] = "/tmp/bq_startup_bench_XXXXXX";
    if (mkdtemp(pattern)) return pattern;
    std::perror("bq_startup_bench: cannot create a folder");
    return {};
}

const char* verdict(bool met) { return met ? "ok" : "OVER TARGET"; }

int startupFigures(const std::string& program, const std::string& file, int runs) {
    std::vector<Run> all;
    startOnce(program, file, "1");  // the first start fills the page cache
    for (int i = 0; i < runs; ++i) {
        const Run r = startOnce(program, file, "1");
        if (!r.ok) {
            std::fprintf(stderr, "run %d: the program did not come up\n", i + 1);
            return 1;
        }
        all.push_back(r);
        std::printf("run %d: %.0f ms to idle, peak RSS %.1f MiB\n", i + 1, r.ms, mib(r.peakKiB));
    }
    std::sort(all.begin(), all.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    long peak = 0;
    for (const Run& r : all) peak = std::max(peak, r.peakKiB);
    std::printf("median %.0f ms to idle, highest peak RSS %.1f MiB\n", all[all.size() / 2].ms, mib(peak));
    return 0;
}

int ratioFigures(const std::string& program, const std::string& tool, const std::string& file, int runs) {
    const std::string folder = freshFolder();
    if (folder.empty()) return 1;
    const std::string copy = privateProgram(program, folder);
    if (copy.empty()) {
        std::fprintf(stderr, "bq_startup_bench: cannot copy %s\n", program.c_str());
        return 1;
    }
    int failures = 0;
    auto start = [&](const std::string& f, const char* mode) {
        const Run r = startOnce(copy, f, mode);
        if (!r.ok) ++failures;
        return r;
    };

    // Warm-up: the page cache, and the fresh settings folder gets made.
    start({}, "1");
    start(file, "1");
    std::vector<double> emptyMs, fileMs;
    std::vector<long> emptyPeak, filePeak, emptyResident, afterNewResident;
    for (int i = 0; i < runs; ++i) {
        const Run e = start({}, "1");
        const Run f = start(file, "1");
        emptyMs.push_back(e.ms);
        fileMs.push_back(f.ms);
        emptyPeak.push_back(e.peakKiB);
        filePeak.push_back(f.peakKiB);
        emptyResident.push_back(start({}, "hold").residentKiB);
        afterNewResident.push_back(start(file, "new").residentKiB);
    }

    const std::string copied = folder + "/copy.bqn";
    const std::string written = folder + "/roundtrip.bqn";
    auto timed = [](const std::function<bool()>& job, bool& ok) {
        const auto t0 = Clock::now();
        ok = job() && ok;
        return msSince(t0);
    };
    bool toolOk = true;
    bool copyOk = true;
    auto copyAndSync = [&] {
        std::remove(copied.c_str());
        return timed([&] { return runCommand({"cp", file, copied}) && runCommand({"sync"}); }, copyOk);
    };
    auto roundtrip = [&] {
        std::remove(written.c_str());
        return timed([&] { return runCommand({tool, "roundtrip", file, written}); }, toolOk);
    };
    copyAndSync();
    roundtrip();
    std::vector<double> copyMs, toolMs;
    for (int i = 0; i < runs; ++i) {
        copyMs.push_back(copyAndSync());
        toolMs.push_back(roundtrip());
    }

    const double e = median(emptyMs), f = median(fileMs);
    const long peak = *std::max_element(filePeak.begin(), filePeak.end());
    const long emptyPeakMedian = medianOf(emptyPeak);
    const long idle = medianOf(emptyResident), afterNew = medianOf(afterNewResident);
    const double c = median(copyMs), t = median(toolMs);
    std::printf("%s, median of %d runs each\n", file.c_str(), runs);
    std::printf("start-up to idle:  no file %.0f ms, with the file %.0f ms: %.2fx (target at most 1.5x) %s\n", e, f,
                f / e, verdict(f / e <= 1.5));
    std::printf("peak RSS:          no file %.1f MiB, with the file %.1f MiB: %.2fx (target at most 110 MiB) %s\n",
                mib(emptyPeakMedian), mib(peak), double(peak) / emptyPeakMedian, verdict(mib(peak) <= 110));
    if (idle > 0 && afterNew > 0)
        std::printf(
            "RSS after New:     empty start %.1f MiB, after the file and New %.1f MiB: %.2fx, %+.1f MiB "
            "(target within 30 MiB) %s\n",
            mib(idle), mib(afterNew), double(afterNew) / idle, mib(afterNew - idle),
            verdict(mib(afterNew - idle) <= 30));
    else
        std::printf("RSS after New:     unknown (no /proc)\n");
    std::printf("roundtrip:         cp + sync %.0f ms, bqtool roundtrip %.0f ms: %.2fx (target at most 3x) %s\n", c, t,
                t / c, verdict(t / c <= 3));
    if (failures) std::fprintf(stderr, "bq_startup_bench: %d starts of the program did not come up\n", failures);
    if (!toolOk) std::fprintf(stderr, "bq_startup_bench: bqtool roundtrip failed\n");
    if (!copyOk) std::fprintf(stderr, "bq_startup_bench: cp or sync failed\n");
    std::system(("rm -rf '" + folder + "'").c_str());
    return failures || !toolOk || !copyOk ? 1 : 0;
}

// Processor time (user and system) a process has used, in milliseconds;
// negative where unknown.
double cpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces; the fields count from after it.
    const auto close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = close + 2; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += all[i];
        }
    }
    // Fields 14 and 15 of the file, the first after the name being 3.
    if (fields.size() < 13) return -1;
    const double ticks = std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
    return ticks * 1000.0 / sysconf(_SC_CLK_TCK);
}

// The same from the scheduler's count in nanoseconds, summed over the
// process's threads, for a finer figure than the clock ticks above.
double cpuMsFine(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    DIR* d = opendir(tasks.c_str());
    if (!d) return -1;
    double ns = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(tasks + e->d_name + "/schedstat");
        double onCpu = 0;
        if (f >> onCpu) ns += onCpu;
    }
    closedir(d);
    return ns / 1e6;
}

// What the program costs while nobody uses it: started (with FILE, when
// given) and left alone, its processor time over `seconds` once it has
// settled, against a budget of 5 ms.
int idleFigures(const std::string& program, const std::string& file, int seconds) {
    const std::string folder = freshFolder();
    if (folder.empty()) return 1;
    const std::string copy = privateProgram(program, folder);
    int failures = 0;
    for (const std::string& f : file.empty() ? std::vector<std::string>{""} : std::vector<std::string>{"", file}) {
        double used = -1, fine = -1;
        const Run r = startOnce(copy, f, "wait", [&](pid_t pid) {
            sleep(2);
            const double before = cpuMs(pid), fineBefore = cpuMsFine(pid);
            sleep(static_cast<unsigned>(seconds));
            const double after = cpuMs(pid), fineAfter = cpuMsFine(pid);
            if (before >= 0 && after >= 0) used = after - before;
            if (fineBefore >= 0 && fineAfter >= 0) fine = fineAfter - fineBefore;
        });
        if (!r.ok || used < 0) {
            ++failures;
            continue;
        }
        std::printf(
            "idle CPU over %d s: %s %.1f ms by the clock ticks, %.2f ms by the scheduler "
            "(target at most 5 ms) %s\n",
            seconds, f.empty() ? "no file" : f.c_str(), used, fine, verdict(used <= 5 && fine <= 5));
    }
    if (failures) std::fprintf(stderr, "bq_startup_bench: %d idle runs failed\n", failures);
    std::system(("rm -rf '" + folder + "'").c_str());
    return failures ? 1 : 0;
}

// A note file of `notes` notes, each of a root memo with two children and
// a line or two of text, titles and captions in Japanese (CP932).
bool writeManyNotes(const std::string& path, int notes) {
    const std::string note = "\x83\x6d\x81\x5b\x83\x67";  // ノート
    const std::string memo = "\x83\x81\x83\x82";          // メモ
    const std::string line = "\x96\x7b\x95\xb6";          // 本文
    std::string out = "BranchQuill data\r\nv0.12\r\n0\r\n\r\n";
    for (int i = 0; i < notes; ++i)
        for (int j = 0; j < 3; ++j) {
            const std::string n = std::to_string(i), m = std::to_string(j);
            out += "::/memo/::\r\n" + n + "-:::-" + note + n + "\r\n" + (j ? "1" : "0") + "\r\n" + memo + n + "-" + m +
                   "\r\n0\r\n" + (j ? "0" : "1") + "\r\n1\r\n\r\n\r\n\r\nset Begin<<<\r\n" + line + n +
                   "\r\n>>>EOM;\r\n\r\n";
        }
    std::ofstream f(path, std::ios::binary);
    f << out;
    return bool(f);
}

int noteFigures(const std::string& program, int runs) {
    const std::string folder = freshFolder();
    if (folder.empty()) return 1;
    const std::string copy = privateProgram(program, folder);
    const std::string small = folder + "/notes5000.bqn", large = folder + "/notes20000.bqn";
    if (copy.empty() || !writeManyNotes(small, 5000) || !writeManyNotes(large, 20000)) {
        std::fprintf(stderr, "bq_startup_bench: cannot prepare %s\n", folder.c_str());
        return 1;
    }
    int failures = 0;
    // The start with the file, and then the New command that closes it.
    auto start = [&](const std::string& f, double* newMs = nullptr) {
        const Run r = startOnce(copy, f, newMs ? "new" : "1");
        if (!r.ok) ++failures;
        if (newMs) *newMs = r.ms - r.shownMs;
        return newMs ? r.shownMs : r.ms;
    };
    start({});
    start(small);
    std::vector<double> emptyMs, smallMs, largeMs, smallNewMs, largeNewMs;
    for (int i = 0; i < runs; ++i) {
        double n5 = 0, n20 = 0;
        emptyMs.push_back(start({}));
        smallMs.push_back(start(small, &n5));
        largeMs.push_back(start(large, &n20));
        smallNewMs.push_back(n5);
        largeNewMs.push_back(n20);
        std::printf(
            "run %d: no file %.0f ms, 5,000 notes %.0f ms (then New %.0f ms), 20,000 notes %.0f ms (then New %.0f "
            "ms)\n",
            i + 1, emptyMs.back(), smallMs.back(), n5, largeMs.back(), n20);
    }
    const double e = median(emptyMs), s5 = median(smallMs), s20 = median(largeMs);
    const double n5 = std::max(1.0, median(smallNewMs)), n20 = median(largeNewMs);
    std::printf("many notes, median of %d runs each\n", runs);
    std::printf("start-up to idle:  5,000 notes %.0f ms, 20,000 notes %.0f ms: %.2fx (target at most 4x) %s\n", s5, s20,
                s20 / s5, verdict(s20 / s5 <= 4));
    std::printf("beyond an empty start (%.0f ms): 5,000 notes %.0f ms, 20,000 notes %.0f ms: %.2fx\n", e, s5 - e,
                s20 - e, (s20 - e) / std::max(1.0, s5 - e));
    std::printf("New after them:    5,000 notes %.0f ms, 20,000 notes %.0f ms: %.2fx (target at most 4x) %s\n", n5, n20,
                n20 / n5, verdict(n20 / n5 <= 4));
    if (failures) std::fprintf(stderr, "bq_startup_bench: %d starts of the program did not come up\n", failures);
    std::system(("rm -rf '" + folder + "'").c_str());
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = BQ_PROGRAM, tool = BQ_TOOL;
    bool ratios = false, notes = false, idle = false;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--ratios")
            ratios = true;
        else if (a == "--notes")
            notes = true;
        else if (a == "--idle")
            idle = true;
        else if (a == "--program" && i + 1 < argc)
            program = argv[++i];
        else if (a == "--tool" && i + 1 < argc)
            tool = argv[++i];
        else
            rest.push_back(a);
    }
    if (notes) return noteFigures(program, rest.empty() ? 3 : std::max(1, std::atoi(rest[0].c_str())));
    if (idle) return idleFigures(program, rest.empty() ? std::string() : rest[0], 10);
    if (rest.empty() || rest.size() > 2) {
        std::fprintf(stderr, "usage: %s [--ratios] [--program PATH] [--tool PATH] FILE.bqn [runs]\n", argv[0]);
        std::fprintf(stderr, "       %s --notes [--program PATH] [runs]\n", argv[0]);
        return 2;
    }
    const int runs = rest.size() > 1 ? std::max(1, std::atoi(rest[1].c_str())) : 5;
    char* absolute = realpath(rest[0].c_str(), nullptr);
    if (!absolute) {
        std::perror(rest[0].c_str());
        return 2;
    }
    const std::string file = absolute;
    std::free(absolute);
    return ratios ? ratioFigures(program, tool, file, runs) : startupFigures(program, file, runs);
}
