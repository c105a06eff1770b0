// Editing a memo's text in an external editor: the memo goes to a temporary
// file, the editor is started on it and the notes are locked (edit
// protection) until the editor is done with the file; then the file is
// read back into the memo. While the editor runs, the hot key makes it save
// and quit with its own shortcuts.
//
// The desktop (starting a program, its windows, keystrokes) is reached only
// through `Desktop`, so that everything here runs against a fake as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/fileio.h"
#include "model/memolines.h"
#include "model/setting.h"
#include "model/textcodec.h"
#include "model/tree.h"

namespace bq {
class MainState;
}  // namespace bq

namespace bq::extedit {

// A top-level window of another program; 0 is none.
using WindowId = std::uint64_t;
// A process the desktop started; 0 is none.
using ProcessId = std::int64_t;

class Desktop {
public:
    virtual ~Desktop() = default;
    // Starts argv[0] with the arguments `argv` (never through a shell);
    // 0, with the system's reason in `error`, when it cannot be started.
    virtual ProcessId start(const std::vector<std::string>& argv, std::string& error) = 0;
    // Whether the process still runs. One that has ended is reaped.
    virtual bool running(ProcessId process) = 0;
    // Whether other programs' windows can be seen at all; without, an
    // edit follows the editor's process alone.
    virtual bool seesWindows() = 0;
    // The shown top-level windows of the process and of the processes it
    // started, the topmost first.
    virtual std::vector<WindowId> windowsOf(ProcessId process) = 0;
    // The shown top-level windows whose title holds `name` (UTF-8),
    // whichever program they belong to, the topmost first.
    virtual std::vector<WindowId> windowsNaming(std::string_view name) = 0;
    virtual bool windowExists(WindowId window) = 0;
    // Asks for `window` to become the active window; true once it is.
    virtual bool bringToFront(WindowId window) = 0;
    // Whether one of this program's windows is the active window.
    virtual bool programActive() = 0;
    // A synthesised press (`down`) or release of the key with this
    // virtual-key code (settings/shortcut.h).
    virtual void key(std::uint8_t code, bool down) = 0;
    virtual void pause(int ms) = 0;
    // Milliseconds of a steady clock.
    virtual std::int64_t clockMs() = 0;
};

// How long after its start an editor that ended without a window of its
// own may take to show the file in a window of another program (a copy of
// itself already running, or a child that outlived it).
inline constexpr int kWaitLimitMs = 10000;
inline constexpr int kWatchIntervalMs = 100;
inline constexpr int kFrontAttempts = 16;
inline constexpr int kFrontRetryMs = 50;
// A temporary file's name before ".txt", in bytes of the file system's
// UTF-8: far under the 255 bytes a name may have, leaving room for the
// extension and for the name the atomic write gives its own temporary file.
inline constexpr std::size_t kMaxTempNameBytes = 200;

struct Problem {
    const char* message = nullptr;  // UTF-8; nullptr: none
    std::string detail;             // the path and the system's reason, when there is one
    explicit operator bool() const { return message != nullptr; }
};
// The first thing wrong with the settings an external edit needs. An editor
// path where no file is gives kNoExternalEditor, a file the user may not
// run kEditorNotStarted, each with the system's reason.
Problem settingsProblem(const TSetting& setting);

// The memo's bytes (CP932, CR LF after every line) as the editor's file
// holds them: UTF-8 or the same bytes. A byte that is no CP932 character
// goes out as the code point the memo view shows it as and comes back as
// the same byte.
std::string editorFileBytes(std::string_view memoBytes, EditorEncoding code, const TextCodec& memo = cp932Codec());

struct ReadBack {
    MemoLines lines;
    // Characters the document cannot hold, each stored as '?'.
    std::vector<char32_t> unmappable;
    // Expected UTF-8 but the bytes were not: they were taken as CP932, as
    // they are (an editor that saved in Shift_JIS loses nothing).
    bool notUtf8 = false;
};
// The editor's file as memo lines: a byte order mark is dropped, lines end
// at CR LF, a lone CR or a lone LF, a NUL byte ends the text.
ReadBack memoFromEditorFile(std::string_view fileBytes, EditorEncoding code, const TextCodec& memo = cp932Codec());

// "editor.ini" in the settings folder: [editor] code=UTF-8 or Shift_JIS.
// A missing file, key or unknown value means UTF-8.
struct EditorIniLoad {
    bool ok = true;  // false only when the file is there but cannot be read
    EditorEncoding code = EditorEncoding::utf8;
    std::string error;
};
EditorIniLoad loadEditorIni(const std::string& path);
// Writes it atomically, keeping whatever else the file holds.
FileWriteResult saveEditorIni(const std::string& path, EditorEncoding code);

// Options that keep an editor found on the system from handing the file to
// a copy of itself already running, so that its process lasts as long as
// the edit; empty for editors not known to do that.
std::string defaultEditorOptions(std::string_view editorPath);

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
//
// The edit lasts while the editor is at it: while its process runs, while
// it or a process it started shows a window, and, for an editor that ended
// without a window of its own, while a window of another program shows the
// file by name (waiting kWaitLimitMs from the start for one to appear).
class ExternalEdit : private TreeObserver {
public:
    explicit ExternalEdit(MainState& state);
    ~ExternalEdit() override;
    ExternalEdit(const ExternalEdit&) = delete;
    ExternalEdit& operator=(const ExternalEdit&) = delete;

    std::string editout;       // the temporary file of the current or last edit
    ProcessId process = 0;     // the editor's process
    WindowId hMainWnd = 0;     // the editor's front window as last seen, 0 when none is known
    bool windowlive = false;   // the last watch found the editor still at it
    bool windowShown = false;  // a window of the editor (or one it handed the file to) was seen
    bool memostate = false;    // the memo view was visible when the edit began
    int handOffWaitMs = kWaitLimitMs;

    TreeNode* memo() const { return memo_; }

    struct Begun {
        bool ok = false;
        std::string message;            // UTF-8, when !ok
        std::string detail;             // the system's reason, when there is one
        std::vector<std::string> argv;  // the editor's command, when ok
    };
    // Starts an edit of `memo`: checks the settings, sets `editflg` to
    // starting, writes the memo's text to `editout`, records the file in
    // `outlist` and builds the command. On failure `editflg` is back at none
    // and nothing else changed (except the file, if only the settings were
    // fine).
    Begun begin(TreeNode* memo);
    // The editor could not be started: `editflg` back at none.
    void abandon();
    // The editor runs as `process`: edit protection on.
    void entered(Desktop& desktop, ProcessId process);

    struct Watch {
        bool over = false;   // the editor is done with the file: end the edit
        WindowId raise = 0;  // the editor's first window, to bring to the front once
    };
    // One look at the editor.
    Watch watch(Desktop& desktop);

    struct Ended {
        bool ended = false;        // an edit was under way
        TreeNode* memo = nullptr;  // the memo that got the text, if it still exists
        bool changed = false;      // its text differs from before
        std::string message;       // UTF-8, when the file could not be read back
        std::string detail;
        std::vector<char32_t> unmappable;  // as ReadBack
        bool notUtf8 = false;
    };
    // Ends edit protection and reads the file back into the memo. A file
    // that cannot be read leaves the memo as it was and says why.
    Ended end();

    // The temporary files an editor this run started may still have open:
    // its process runs, or it is the file of the edit under way.
    std::vector<std::string> heldFiles(Desktop& desktop) const;

    // The hot key while the editor runs: its save keys, then its quit keys.
    // Returns what happened to each.
    std::pair<Sent, Sent> saveAndQuit(Desktop& desktop);

private:
    void nodeAboutToBeRemoved(TreeNode* node) override;
    void aboutToBeCleared(TreeView* tree) override;
    std::string fileName() const;  // of `editout`, as window titles show it

    MainState& st_;
    TreeNode* memo_ = nullptr;
    std::int64_t startedAt_ = 0;
    bool raised_ = false;
    std::vector<WindowId> handedTo_;                          // windows of other programs showing the file
    std::vector<WindowId> namedBefore_;                       // windows that showed its name before the start
    std::vector<std::pair<std::string, ProcessId>> started_;  // every editor of this run and its file
};

}  // namespace bq::extedit
