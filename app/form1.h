// The main window: owns the document's views, the menus and toolbars, the
// two pads and the program's lifecycle from creation to destruction. The rest
// of the program sees it only as a MainHost.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QStringList>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>

#include "host/mainhost.h"
#include "model/document.h"
#include "model/iconini.h"
#include "model/settingsfolder.h"

class QLabel;
class QMenuBar;

namespace bq::platform {
class HotKey;
}

namespace bq::ui {

class FileCommands;
class MemoViewController;
class NoteCommands;
class Recovery;
class SearchPad;
class TreeHandlers;
class WindowFrame;

class TForm1 : public QMainWindow, public MainHost, private DocumentObserver {
    Q_OBJECT
public:
    TForm1(MainState& state, const AppEnvironment& env, QWidget* parent = nullptr);
    ~TForm1() override;

    // MainHost
    MainState& state() override { return st; }
    QMainWindow& mainWindow() override { return *this; }
    const AppEnvironment& environment() const override { return env_; }
    const SettingsFolders& settingsFolders() const override { return folders_; }
    void setHandler(CommandId command, Handler fn) override;
    QAction* action(ItemId item) const override;
    QMenu* menu(ItemId submenu) const override;
    QMenu* menu(ContainerId popup) const override;
    QToolBar* toolbar(ContainerId bar) const override;
    bool blocked(CommandGuard guard) const override;
    NotePage* activePage() override;
    NotePage* pageOfNumber(int number) override;
    TTreeViewNone* activeTree() override;
    QWidget& noteArea() override { return *Panel3; }
    QStackedWidget& notePages() override { return *Panel9; }
    TNoteTabStrip& tabStrip() override { return *PaintBox1; }
    TreeService& trees() override;
    TreeHandlers& treeHandlers() { return *trees_; }
    void TabcChange() override;
    void TabSelClick(int pageIndex) override;
    TTreeViewNone* memoPadTree() override { return TreeMemoPad; }
    const FrameParts& frame() const override { return frame_; }
    void emptyHitList() override;
    TForm2* memoView() override { return memoView_; }
    int MsgBox(const QString& mes, int typ) override;
    void showStatus(const QString& text) override;
    QString statusText() const override;
    void setWindowCaption() override;
    bool EditChecks() override;
    void SetPach() override;
    HostHooks& hooks() override { return hooks_; }
    void editing() override;

    // The memo view window, created after this one.
    void setMemoView(TForm2* view);

    // Runs a command as choosing its item does: nothing when the command's
    // guard refuses it now. A command no part of the program installs is a
    // programming error.
    void runHandler(CommandId command, QAction* sender = nullptr);
    bool hasHandler(CommandId command) const;

    // Destruction's first step, which saves the settings; runs once.
    void FormDestroy();

    // The program is told to end from outside (a termination signal): it
    // closes as the user would close it but asks nothing. Unsaved changes
    // go to the recovery copy, never into the user's file, and the copy
    // stays for the next start. Dialogs and menus open now are closed
    // unanswered.
    void endByRequest();
    // The desktop session is ending: the settings and, with unsaved
    // changes, the recovery copy are written now; closing from here on asks
    // nothing (the session may still be cancelled, and a later close then
    // brings the copy up to date again).
    void commitSession();

    // Commands of this window.
    void ExitAppClick();
    void versionClick();
    void msettingClick();

    // Start-up facts the tests look at.
    bool settingsFileExisted() const { return outlineDatExisted_; }
    const QStringList& startupProblems() const { return startupProblems_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Lifecycle steps, in the order they run.
    void CreateParams();
    void FormCreate();
    void FormShow();
    bool FormClose();  // false: the close was refused

    void SetLoad();
    // Writes outline.dat and icon.ini; what could not be written, each a
    // Japanese sentence with the path and the system's reason.
    QStringList SetSave();
    // Once per run, at the close or, failing that, at destruction; a failed
    // write is told in the message box.
    void saveSettingsAtExit();
    void tellUnstorablePaths();
    // The window's position and the tab strip's visibility into the settings.
    void storeWindowState();
    void applyKeyBindings();
    // Registers the text-edit command's shortcut as the hot key; what the
    // user must be told when that failed, or nothing.
    QString registerHotKeyFromBindings();

    void buildMenus();
    void buildToolbars();
    void buildBody();
    void installCommands();
    QWidget* buildPad(const QString& name, const QString& headerName, const QString& caption, TLabelG*& header);
    NotePage& createPage(Note& note, int pageIndex);
    void setUpTreeView(TTreeViewNone* view, TreeView& tree, bool memoPad);
    void setTitleColour(bool active);
    void onIdle();
    void onHotKey(int id);
    QMenu* popup(ContainerId id);
    // An item by the name "icon.ini" stores; null for a name no row has.
    QAction* actionNamed(std::string_view name) const;
    // The overwrite-save command as the unsaved-changes check runs it.
    void saveDocument();
    void restoreCheck(QAction* sender);

    // DocumentObserver
    void noteInserted(int pageIndex) override;
    void noteAboutToBeRemoved(int pageIndex) override;
    void noteMoved(int from, int to) override;
    void noteTitleChanged(int pageIndex) override;
    void activeNoteChanged(int pageIndex) override;

    MainState& st;
    AppEnvironment env_;

    // Widgets, named as the design names them.
    FrameParts frame_;  // Panel2, Label1, Panels, the pads and their headers, Status
    QMenuBar* menu1 = nullptr;
    QToolBar* vtfilet = nullptr;
    QToolBar* vviewt = nullptr;
    QToolBar* vtmemot = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QWidget* Panel3 = nullptr;           // note area
    TNoteTabStrip* PaintBox1 = nullptr;  // note tab strip
    QStackedWidget* Panel9 = nullptr;    // the notes' pages
    TTreeViewNone* TreeMemoPad = nullptr;

    // The modules this window creates, for the typed calls it makes itself.
    TreeHandlers* trees_ = nullptr;
    NoteCommands* notes_ = nullptr;
    FileCommands* files_ = nullptr;
    MemoViewController* memoViewCtl_ = nullptr;
    SearchPad* searchPad_ = nullptr;
    Recovery* recovery_ = nullptr;
    WindowFrame* frameCtl_ = nullptr;
    TForm2* memoView_ = nullptr;

    HostHooks hooks_;
    std::array<QAction*, kItemCount> actions_{};
    std::array<QMenu*, kItemCount> menus_{};  // submenus
    std::array<QMenu*, 10> popups_{};         // by ContainerId
    std::array<Handler, kCommandCount> handlers_{};
    QMap<int, NotePage> pages_;  // by note number
    IconVisibility iconVisibility_;
    std::unique_ptr<platform::HotKey> hotKey_;
    bool outlineDatExisted_ = false;
    SettingsFolders folders_;
    bool destroyed_ = false;
    bool ending_ = false;  // told to end: closing asks nothing
    bool settingsSaved_ = false;
    bool saveAsked_ = false;               // the last EditChecks ran a save
    QAction* uncheckedInGroup_ = nullptr;  // by the item being chosen now
    QStringList startupProblems_;
    QString shownHint_;  // the hint the idle handler put in the status bar last
    QTimer idleTimer_;
};

}  // namespace bq::ui
