// Where the settings live and how a new user's folder is seeded.
//
// The settings folder is the program's folder + "opt/" + the user name; the
// seed copies come from the program's "opt/default/". An installed copy
// usually cannot write beside itself, so when the program's folder is not
// writable the same layout is used under a per-user base folder instead
// ($XDG_CONFIG_HOME/branchquill/, else $HOME/.config/branchquill/): a
// program that cannot keep its settings would silently forget every change.
// When neither can be written, the program still runs, on the shipped
// settings and key bindings, and says once that changes will not be kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bq {

struct SettingsFolders {
    std::string SetFileDir;    // where settings are kept, with a trailing separator
    std::string SetFileDirUp;  // the default (seed) folder, with a trailing separator
    std::string tempDir;       // default folder for temporary files
    bool usedFallback = false; // the per-user base folder was used
    bool created = false;      // the settings folder was created (and seeded) now
    // SetFileDir exists and files can be created in it. When false, nothing
    // the program writes into it will be kept.
    bool writable = false;
    // What could not be done (Japanese, the system's reason after it).
    std::vector<std::string> problems;

    // Where to read the settings file `name` from: the settings folder, or
    // the shipped defaults when the settings folder cannot be written (and
    // so was never seeded).
    std::string readPath(std::string_view name) const;
    // For the user, once, when !writable (UTF-8); empty otherwise.
    std::string notice() const;
};

// The login name of the current user from the system's user database.
std::string currentUserName();

// The per-user base folder for an installed copy, with a trailing separator:
// $XDG_CONFIG_HOME/branchquill/, else $HOME/.config/branchquill/, else the
// same under the home folder of the system's user database; empty when
// there is none. Relative variables are ignored, as the convention says.
std::string defaultFallbackBase();
std::string fallbackBaseFor(const char* xdgConfigHome, const char* home, const std::string& accountHome);

// Finds or creates the settings folder. `programDir` ends with a separator;
// an empty `fallbackBase` means there is no fallback.
SettingsFolders prepareSettingsFolder(const std::string& programDir, const std::string& userName,
                                      const std::string& fallbackBase);

// True when a file can be created in the folder (it is created if missing).
bool ensureWritableDir(const std::string& dir);

// Creates a folder and its missing parents.
bool makeDirs(const std::string& dir);

// The first common text editor found on PATH, or empty.
std::string findDefaultEditor();

}  // namespace bq
