// Where the settings live and how a new user's folder is seeded.
//
// A copy run from its own folder (the build folder, or a folder unpacked as
// a whole) keeps its settings in the program's folder + "opt/" + the user
// name, seeded from the program's "opt/default/", and its temporary files in
// the program's "temp/".
//
// An installed copy is one whose folder has no "opt/default/" but whose
// data folder (share/branchquill/ beside bin/) has: it never writes beside
// itself, even where it could (root), and keeps the same layout under the
// per-user base folder instead ($XDG_CONFIG_HOME/branchquill/, else
// $HOME/.config/branchquill/). A copy of the first kind whose folder cannot
// be written does the same, since a program that cannot keep its settings
// would silently forget every change. Whenever the settings are the user's,
// so are the temporary files: in $XDG_RUNTIME_DIR/branchquill/, else
// $XDG_CACHE_HOME/branchquill/ (~/.cache/branchquill/), a folder only the
// user can enter, since they hold memo text.
//
// When nowhere can be written, the program still runs, on the shipped
// settings and key bindings, and says once that changes will not be kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bq {

struct SettingsFolders {
    std::string SetFileDir;     // where settings are kept, with a trailing separator
    std::string SetFileDirUp;   // the default (seed) folder, with a trailing separator
    std::string tempDir;        // default folder for temporary files; empty when there is none
    bool installed = false;     // an installed copy: the shipped defaults are in its data folder
    bool usedFallback = false;  // the per-user base folder was used
    bool created = false;       // the settings folder was created (and seeded) now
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

// The per-user folders for temporary files, best first, each with a
// trailing separator: $XDG_RUNTIME_DIR/branchquill/, then
// $XDG_CACHE_HOME/branchquill/, else the same under $HOME/.cache/ or the
// account's home. Relative variables are ignored.
std::vector<std::string> defaultTempBases();
std::vector<std::string> tempBasesFor(const char* xdgRuntimeDir, const char* xdgCacheHome, const char* home,
                                      const std::string& accountHome);

// The data folder of an installed copy, with a trailing separator: the
// folder `dataFromProgram` leads to from `programDir` when it holds
// "opt/default/" and the program's own folder does not. Empty for a copy
// run from its own folder.
std::string installedDataDir(const std::string& programDir, std::string_view dataFromProgram);

// What the program knows about its surroundings at start.
struct SettingsPlaces {
    std::string programDir;  // the program's folder, ending with a separator
    std::string dataDir;     // an installed copy's data folder (installedDataDir), or empty
    std::string userName;
    std::string fallbackBase;            // the per-user base folder; empty: there is none
    std::vector<std::string> tempBases;  // per-user folders for temporary files, best first
};

// Finds or creates the settings folder, and the per-user folder for
// temporary files when the settings are kept per user.
SettingsFolders prepareSettingsFolder(const SettingsPlaces& places);

// True when a file can be created in the folder (it is created if missing).
bool ensureWritableDir(const std::string& dir);

// Creates a folder and its missing parents.
bool makeDirs(const std::string& dir);

// Makes sure the folder exists, belongs to this user and no one else can
// enter it: a missing one is created with mode 0700 (missing parents too),
// an existing one of the user's loses the access of others. Empty on
// success, otherwise why not (Japanese, the folder and the system's reason).
std::string privateDirProblem(const std::string& dir);

// The first common text editor found on PATH, or empty.
std::string findDefaultEditor();

}  // namespace bq
