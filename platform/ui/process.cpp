#include "platform/ui/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bq::platform {

namespace {

// Started programs not yet reaped.
std::vector<pid_t>& children() {
    static std::vector<pid_t> list;
    return list;
}

void reapEnded() {
    auto& list = children();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](pid_t p) {
                                  int status = 0;
                                  const pid_t r = ::waitpid(p, &status, WNOHANG);
                                  return r == p || (r < 0 && errno == ECHILD);
                              }),
               list.end());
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
    children().push_back(pid);
    return pid;
}

void reapPrograms() { reapEnded(); }

bool programRunning(ProcessId id) {
    reapEnded();
    const auto& list = children();
    return std::find(list.begin(), list.end(), static_cast<pid_t>(id)) != list.end();
}

}  // namespace bq::platform
