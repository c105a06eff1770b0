// A document of 1,000,000 memos (BQ_BENCH_MEMOS=N changes the size) in the
// real window on Qt's offscreen platform, each figure beside a floor
// measured in the same run (the machine is shared and noisy; medians):
//  - reading and parsing the note file against `cat` of it (target at
//    most 4x), and this process's peak memory against the file's size;
//  - the first search after the file was opened through the File menu's
//    own path, and the later ones, from the Enter key in the Search Pad to
//    the end of the search, against `grep -F -c` of the same word (the
//    first at most 1.2x a later one);
//  - the Save command given as the user gives it: the longest the event
//    loop was kept from running (target under 100 ms), and the time until
//    the file was replaced against `cp` of it followed by `sync` (at most
//    2x).
// Run: QT_QPA_PLATFORM=offscreen build/bq_million_bench [runs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/forms.h"
#include "bench/benchdoc.h"
#include "bench/benchwindow.h"
#include "bench/searchbench.h"
#include "files/notefile.h"
#include "files/ui/filecommands.h"
#include "memoview/ui/searchpad.h"
#include "model/mainstate.h"
#include "window/commandtable.h"
#include "window/ui/qtext.h"

using namespace bq;
using bench::Clock;
using bench::median;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Runs a program to its end, its output to /dev/null. Spawned rather than
// forked: a fork would make every page of this large process copy-on-write.
// `out` takes its output: grep stops at the first hit when it writes to
// /dev/null, which would make it no floor at all.
bool spawn(std::vector<std::string> argv, const std::string& out = "/dev/null") {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const int started = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char* verdict(bool met) { return met ? "ok" : "OVER TARGET"; }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int memos = std::getenv("BQ_BENCH_MEMOS") ? std::atoi(std::getenv("BQ_BENCH_MEMOS")) : 1000000;
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/big.bqn";
    const std::string copied = dir.path().toStdString() + "/copy.bqn";
    const std::string word = sj("檸檬");  // in none of the generated text
    bool ok = true;

    int planted = 0;
    {
        Document doc;
        bench::buildDocument(doc, memos);
        planted = bench::plantWord(doc, word);
        if (!WriteNoteFile(doc, path).ok) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const double fileMB = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf("%d memos, %.1f MB note file, median of %d runs\n", memos, fileMB, runs);

    // Reading: the core's reader into a document of its own, against cat.
    std::vector<double> catMs, readMs;
    for (int i = 0; i < runs + 1; ++i) {
        const auto c = Clock::now();
        ok = spawn({"cat", path}) && ok;
        const double cat = msSince(c);
        const auto r = Clock::now();
        {
            Document doc;
            int tabcount = 0;
            ReadOnceResult file = readFileOnce(path);
            ok = file.ok && LoadTreeviewFromBuffer(doc, tabcount, nullptr, file.buffer, false, {}).ok() && ok;
        }
        const double read = msSince(r);
        if (i == 0) continue;  // the page cache
        catMs.push_back(cat);
        readMs.push_back(read);
    }
    const double cat = median(catMs), read = median(readMs);
    std::printf("read + parse:        cat %.0f ms, reader %.0f ms: %.2fx (target at most 4x) %s\n", cat, read,
                read / cat, verdict(read / cat <= 4));

    // The window opens the file as the File menu does.
    MainState st;
    bench::createForms(st, dir);
    ui::TForm1* form = ui::forms().Form1;
    form->resize(600, 700);
    form->show();
    QApplication::processEvents();
    auto* files = form->findChild<ui::FileCommands*>();
    const auto o = Clock::now();
    ok = files->openNoteFile(QString::fromStdString(path)) && ok;
    QApplication::processEvents();
    std::printf("opened in the window in %.0f ms\n", msSince(o));
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS so far:     %.0f MB, %.2fx the file's size\n", usage.ru_maxrss / 1024.0,
                usage.ru_maxrss * 1024.0 / 1e6 / fileMB);

    // Searching: Enter in the pad's keyword box to the end of the search.
    if (!st.Setting.vsearch) form->runHandler(CommandId::vsearchClick);
    auto* pad = form->findChild<ui::SearchPad*>("SearchPad");
    pad->modifiersNow = [] { return Qt::KeyboardModifiers(); };
    auto search = [&](const std::string& keyword) {
        pad->Edit1->setText(ui::fromSj(keyword));
        const auto t = Clock::now();
        QEventLoop loop;
        QObject::connect(pad, &ui::SearchPad::searchEnded, &loop, &QEventLoop::quit);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(pad->Edit1, &enter);
        if (pad->searching()) loop.exec();
        const double ms = msSince(t);
        if (keyword == word) ok = ok && pad->lastSearch.Num == planted;
        return ms;
    };
    const double first = search(word);
    std::vector<double> later, grepMs;
    for (int i = 0; i < runs; ++i) {
        // Another word between, so that each search is a whole one: the
        // same keyword again would go over the last one's hits only.
        search(sj("蜜柑"));
        later.push_back(search(word));
        const auto g = Clock::now();
        ok = spawn({"env", "LC_ALL=C", "grep", "-F", "-c", "--", word, path}, dir.path().toStdString() + "/grep.out") &&
             ok;
        grepMs.push_back(msSince(g));
    }
    const double l = median(later), g = median(grepMs);
    std::printf(
        "search:              grep -F -c %.0f ms, first %.0f ms (%.2fx grep), later %.0f ms (%.2fx grep); "
        "first/later %.2fx (target at most 1.2x) %s\n",
        g, first, first / g, l, l / g, first / l, verdict(first / l <= 1.2));

    // Saving: the Save item, as Ctrl+S gives it.
    st.Setting.lastfile = path;
    st.Setting.lasttype = TFileTypes::fBqn;
    QAction* save = form->action(ItemId::Save);
    // The stall: the longest gap between two turns of a timer that asks to
    // run every millisecond, the command's own call included.
    QTimer ticker;
    ticker.setInterval(1);
    Clock::time_point last;
    double longest = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    std::vector<double> stalls, saveMs, copyMs;
    for (int i = 0; i < runs + 1; ++i) {
        std::remove(copied.c_str());
        const auto c = Clock::now();
        ok = spawn({"cp", path, copied}) && spawn({"sync"}) && ok;
        const double copy = msSince(c);

        st.document.edittree = true;
        QApplication::processEvents();
        ticker.start();
        longest = 0;
        last = Clock::now();
        const auto t0 = Clock::now();
        save->trigger();
        while (files->writing()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double saved = msSince(t0);
        longest = std::max(longest, msSince(last));
        ticker.stop();
        ok = ok && !st.document.edittree;
        if (i == 0) continue;  // the first touch of the memory
        stalls.push_back(longest);
        saveMs.push_back(saved);
        copyMs.push_back(copy);
    }
    const double s = median(stalls), w = median(saveMs), c = median(copyMs);
    std::printf("save, longest stall: %.0f ms (target under 100 ms) %s\n", s, verdict(s < 100));
    std::printf("save, file replaced: cp + sync %.0f ms, save %.0f ms: %.2fx (target at most 2x) %s\n", c, w, w / c,
                verdict(w / c <= 2));
    if (!ok) std::fprintf(stderr, "a step failed (a read, a search's hits, a save or a reference program)\n");
    st.document.edittree = false;
    ui::destroyForms();
    return ok ? 0 : 1;
}
