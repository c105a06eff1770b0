#include "model/settingsfolder.h"

#include <cerrno>
#include <cstdlib>

#include "model/fileio.h"
#include "platform/files.h"
#include "platform/user.h"

namespace bq {

// From the system's user database, never from the environment, which
// anyone can set.
std::string currentUserName() { return platform::userName(); }

std::string defaultFallbackBase() {
    std::string home = platform::homeFolder();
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
        if (const int err = platform::makeFolder(path); err != 0 && err != EEXIST) return false;
    }
    return dirExists(dir);
}

bool ensureWritableDir(const std::string& dir) {
    if (!dirExists(dir) && !makeDirs(dir)) return false;
    return platform::canCreateIn(dir);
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
                if (platform::isExecutable(full)) return full;
            }
            start = end + 1;
        }
    }
    return {};
}

}  // namespace bq
