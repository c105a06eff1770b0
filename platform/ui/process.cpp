#include "platform/ui/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#ifdef __linux__
#include <sys/syscall.h>
#endif

extern char** environ;

namespace bq::platform {

namespace {

// A started program not yet reaped, and what tells the event loop that it
// ended: a process descriptor where the system has them, else a poll.
struct Child {
    pid_t pid = 0;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
};

std::vector<Child>& children() {
    static std::vector<Child> list;
    return list;
}

constexpr int kReapPollMs = 250;

QTimer* reapTimer() {
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(kReapPollMs);
        QObject::connect(timer, &QTimer::timeout, [] { reapPrograms(); });
    }
    return timer;
}

void forget(Child& c) {
    if (c.notifier) {
        c.notifier->setEnabled(false);
        // It may be the one whose signal is being handled.
        c.notifier->deleteLater();
        c.notifier = nullptr;
    }
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
}

void reapEnded() {
    auto& list = children();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](Child& c) {
                                  int status = 0;
                                  const pid_t r = ::waitpid(c.pid, &status, WNOHANG);
                                  const bool gone = r == c.pid || (r < 0 && errno == ECHILD);
                                  if (gone) forget(c);
                                  return gone;
                              }),
               list.end());
    bool polled = false;
    for (const Child& c : list) polled = polled || !c.notifier;
    if (QTimer* t = reapTimer()) {
        if (polled && !t->isActive()) t->start();
        if (!polled) t->stop();
    }
}

// Reaps the program as soon as it ends, so that none stays a zombie until
// something else asks about it.
void watchChild(Child& c) {
    if (!QCoreApplication::instance()) return;
#if defined(__linux__) && defined(SYS_pidfd_open)
    c.fd = static_cast<int>(::syscall(SYS_pidfd_open, c.pid, 0));
    if (c.fd >= 0) {
        ::fcntl(c.fd, F_SETFD, FD_CLOEXEC);
        c.notifier = new QSocketNotifier(c.fd, QSocketNotifier::Read);
        QObject::connect(c.notifier, &QSocketNotifier::activated, [] { reapPrograms(); });
    }
#endif
}

}  // namespace

ProcessId startProgram(const std::vector<std::string>& argv, std::string& error) {
    reapEnded();
    if (argv.empty() || argv.front().empty()) {
        error = std::strerror(ENOENT);
        return 0;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    // Its own session: a terminal's signals to this program do not reach it.
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attr, flags);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, args.front(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error = std::strerror(rc);
        return 0;
    }
    Child child;
    child.pid = pid;
    watchChild(child);
    children().push_back(child);
    reapEnded();  // starts the poll when the child has no descriptor
    return pid;
}

void reapPrograms() { reapEnded(); }

bool programRunning(ProcessId id) {
    reapEnded();
    const auto& list = children();
    return std::any_of(list.begin(), list.end(), [id](const Child& c) { return c.pid == static_cast<pid_t>(id); });
}

std::vector<ProcessId> descendantsOf(ProcessId id) {
    std::vector<ProcessId> found;
#ifdef __linux__
    // Each thread lists the children it started.
    constexpr std::size_t kMost = 256;
    std::vector<ProcessId> pending{id};
    while (!pending.empty() && found.size() < kMost) {
        const ProcessId p = pending.back();
        pending.pop_back();
        const std::string tasks = "/proc/" + std::to_string(p) + "/task";
        DIR* dir = ::opendir(tasks.c_str());
        if (!dir) continue;
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
            std::ifstream list(tasks + "/" + e->d_name + "/children");
            for (ProcessId child; list >> child && found.size() < kMost;) {
                if (std::find(found.begin(), found.end(), child) != found.end()) continue;
                found.push_back(child);
                pending.push_back(child);
            }
        }
        ::closedir(dir);
    }
#else
    (void)id;
#endif
    return found;
}

}  // namespace bq::platform
