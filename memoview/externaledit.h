// Editing a memo's text in an external editor: the memo goes to a temporary
// file, the editor is started on it and the notes are locked (edit
// protection) until the editor's window is gone; then the file is read back
// into the memo. While the editor runs, the hot key makes it save and quit
// with its own shortcuts.
//
// The desktop (starting a program, its windows, keystrokes) is reached only
// through `Desktop`, so that everything here runs against a fake as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tree.h"

namespace bq {
class MainState;
struct TSetting;
}  // namespace bq

namespace bq::extedit {

// A top-level window of another program; 0 is none.
using WindowId = std::uint64_t;

class Desktop {
public:
    virtual ~Desktop() = default;
    // Starts argv[0] with the arguments `argv` (never through a shell) and
    // returns its first top-level window, waiting up to `waitLimitMs` for it
    // to appear; 0 when the program could not be started or showed none in
    // time. `error` tells why it could not be started, when it could not.
    virtual WindowId ExecAndGetWindow(const std::vector<std::string>& argv, int waitLimitMs,
                                      std::string& error) = 0;
    virtual bool windowExists(WindowId window) = 0;
    // Asks for `window` to become the active window; true once it is.
    virtual bool bringToFront(WindowId window) = 0;
    // Whether one of this program's windows is the active window.
    virtual bool programActive() = 0;
    // A synthesised press (`down`) or release of the key with this
    // virtual-key code (settings/shortcut.h).
    virtual void key(std::uint8_t code, bool down) = 0;
    virtual void pause(int ms) = 0;
};

inline constexpr int kWaitLimitMs = 10000;
inline constexpr int kWatchIntervalMs = 100;
inline constexpr int kFrontAttempts = 16;
inline constexpr int kFrontRetryMs = 50;
// A temporary file's name before ".txt", in bytes of the file system's
// UTF-8: far under the 255 bytes a name may have, leaving room for the
// extension and for the name the atomic write gives its own temporary file.
inline constexpr std::size_t kMaxTempNameBytes = 200;

// The first thing wrong with the settings an external edit needs, as the
// message to show (UTF-8), or nullptr when they are usable.
const char* settingsProblem(const TSetting& setting);

// The file name (UTF-8, with ".txt") a memo captioned `caption` (CP932) is
// edited in. Any caption gives a plain name inside the temporary folder:
// path separators, characters file systems refuse and bytes that are no
// CP932 character become '_', leading dots are dropped, device names of
// other systems get a '_', the name is cut to kMaxTempNameBytes at a
// character boundary, and nothing left becomes "_". Equal captions give the
// same name.
std::string tempFileName(std::string_view caption);
// `tempdir` (with or without its closing '/') joined with tempFileName.
std::string tempFilePath(const std::string& tempdir, std::string_view caption);

// Splits the editor's options into arguments the way a POSIX shell splits
// words, without running one and without expanding anything: blanks
// separate; '...' keeps everything literally; "..." keeps everything but a
// backslash before $ ` " \ or a line break; a backslash outside quotes keeps
// the next character. An unclosed quote runs to the end.
std::vector<std::string> splitOptions(std::string_view options);
// The editor's command: its path, the options' arguments, the file.
std::vector<std::string> editorCommand(const std::string& editpath, const std::string& editopt,
                                       const std::string& file);

// Adds `path` to `outlist` unless it is there; true when added.
bool addOnce(std::vector<std::string>& outlist, const std::string& path);

// The key names of a shortcut text in the order they are sent: "Shift",
// "Ctrl", "Alt" for those it contains, then what is left once their "+"
// forms are removed. "Shift+Ctrl+S" gives Shift, Ctrl, S.
std::vector<std::string> shortcutKeyNames(std::string_view text);
// Their virtual-key codes; a name that names no key is left out.
std::vector<std::uint8_t> shortcutKeys(std::string_view text);

enum class Sent { nothing, keys, notInFront, stillActive };
// Brings `window` to the front (up to kFrontAttempts tries kFrontRetryMs
// apart) and, once it is there and this program is no longer active,
// presses the shortcut's keys in order and releases them in the same order.
Sent sendShortcut(Desktop& desktop, WindowId window, std::string_view text);

// One external edit at a time, from its start to the read-back. It follows
// the memo it was started for: the read-back goes to that memo even if
// another note became current meanwhile, and to none if the memo is gone.
class ExternalEdit : private TreeObserver {
public:
    explicit ExternalEdit(MainState& state);
    ~ExternalEdit() override;
    ExternalEdit(const ExternalEdit&) = delete;
    ExternalEdit& operator=(const ExternalEdit&) = delete;

    std::string editout;     // the temporary file of the current or last edit
    WindowId hMainWnd = 0;   // the editor's window, 0 when none was found
    bool windowlive = false;  // the last watch saw the window
    bool memostate = false;  // the memo view was visible when the edit began

    TreeNode* memo() const { return memo_; }

    struct Begun {
        bool ok = false;
        std::string message;  // UTF-8, when !ok
        std::string detail;   // the system's reason, when there is one
        std::vector<std::string> argv;  // the editor's command, when ok
    };
    // Starts an edit of `memo`: checks the settings, sets `editflg` to
    // starting, writes the memo's text to `editout`, records the file in
    // `outlist` and builds the command. On failure `editflg` is back at none
    // and nothing else changed (except the file, if only the settings were
    // fine).
    Begun begin(TreeNode* memo);
    // The editor is started (window 0: it showed none): edit protection on.
    void entered(WindowId window);

    // One watch: true when the editor's window is gone and the edit must end.
    bool editorGone(Desktop& desktop);

    struct Ended {
        bool ended = false;    // an edit was under way
        TreeNode* memo = nullptr;  // the memo that got the text, if it still exists
        bool changed = false;  // its text differs from before
        std::string message;   // UTF-8, when the file could not be read back
        std::string detail;
    };
    // Ends edit protection and reads the file back into the memo. A file
    // that cannot be read leaves the memo as it was and says why.
    Ended end();

    // The hot key while the editor runs: its save keys, then its quit keys.
    // Returns what happened to each.
    std::pair<Sent, Sent> saveAndQuit(Desktop& desktop);

private:
    void nodeAboutToBeRemoved(TreeNode* node) override;
    void aboutToBeCleared(TreeView* tree) override;

    MainState& st_;
    TreeNode* memo_ = nullptr;
};

}  // namespace bq::extedit
