// What the search benchmarks share: the planted word, `grep -F -c` over the
// same bytes as the reference, and the timing (benchtime.h).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/benchtime.h"
#include "model/document.h"

namespace bq::bench {

// Puts `word` at the start of the third line of every hundredth memo (by
// absolute index in its note); returns how many memos hold it.
inline int plantWord(Document& doc, const std::string& word) {
    int planted = 0;
    for (int page = 0; page < doc.noteCount(); ++page)
        for (TreeNode* n = doc.note(page).tree.GetFirstNode(); n; n = n->getNext())
            if (n->absoluteIndex() % 100 == 0) {
                std::vector<std::string> lines(n->data()->FText.begin(), n->data()->FText.end());
                lines[2] = word + lines[2];
                n->data()->FText.clear();
                for (const std::string& l : lines) n->data()->FText.push_back(l);
                ++planted;
            }
    return planted;
}

// grep -F -c WORD FILE in the C locale (bytes, as the engine compares),
// its output thrown away; false when it could not be run. Spawned rather
// than forked: a fork would make every page of this large process
// copy-on-write and bill the search for the faults.
inline bool runGrep(const std::string& word, const std::string& path, double& cpuSeconds) {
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

}  // namespace bq::bench
