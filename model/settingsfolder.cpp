/*
 * Decides where settings and temporary files live, creates and checks those folders, and seeds a
 * new settings folder from the shipped defaults. Start-up builds a SettingsPlaces from
 * installedDataDir, currentUserName, defaultFallbackBase and defaultTempBases, then calls
 * prepareSettingsFolder. That function tries the program's own "opt/" unless the copy is
 * installed, falls back to the per-user base, picks a private folder for temporary files, and
 * copies the seed files into a folder it has just made. Failures never stop the run; they are
 * collected as messages in SettingsFolders::problems.
 */
#include "model/settingsfolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "model/fileio.h"
#include "model/messages.h"
#include "platform/files.h"
#include "platform/user.h"

namespace bq {

// From the system's user database, never from the environment, which
// anyone can set.
std::string currentUserName() { return platform::userName(); }

// A candidate counts only when it starts with '/'; an empty or relative value falls through to the
// next, and when none is absolute the result is empty.
std::string fallbackBaseFor(const char* xdgConfigHome, const char* home, const std::string& accountHome) {
    if (xdgConfigHome && *xdgConfigHome == '/') return std::string(xdgConfigHome) + "/branchquill/";
    if (home && *home == '/') return std::string(home) + "/.config/branchquill/";
    if (!accountHome.empty() && accountHome.front() == '/') return accountHome + "/.config/branchquill/";
    return {};
}

namespace {

bool absolute(const char* path) { return path && *path == '/'; }

}  // namespace

std::string defaultFallbackBase() {
    return fallbackBaseFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), platform::homeFolder());
}

// The runtime folder is added on its own; after it comes at most one of the cache, $HOME and
// account choices, so the list holds zero to two entries.
std::vector<std::string> tempBasesFor(const char* xdgRuntimeDir, const char* xdgCacheHome, const char* home,
                                      const std::string& account) {
    std::vector<std::string> bases;
    if (absolute(xdgRuntimeDir)) bases.push_back(std::string(xdgRuntimeDir) + "/branchquill/");
    if (absolute(xdgCacheHome))
        bases.push_back(std::string(xdgCacheHome) + "/branchquill/");
    else if (absolute(home))
        bases.push_back(std::string(home) + "/.cache/branchquill/");
    else if (absolute(account.c_str()))
        bases.push_back(account + "/.cache/branchquill/");
    return bases;
}

std::vector<std::string> defaultTempBases() {
    return tempBasesFor(std::getenv("XDG_RUNTIME_DIR"), std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"),
                        platform::homeFolder());
}

namespace {

// Creates the folder and its missing parents with `mode`; 0, or the errno of
// the step that failed.
int makeDirsError(const std::string& dir, unsigned mode = 0777) {
    // For "/a/b/" the loop makes "/a", then "/a/b", then the whole "/a/b/"; EEXIST is accepted at
    // every step.
    if (dir.empty()) return ENOENT;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        const std::string path = dir.substr(0, pos);
        if (path.empty()) continue;
        if (const int err = platform::makeFolder(path, mode); err != 0 && err != EEXIST) return err;
    }
    // A file that is not a folder at the last step is reported as ENOTDIR, since makeFolder's
    // EEXIST was let through.
    return dirExists(dir) ? 0 : ENOTDIR;
}

// "a/b/../c/./" -> "a/c/": the data folder is named in messages and stored
// paths, where the detour through bin/ would only confuse.
std::string lexicallyNormal(const std::string& path) {
    // `path` must not be empty, because front() is read below.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        // ".." removes the part before it. At the start of an absolute path it is dropped, since
        // the root has no parent, while a relative path keeps it: "/opt/bq/bin/../share/x/" gives
        // "/opt/bq/share/x/".
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (path.front() != '/')
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // Each kept part is followed by '/', so a non-empty result always ends with the separator.
    std::string out = path.front() == '/' ? "/" : "";
    for (const std::string& part : parts) out += part + "/";
    return out;
}

// Empty when files can be created in the folder (made when missing);
// otherwise why not, in Japanese with the system's reason.
std::string writableDirProblem(const std::string& dir) {
    if (dir.empty()) return msg::kSettingsFolderNone;
    // Only a missing folder is created; an existing one goes straight to the create-access test.
    if (!dirExists(dir))
        if (const int err = makeDirsError(dir))
            return std::string(msg::kSettingsFolderNotCreated) + ": " + dir + " (" + std::strerror(err) + ")";
    if (const int err = platform::createAccess(dir))
        return std::string(msg::kSettingsFolderNotWritable) + ": " + dir + " (" + std::strerror(err) + ")";
    return {};
}

// A user name becomes one folder name, whatever it holds.
std::string folderNameFor(const std::string& user) {
    std::string s;
    // "a/b" becomes "a_b", and "", "." or ".." become "_", "_." or "_..", so the result is always
    // one new folder level inside "opt/".
    for (char c : user) s += (c == '/' || c == '\\') ? '_' : c;
    if (s.empty() || s == "." || s == "..") s = "_" + s;
    return s;
}

// Copies each seed file with an atomic write; a write failure is recorded but does not stop the
// copying of the other files.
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

std::string privateDirProblem(const std::string& dir) {
    if (dir.empty()) return msg::kTempFolderNone;
    auto problem = [&dir](const char* what, int err) {
        return std::string(what) + ": " + dir + " (" + std::strerror(err) + ")";
    };
    // The folder has to exist before its owner can be checked, and ownership is checked before its
    // permissions are changed.
    if (!dirExists(dir))
        if (const int err = makeDirsError(dir, 0700)) return problem(msg::kTempFolderNotCreated, err);
    // Someone else's folder at the place ours belongs could read every memo
    // handed to the external editor, or swap the files under it.
    if (const int err = platform::ownedByUser(dir)) return problem(msg::kTempFolderNotOwn, err);
    // Only the group and other bits are tested: a folder with mode 0755 has 0055 of them set and
    // is changed to 0700, while one already at 0700 is left alone.
    if ((platform::permissionsOf(dir) & 077) != 0)
        if (const int err = platform::setPermissions(dir, 0700)) return problem(msg::kTempFolderNotPrivate, err);
    if (const int err = platform::createAccess(dir)) return problem(msg::kTempFolderNotCreated, err);
    return {};
}

std::string installedDataDir(const std::string& programDir, std::string_view dataFromProgram) {
    if (programDir.empty() || dataFromProgram.empty()) return {};
    // Defaults beside the program win: a build folder or a copy unpacked as
    // one folder behaves as it always has, wherever it sits.
    if (dirExists(programDir + "opt/default/")) return {};
    std::string data = programDir + std::string(dataFromProgram);
    // Normalising removes the detour through bin/: "/usr/bin/" plus "../share/branchquill" becomes
    // "/usr/share/branchquill/".
    if (data.back() != '/') data += '/';
    data = lexicallyNormal(data);
    return dirExists(data + "opt/default/") ? data : std::string();
}

bool ensureWritableDir(const std::string& dir) { return writableDirProblem(dir).empty(); }

std::string SettingsFolders::readPath(std::string_view name) const {
    // A settings folder that cannot be written was never seeded, so its files may be missing; the
    // shipped defaults are read instead.
    return (writable ? SetFileDir : SetFileDirUp) + std::string(name);
}

std::string SettingsFolders::notice() const {
    if (writable) return {};
    std::string text = msg::kSettingsNotKept;
    // Each problem follows the notice on its own line, separated by CR LF.
    for (const std::string& p : problems) text += "\r\n" + p;
    return text;
}

namespace {

// The first of the per-user folders for temporary files that can be made
// private, or empty with every reason in `problems`.
std::string privateTempDir(const std::vector<std::string>& bases, std::vector<std::string>& problems) {
    std::vector<std::string> why;
    for (const std::string& base : bases) {
        std::string p = privateDirProblem(base);
        if (p.empty()) return base;
        why.push_back(std::move(p));
    }
    // An empty list of candidate bases still yields one reason.
    if (why.empty()) why.push_back(msg::kTempFolderNone);
    // Reasons are added only when every base failed; when a later base succeeds, the earlier
    // failures are discarded.
    problems.insert(problems.end(), why.begin(), why.end());
    return {};
}

}  // namespace

SettingsFolders prepareSettingsFolder(const SettingsPlaces& places) {
    SettingsFolders f;
    f.installed = !places.dataDir.empty();
    f.SetFileDirUp = (f.installed ? places.dataDir : places.programDir) + "opt/default/";
    const std::string user = folderNameFor(places.userName);

    std::string dir;
    bool existed = false;
    std::string problem;
    if (!f.installed) {
        dir = places.programDir + "opt/" + user + "/";
        f.tempDir = places.programDir + "temp/";
        // Existence is recorded before writableDirProblem runs, because that call may create the
        // folder; `created` later depends on this.
        existed = dirExists(dir);
        problem = writableDirProblem(dir);
    }
    // Reached for an installed copy or when the folder beside the program failed; in the second
    // case tempDir is replaced by a private per-user folder.
    if (f.installed || !problem.empty()) {
        f.usedFallback = true;
        const std::string besideProgram = std::move(problem);
        // Without a fallback base, dir stays empty and writableDirProblem reports that there is no
        // settings folder.
        dir = places.fallbackBase.empty() ? std::string() : places.fallbackBase + "opt/" + user + "/";
        existed = dirExists(dir);
        problem = writableDirProblem(dir);
        // The reason for the failure beside the program is kept only when the fallback fails too;
        // a working fallback reports nothing.
        if (!problem.empty()) {
            if (!besideProgram.empty()) f.problems.push_back(besideProgram);
            f.problems.push_back(problem);
        }
        // The temporary folder is chosen even when the settings folder cannot be written.
        f.tempDir = privateTempDir(places.tempBases, f.problems);
    }
    f.SetFileDir = dir;
    // writable reflects the last folder tried, which is the fallback whenever one was used.
    f.writable = problem.empty();
    // Only a folder created in this run is seeded, so settings that already exist are never
    // overwritten.
    if (f.writable && !existed) {
        f.created = true;
        seed(f.SetFileDirUp, dir, f.problems);
    }
    return f;
}

// Editors are tried in the listed order, each across every PATH entry, so an earlier editor
// anywhere on PATH wins over a later editor in an earlier folder.
std::string findDefaultEditor() {
    static const char* const editors[] = {"gnome-text-editor", "gedit",   "kate",  "kwrite", "mousepad", "xed", "pluma",
                                          "featherpad",        "leafpad", "geany", "gvim"};
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string p = path;
    for (const char* e : editors) {
        std::size_t start = 0;
        while (start <= p.size()) {
            std::size_t end = p.find(':', start);
            if (end == std::string::npos) end = p.size();
            std::string dir = p.substr(start, end - start);
            // Empty PATH entries are skipped rather than joined to a bare "/".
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
