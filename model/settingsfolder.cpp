#include "model/settingsfolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <sys/stat.h>

#include "model/fileio.h"
#include "model/messages.h"

namespace bq {

std::string currentUserName() {
    // getpwuid_r with a generous buffer; the name is never taken from the
    // environment, which anyone can set.
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name)
        return result->pw_name;
    return "user" + std::to_string(static_cast<long>(getuid()));
}

std::string fallbackBaseFor(const char* xdgConfigHome, const char* home, const std::string& accountHome) {
    if (xdgConfigHome && *xdgConfigHome == '/') return std::string(xdgConfigHome) + "/branchquill/";
    if (home && *home == '/') return std::string(home) + "/.config/branchquill/";
    if (!accountHome.empty() && accountHome.front() == '/') return accountHome + "/.config/branchquill/";
    return {};
}

std::string defaultFallbackBase() {
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    std::string accountHome;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        accountHome = result->pw_dir;
    return fallbackBaseFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), accountHome);
}

namespace {

// Creates the folder and its missing parents; 0, or the errno of the step
// that failed.
int makeDirsError(const std::string& dir) {
    if (dir.empty()) return ENOENT;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        const std::string path = dir.substr(0, pos);
        if (path.empty()) continue;
        if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    }
    return dirExists(dir) ? 0 : ENOTDIR;
}

// Empty when files can be created in the folder (made when missing);
// otherwise why not, in Japanese with the system's reason.
std::string writableDirProblem(const std::string& dir) {
    if (dir.empty()) return msg::kSettingsFolderNone;
    if (!dirExists(dir))
        if (const int err = makeDirsError(dir))
            return std::string(msg::kSettingsFolderNotCreated) + ": " + dir + " (" + std::strerror(err) + ")";
    if (access(dir.c_str(), W_OK | X_OK) != 0)
        return std::string(msg::kSettingsFolderNotWritable) + ": " + dir + " (" + std::strerror(errno) + ")";
    return {};
}

// A user name becomes one folder name, whatever it holds.
std::string folderNameFor(const std::string& user) {
    std::string s;
    for (char c : user) s += (c == '/' || c == '\\') ? '_' : c;
    if (s.empty() || s == "." || s == "..") s = "_" + s;
    return s;
}

void seed(const std::string& from, const std::string& to, std::vector<std::string>& problems) {
    for (const char* name : {"key.ini", "icon.ini", "outline.dat"}) {
        FileReadResult r = readWholeFile(from + name);
        if (!r.ok) continue;  // a missing seed is simply left out
        FileWriteResult w = writeFileAtomic(to + name, r.bytes);
        if (!w.ok) problems.push_back(w.error);
    }
}

}  // namespace

bool makeDirs(const std::string& dir) { return makeDirsError(dir) == 0; }

bool ensureWritableDir(const std::string& dir) { return writableDirProblem(dir).empty(); }

std::string SettingsFolders::readPath(std::string_view name) const {
    return (writable ? SetFileDir : SetFileDirUp) + std::string(name);
}

std::string SettingsFolders::notice() const {
    if (writable) return {};
    std::string text = msg::kSettingsNotKept;
    for (const std::string& p : problems) text += "\r\n" + p;
    return text;
}

SettingsFolders prepareSettingsFolder(const std::string& programDir, const std::string& userName,
                                      const std::string& fallbackBase) {
    SettingsFolders f;
    f.SetFileDirUp = programDir + "opt/default/";
    const std::string user = folderNameFor(userName);
    std::string dir = programDir + "opt/" + user + "/";
    f.tempDir = programDir + "temp/";

    bool existed = dirExists(dir);
    std::string problem = writableDirProblem(dir);
    if (!problem.empty()) {
        f.usedFallback = true;
        const std::string firstProblem = std::move(problem);
        dir = fallbackBase.empty() ? std::string() : fallbackBase + "opt/" + user + "/";
        f.tempDir = fallbackBase.empty() ? std::string() : fallbackBase + "temp/";
        existed = dirExists(dir);
        problem = writableDirProblem(dir);
        if (!problem.empty()) {
            f.problems.push_back(firstProblem);
            f.problems.push_back(problem);
        }
    }
    f.SetFileDir = dir;
    f.writable = problem.empty();
    if (f.writable && !existed) {
        f.created = true;
        seed(f.SetFileDirUp, dir, f.problems);
    }
    return f;
}

std::string findDefaultEditor() {
    static const char* const editors[] = {"gnome-text-editor", "gedit", "kate",  "kwrite", "mousepad",
                                          "xed",               "pluma", "featherpad", "leafpad", "geany",
                                          "gvim"};
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string p = path;
    for (const char* e : editors) {
        std::size_t start = 0;
        while (start <= p.size()) {
            std::size_t end = p.find(':', start);
            if (end == std::string::npos) end = p.size();
            std::string dir = p.substr(start, end - start);
            if (!dir.empty()) {
                std::string full = dir + "/" + e;
                if (access(full.c_str(), X_OK) == 0 && fileExists(full)) return full;
            }
            start = end + 1;
        }
    }
    return {};
}

}  // namespace bq
