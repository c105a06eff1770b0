// What the parts of the program may ask of the main window. Handler modules
// (file commands, note commands, memo commands, the trees' handlers ...) and
// the other windows take a MainHost, or only the services they use, and
// nothing of the window's own class, so each can be read, built and tested
// on its own, against fakes of the services it uses.
//
// A module installs the handlers it provides by the ids the command table
// gives them (setHandler); the window runs them when an item is chosen, after
// the command's guard. Everything else between modules is a typed call: the
// methods below, or a hook in HostHooks for a part built later than its
// callers.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "window/commandtable.h"

class QAction;
class QObject;
class QMainWindow;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolBar;
class QWidget;

namespace bq {
class MainState;
class TreeNode;
class NoteFileAhead;
struct SettingsFolders;
}  // namespace bq

namespace bq::platform {
class HotKey;
}

namespace bq::ui {

class TForm2;
class TLabelG;
class TNoteTabStrip;
class TTreeViewNone;

// What the program learns from its surroundings at start; tests give their
// own so that nothing touches the real settings.
struct AppEnvironment {
    QString programDir;    // the program's folder, ending in '/'
    QString dataDir;       // an installed copy's data folder ending in '/'; empty: run from its own folder
    QString userName;      // empty: from the system's user database
    QString fallbackBase;  // empty: ~/.config/branchquill/
    QString tempBase;      // empty: the per-user runtime folder, else ~/.cache/branchquill/
    QStringList args;      // command-line arguments after the program name
    // The file the command line names, being read and built while the
    // windows are built; null when there is none.
    std::shared_ptr<NoteFileAhead> noteFileAhead;
    int recoveryIntervalMs = 0;  // how often unsaved changes are copied; 0: every two minutes
    // Makes the system-wide hot key; unset: the platform's own.
    std::function<std::unique_ptr<platform::HotKey>(QObject* parent)> hotKey;
};

// One note's widgets: page, scroll container and tree, found by number.
struct NotePage {
    QWidget* TabSheet = nullptr;
    QScrollArea* ScrollBox = nullptr;
    TTreeViewNone* TreeView = nullptr;
};

// The parts of the window's frame: its own title bar, the body with the two
// pads and their headers, the status bar. The window builds them and puts
// the Memo Pad's tree in its pad; the frame module (window/ui/frame) lays
// them out and handles their mouse, the Search Pad's module fills Panel5.
struct FrameParts {
    QWidget* Panel2 = nullptr;   // own title bar, shown with the custom frame
    TLabelG* Label1 = nullptr;   // its caption
    QWidget* Panels = nullptr;   // the body: note area above the pads
    QWidget* Panel4 = nullptr;   // Memo Pad
    TLabelG* LabelG1 = nullptr;  // its header
    QWidget* Panel5 = nullptr;   // Search Pad; its content goes below the header
    TLabelG* LabelG2 = nullptr;  // its header
    QStatusBar* Status = nullptr;
};

// Calls into parts of the program that are built after their callers. The
// module that provides one sets it when it is installed; until then the
// caller does what the comment of the hook says.
struct HostHooks {
    // The external edit of the selected memo (`editing`): starts one, or
    // makes the running editor save and quit. The trees' double click and
    // the hot key call it. Unset: they do nothing.
    std::function<void()> editing;
    // Writes the document to `lastfile` as layered text and clears
    // `edittree` once it is written. Unset: Save treats a layered file like
    // a new document and asks for a note file's name.
    std::function<void()> layexpoSave;
    // Reads `lastfile` as layered text into the first note at start-up.
    // Unset: a layered last file is left unopened and stays recorded.
    std::function<void()> layimpoLastfile;
    // The window is closing (`ending`: told to end from outside, nobody is
    // asked). An external edit under way is settled first: false when the
    // close must not go on now. Unset: the close goes on.
    std::function<bool(bool ending)> closing;
};

// What modules outside the outline may ask of the note trees' handlers.
class TreeService {
public:
    // Fits a note's tree into its scroll box (-1: the active note's).
    virtual void scrolls(int TabNo) = 0;
    // Fits the Memo Pad's tree.
    virtual void scrolls2() = 0;
    // While a file is read into the trees: their selections leave the memo
    // view as it is.
    virtual void setLoading(bool on) = 0;
    // Commits a caption being edited, to the memo it was opened on.
    virtual void Edit2Exit() = 0;
    // Opens the caption editor on the selected memo.
    virtual void capsetOpen() = 0;
    // Forgets a drag of memos that the window ended.
    virtual void endDrag() = 0;
    // Brings a memo of the active note into the middle of its scroll box
    // and gives that note's tree the focus.
    virtual void reveal(TreeNode* node) = 0;
    // The active note's tree as a widget (focus); null when none.
    virtual QWidget* activeTreeWidget() = 0;

protected:
    ~TreeService() = default;
};

// The commands: handlers installed by id, the items, menus and toolbars
// built from the command table, and the guard.
class CommandService {
public:
    // `sender` is the item chosen (its Tag tells variants apart), or nullptr
    // when the program itself runs the command.
    using Handler = std::function<void(QAction* sender)>;

    // Installs the handler of a command; each command is installed once.
    // Every item whose row runs it runs it, after the command's guard.
    virtual void setHandler(CommandId command, Handler fn) = 0;
    // Items (their actions), submenus, popup menus and toolbars by id; the
    // window builds every one of them before any module is installed.
    virtual QAction* action(ItemId item) const = 0;
    virtual QMenu* menu(ItemId submenu) const = 0;
    virtual QMenu* menu(ContainerId popup) const = 0;
    virtual QToolBar* toolbar(ContainerId bar) const = 0;
    // Whether a command under `guard` must do nothing now (memo view window
    // active, edit protection). Items are checked before their handler runs;
    // code that runs a command another way asks here, with
    // `handlerGuard(id)` of the command it runs.
    virtual bool blocked(CommandGuard guard) const = 0;

protected:
    ~CommandService() = default;
};

// The notes' pages, trees and tab strip, and the note switch.
class NoteService {
public:
    virtual NotePage* activePage() = 0;
    virtual NotePage* pageOfNumber(int number) = 0;
    virtual TTreeViewNone* activeTree() = 0;
    virtual QWidget& noteArea() = 0;          // Panel3: the strip, the pages, the caption editor
    virtual QStackedWidget& notePages() = 0;  // Panel9
    virtual TNoteTabStrip& tabStrip() = 0;
    virtual TreeService& trees() = 0;  // the trees' fitting and caption editor
    // The switch handling every change of the current note runs.
    virtual void TabcChange() = 0;
    // Makes note `pageIndex` current as the user's choice from a list.
    virtual void TabSelClick(int pageIndex) = 0;

protected:
    ~NoteService() = default;
};

// What the user is told: the message box, the status bar, the caption.
class MessageService {
public:
    virtual int MsgBox(const QString& mes, int typ) = 0;
    virtual void showStatus(const QString& text) = 0;
    virtual QString statusText() const = 0;
    virtual void setWindowCaption() = 0;

protected:
    ~MessageService() = default;
};

// The two pads and the frame around them.
class PadService {
public:
    virtual TTreeViewNone* memoPadTree() = 0;
    virtual const FrameParts& frame() const = 0;
    // A command that adds, deletes or drags memos empties the Search Pad's
    // list (rows and scroll range); the records stay for a later narrowing,
    // which skips the memos deleted since.
    virtual void emptyHitList() = 0;

protected:
    ~PadService() = default;
};

// Everything a module may ask of the main window: the services above and
// the whole program's state, windows and lifecycle.
class MainHost : public CommandService, public NoteService, public MessageService, public PadService {
public:
    // ------------------------------------------------------------ the whole
    virtual MainState& state() = 0;
    virtual QMainWindow& mainWindow() = 0;  // parent of dialogs and of the modules
    virtual const AppEnvironment& environment() const = 0;
    // Where settings files are kept and read from; with nowhere to keep
    // them, they are read from the shipped defaults (readPath).
    virtual const SettingsFolders& settingsFolders() const = 0;

    // ------------------------------------------------------------ the user
    virtual TForm2* memoView() = 0;  // the memo view window; null before it exists

    // ------------------------------------------------------------ lifecycle
    // The unsaved-changes check: false when the user cancelled.
    virtual bool EditChecks() = 0;
    // Applies the settings record to the windows.
    virtual void SetPach() = 0;

    // ------------------------------------------------------------ later parts
    virtual HostHooks& hooks() = 0;
    // Runs the `editing` hook when there is one.
    virtual void editing() = 0;

protected:
    ~MainHost() = default;
};

// Adds to what the status bar says rather than replacing it.
inline void appendStatus(MessageService& messages, const QString& text) {
    const QString shown = messages.statusText();
    messages.showStatus(shown.isEmpty() ? text : shown + QStringLiteral("; ") + text);
}

// The item of a name a file stores ("icon.ini", "key.ini", the catalogue);
// null for a name no row has.
inline QAction* itemNamed(const CommandService& host, std::string_view name) {
    const CommandItem* c = findCommand(name);
    return c ? host.action(c->id) : nullptr;
}

}  // namespace bq::ui
