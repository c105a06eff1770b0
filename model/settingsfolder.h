// Where the settings live and how a new user's folder is seeded.
//
// The settings folder is the program's folder + "opt/" + the user name; the
// seed copies come from the program's "opt/default/". An installed copy
// usually cannot write beside itself, so when the program's folder is not
// writable the same layout is used under a per-user base folder instead
// (~/.config/branchquill/ on Linux): a program that cannot keep its settings
// would silently forget every change.
#pragma once

#include <string>
#include <vector>

namespace bq {

struct SettingsFolders {
    std::string SetFileDir;    // with a trailing separator
    std::string SetFileDirUp;  // the default (seed) folder, with a trailing separator
    std::string tempDir;       // default folder for temporary files
    bool usedFallback = false; // the per-user base folder was used
    bool created = false;      // the settings folder was created (and seeded) now
    std::vector<std::string> problems;  // what could not be done, for the status bar
};

// The login name of the current user from the system's user database.
std::string currentUserName();

// The per-user base folder for an installed copy, with a trailing separator.
std::string defaultFallbackBase();

// Finds or creates the settings folder. `programDir` ends with a separator.
SettingsFolders prepareSettingsFolder(const std::string& programDir, const std::string& userName,
                                      const std::string& fallbackBase);

// True when a file can be created in the folder (it is created if missing).
bool ensureWritableDir(const std::string& dir);

// Creates a folder and its missing parents.
bool makeDirs(const std::string& dir);

// The first common text editor found on PATH, or empty.
std::string findDefaultEditor();

}  // namespace bq
