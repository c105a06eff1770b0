#include "model/settingsfolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "model/fileio.h"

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

std::string defaultFallbackBase() {
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    std::string home;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        home = result->pw_dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/branchquill/";
    if (home.empty()) home = "/tmp";
    return home + "/.config/branchquill/";
}

bool makeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string path;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        path = dir.substr(0, pos);
        if (path.empty()) continue;
        if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return dirExists(dir);
}

bool ensureWritableDir(const std::string& dir) {
    if (!dirExists(dir) && !makeDirs(dir)) return false;
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

namespace {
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

SettingsFolders prepareSettingsFolder(const std::string& programDir, const std::string& userName,
                                      const std::string& fallbackBase) {
    SettingsFolders f;
    f.SetFileDirUp = programDir + "opt/default/";
    const std::string user = folderNameFor(userName);
    std::string dir = programDir + "opt/" + user + "/";
    f.tempDir = programDir + "temp/";

    const bool existed = dirExists(dir);
    if (!ensureWritableDir(dir)) {
        f.usedFallback = true;
        dir = fallbackBase + "opt/" + user + "/";
        f.tempDir = fallbackBase + "temp/";
        const bool fallbackExisted = dirExists(dir);
        if (!ensureWritableDir(dir)) f.problems.push_back("cannot create the settings folder " + dir);
        f.SetFileDir = dir;
        if (!fallbackExisted && dirExists(dir)) {
            f.created = true;
            seed(f.SetFileDirUp, dir, f.problems);
        }
        return f;
    }
    f.SetFileDir = dir;
    if (!existed) {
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
