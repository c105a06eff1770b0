// Big clipboard texts offered by another program (xclip), as a user's
// desktop offers them; each figure beside a reference of the same run:
//  - the Memo Pad's clipboard category following a change of the
//    clipboard to 512 KB and to 50 MB of text, against following a change
//    to 1 KB: the time until it shows the new text, the processor time the
//    window's thread spent meanwhile (budget 100 ms per MB of the text) and
//    its longest stall;
//  - pasting 50 MB into a memo: time, and the memory it took and kept
//    against the text's size;
//  - the program started (a copy in a fresh folder) while 50 MB are on the
//    clipboard, against the same start with 1 KB there: the time until it
//    is idle, and its peak memory once it has followed the clipboard
//    (budget: within 100 MB of the other).
//
// Run under an X server, with xclip installed:
//   xvfb-run -a build/bq_clipboard_bench
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/form1.h"
#include "app/forms.h"
#include "bench/benchwindow.h"
#include "model/document.h"
#include "model/mainstate.h"

#ifndef BQ_PROGRAM
#error "BQ_PROGRAM names the program to start"
#endif

using namespace bq;

namespace {

constexpr qint64 kMB = 1024 * 1024;

double threadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A field of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"); 0 when unknown.
long statusKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

// Processor time of a process so far, in clock ticks.
long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

// A text file of about `bytes` bytes of mixed lines, starting with a line
// of its own that tells it from the others.
QString textFile(const QTemporaryDir& dir, qint64 bytes, const QString& marker) {
    const QString path = dir.filePath(marker + ".txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    QByteArray text = marker.toUtf8() + "\n";
    const QByteArray line = QString::fromUtf8("クリップボードの本文 clipboard text 0123456789abcdef\n").toUtf8();
    while (text.size() + line.size() <= bytes) text += line;
    text += QByteArray(bytes - text.size(), 'x');
    f.write(text);
    return path;
}

// Puts the file on the clipboard from another process (xclip keeps
// serving it after this returns).
bool offer(const QString& path) {
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    return !xclip.isEmpty() && QProcess::execute(xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                         QStringLiteral("-i"), path}) == 0;
}

struct Window {
    QTemporaryDir dir;
    MainState state;
    ui::TForm1* form = nullptr;

    Window() {
        bench::createForms(state, dir);
        form = ui::forms().Form1;
        form->resize(400, 600);
        form->show();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    ~Window() {
        state.document.edittree = false;
        ui::destroyForms();
    }
    bool mirrored(const QString& marker) {
        TreeNode* category = state.document.memoPad.root(1);
        if (!category || !category->data()) return false;
        const std::string m = marker.toStdString();
        for (std::size_t i = 0; i < category->data()->FText.size() && i < 2; ++i)
            if (category->data()->FText[i] == m) return true;
        return false;
    }
};

struct Follow {
    double ms = 0, cpu = 0, stall = 0;
    bool ok = false;
};

// From handing the text to xclip until the category shows it.
Follow follow(Window& w, const QString& path, const QString& marker) {
    Follow f;
    QElapsedTimer clock, beat;
    double longest = 0;
    QTimer heart;
    heart.setInterval(5);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.nsecsElapsed() / 1e6);
        beat.restart();
    });
    clock.start();
    const double c0 = threadMs();
    if (!offer(path)) return f;
    beat.start();
    heart.start();
    while (!w.mirrored(marker) && clock.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    heart.stop();
    f.cpu = threadMs() - c0;
    f.ms = clock.nsecsElapsed() / 1e6;
    f.stall = std::max(longest, beat.nsecsElapsed() / 1e6);
    f.ok = w.mirrored(marker);
    return f;
}

int mirrorFigures() {
    Window w;
    const QTemporaryDir& dir = w.dir;
    const Follow small = follow(w, textFile(dir, 1024, "bench-1k"), "bench-1k");
    std::printf(
        "clipboard category follows 1 KB:   %8.0f ms, %7.1f ms cpu on the window's thread, longest stall %6.1f ms "
        "(reference)\n",
        small.ms, small.cpu, small.stall);
    for (const qint64 size : {512 * 1024LL, 50 * kMB}) {
        const QString marker = QStringLiteral("bench-%1").arg(size);
        const Follow f = follow(w, textFile(dir, size, marker), marker);
        const double mb = static_cast<double>(size) / kMB;
        std::printf(
            "clipboard category follows %5.1f MB: %8.0f ms, %7.1f ms cpu on the window's thread, longest stall %6.1f "
            "ms\n",
            mb, f.ms, f.cpu, f.stall);
        std::printf("  ratio to 1 KB: %.2f (time) %.2f (cpu); cpu %.1f ms per MB, budget 100: %s\n",
                    small.ms > 0 ? f.ms / small.ms : 0, small.cpu > 0 ? f.cpu / small.cpu : 0, f.cpu / mb,
                    f.ok && f.cpu / mb <= 100 ? "within" : "OVER");
    }
    return 0;
}

// In a process of its own, so that its memory is its own.
int pasteFigures() {
    Window w;
    const qint64 size = 50 * kMB;
    const QString path = textFile(w.dir, size, QStringLiteral("paste"));
    TreeView& tree = w.state.document.note(0).tree;
    TreeNode* memo = newMemo(tree.Add(nullptr, "memo"));
    memo->data()->FText = std::vector<std::string>{"first"};
    tree.Select(memo);
    if (!offer(path)) return 1;
    QElapsedTimer clock;
    clock.start();
    while (!w.mirrored(QStringLiteral("paste")) && clock.elapsed() < 120000) QApplication::processEvents();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const long before = statusKiB(getpid(), "VmRSS");
    const long peakBefore = statusKiB(getpid(), "VmHWM");
    const double c0 = threadMs();
    clock.restart();
    w.form->runHandler(CommandId::p_pasteClick);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6, cpu = threadMs() - c0;
    const long after = statusKiB(getpid(), "VmRSS");
    const long peak = statusKiB(getpid(), "VmHWM");
    const double text = static_cast<double>(size) / 1024;
    std::printf(
        "paste 50 MB into a memo: %.0f ms, %.0f ms cpu; memory kept %+.0f MiB (%.1fx the text), "
        "peak %+.0f MiB (%.1fx the text); the memo has %zu lines\n",
        ms, cpu, (after - before) / 1024.0, (after - before) / text, (peak - std::max(before, peakBefore)) / 1024.0,
        (peak - std::max(before, peakBefore)) / text, memo->data()->FText.size());
    return 0;
}

// ------------------------------------------------------------- the program

struct Start {
    double idleMs = 0;
    long peakKiB = 0;
    bool ok = false;
};

// A copy of the program in a fresh folder beside the shipped settings.
std::string privateProgram(const QTemporaryDir& dir) {
    const std::string program = BQ_PROGRAM;
    const std::string from = program.substr(0, program.rfind('/')) + "/opt/default";
    const std::string to = dir.path().toStdString() + "/opt/default";
    QProcess::execute("mkdir", {"-p", QString::fromStdString(to)});
    QProcess::execute("sh", {"-c", QString::fromStdString("cp " + from + "/* " + to + "/")});
    const std::string copy = dir.path().toStdString() + "/bquill";
    QFile::copy(QString::fromStdString(program), QString::fromStdString(copy));
    chmod(copy.c_str(), 0755);
    return copy;
}

// Time until the program says it is idle (it ends there), then a second
// start that runs until its processor time has stood still for a second:
// its peak memory then includes following the clipboard.
Start startProgram(const std::string& program) {
    Start s;
    int out[2];
    if (pipe(out) != 0) return s;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("BQ_REPORT_IDLE", "1", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string said;
    char buf[64];
    ssize_t n;
    while (said.find("idle\n") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0) said.append(buf, n);
    s.idleMs = clock.nsecsElapsed() / 1e6;
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    long last = -1;
    QElapsedTimer still;
    still.start();
    clock.restart();
    while (clock.elapsed() < 120000) {
        usleep(100 * 1000);
        const long now = cpuTicks(pid);
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() >= 1000 && clock.elapsed() >= 2000) {
            break;
        }
    }
    s.peakKiB = statusKiB(pid, "VmHWM");
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    s.ok = said.find("idle\n") != std::string::npos && s.peakKiB > 0;
    return s;
}

int programFigures(int runs) {
    QTemporaryDir dir;
    const std::string program = privateProgram(dir);
    auto startsWith = [&](qint64 size) {
        const QString path = textFile(dir, size, QStringLiteral("start-%1").arg(size));
        if (!offer(path)) return Start{};
        std::vector<double> idle;
        long peak = 0;
        Start s;
        for (int i = 0; i < runs; ++i) {
            s = startProgram(program);
            idle.push_back(s.idleMs);
            peak = std::max(peak, s.peakKiB);
        }
        std::sort(idle.begin(), idle.end());
        s.idleMs = idle[idle.size() / 2];
        s.peakKiB = peak;
        return s;
    };
    const Start small = startsWith(1024);
    const Start big = startsWith(50 * kMB);
    std::printf("start with 1 KB on the clipboard:  %6.0f ms to idle, peak RSS %6.1f MiB (reference)\n", small.idleMs,
                small.peakKiB / 1024.0);
    std::printf("start with 50 MB on the clipboard: %6.0f ms to idle, peak RSS %6.1f MiB\n", big.idleMs,
                big.peakKiB / 1024.0);
    const double more = (big.peakKiB - small.peakKiB) / 1024.0;
    std::printf("  ratio of the times %.2f; peak RSS %+.1f MiB, budget 100 MiB: %s\n",
                small.idleMs > 0 ? big.idleMs / small.idleMs : 0, more, big.ok && more <= 100 ? "within" : "OVER");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        std::fprintf(stderr, "bq_clipboard_bench needs an X server (xvfb-run -a) and xclip\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    const std::string mode = argc > 1 ? argv[1] : "";
    QApplication app(argc, argv);
    if (mode == "--paste") return pasteFigures();
    mirrorFigures();
    // The paste in a process of its own, whose memory is its own.
    QProcess self;
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--paste")});
    self.waitForFinished(300000);
    return programFigures(3);
}
