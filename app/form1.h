// The main window: owns the document's views, the menus and toolbars, the
// two pads and the program's lifecycle from creation to destruction.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QScrollArea>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>

#include "app/forms.h"
#include "model/document.h"
#include "model/iconini.h"
#include "window/ui/treeviewnone.h"

namespace bq {
class MainState;
}
namespace bq::platform {
class HotKey;
}

namespace bq::ui {

class TreeHandlers;
class TLabelG;

// One note's widgets: page, scroll container and tree, found by number.
struct NotePage {
    QWidget* TabSheet = nullptr;
    QScrollArea* ScrollBox = nullptr;
    TTreeViewNone* TreeView = nullptr;
};

class TForm1 : public QMainWindow, private DocumentObserver {
    Q_OBJECT
public:
    TForm1(MainState& state, const AppEnvironment& env, QWidget* parent = nullptr);
    ~TForm1() override;

    MainState& st;

    // Component lookup by the names the rest of the program uses.
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QToolBar* toolbar(const QString& name) const;
    NotePage* pageOfNumber(int number);
    NotePage* activePage();
    TTreeViewNone* activeTree();

    // Lifecycle steps, in the order they run.
    void CreateParams();
    void FormCreate();
    void FormShow();
    bool FormClose();  // false: the close was refused
    void FormDestroy();

    void setWindowCaption();
    int MsgBox(const QString& mes, int typ);
    bool EditChecks();
    void SetPach();
    void SetLoad();
    void SetSave();
    void applyKeyBindings();
    void registerHotKeyFromBindings();
    void showStatus(const QString& text);
    QString statusText() const;

    // Commands of this window.
    void ExitAppClick();
    void vsearchClick();
    void vmemoClick();
    void vtfileClick(QAction* item);
    void toolbarsetClick();
    void versionClick();
    void msettingClick();
    void SaveClick();  // runs the installed "SaveClick" handler

    // Commands by handler name. Every item of the command table runs the
    // handler its row names, so the parts of the program that build a command
    // install it here and every menu item, button and key that shares the
    // handler follows. `sender` is the item chosen (its Tag tells variants
    // apart), or nullptr when the program itself runs the command.
    using Handler = std::function<void(QAction* sender)>;
    void setHandler(const QString& handlerName, Handler fn);
    bool hasHandler(const QString& handlerName) const;
    void runHandler(const QString& handlerName, QAction* sender = nullptr);
    // Program events other parts hook into, by name: "openAtStartup" runs
    // once after the first show, to reopen the last file and the file named
    // on the command line.

    // Fit a note's tree (page index, -1 the active note) or the Memo Pad's
    // tree to its memos inside its scroll box.
    void scrolls(int TabNo);
    void scrolls2();
    void placeTabStrip();  // the strip goes to the side `al` names
    // Hits name memos by position; any change of the tree makes them stale.
    void emptyHitList();
    TreeHandlers* trees = nullptr;  // handlers of every note tree, caption editor

    // True when commands must do nothing (memo view active or external edit).
    bool commandsBlocked() const;

    // Widgets, named as the rest of the program knows them.
    QWidget* Panel2 = nullptr;  // own title bar
    TLabelG* Label1 = nullptr;
    QWidget* Panel1 = nullptr;
    QMenuBar* menu1 = nullptr;
    QToolBar* vtfilet = nullptr;
    QToolBar* vviewt = nullptr;
    QToolBar* vtmemot = nullptr;
    QStatusBar* Status = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QWidget* Panels = nullptr;
    QWidget* Panel3 = nullptr;  // note area
    QWidget* PaintBox1 = nullptr;  // note tab strip
    QStackedWidget* Panel9 = nullptr;  // the notes' pages
    QWidget* Panel5 = nullptr;  // Search Pad
    QWidget* Panel4 = nullptr;  // Memo Pad
    TLabelG* LabelG1 = nullptr;
    TLabelG* LabelG2 = nullptr;
    TTreeViewNone* TreeMemoPad = nullptr;
    QWidget* Panel8 = nullptr;  // edit protection notice
    QListWidget* ListBox1 = nullptr;  // the Search Pad's hit list
    QWidget* Panel10 = nullptr;  // search options panel (filled by the Search Pad)
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;

    // Start-up facts the tests look at.
    bool settingsFileExisted() const { return outlineDatExisted_; }
    const QStringList& startupProblems() const { return startupProblems_; }
    const AppEnvironment& environment() const { return env_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildToolbars();
    void buildBody();
    void installCommands();
    QWidget* buildPad(const QString& name, const QString& headerName, const QString& caption);
    NotePage& createPage(Note& note, int pageIndex);
    void setUpTreeView(TTreeViewNone* view, TreeView& tree, bool memoPad);
    void applyToolbarLayout();
    void storeToolbarLayout();
    void applyPadVisibility();
    void setTitleColour(bool active);
    void onIdle();
    void onHotKey(int id);
    QMenu* popup(const QString& name);

    // DocumentObserver
    void noteInserted(int pageIndex) override;
    void noteAboutToBeRemoved(int pageIndex) override;
    void noteMoved(int from, int to) override;
    void noteTitleChanged(int pageIndex) override;
    void activeNoteChanged(int pageIndex) override;

    AppEnvironment env_;
    QMap<QString, QAction*> actions_;
    QMap<QString, QMenu*> menus_;
    QMap<QString, Handler> handlers_;
    QMap<int, NotePage> pages_;  // by note number
    IconVisibility iconVisibility_;
    std::unique_ptr<platform::HotKey> hotKey_;
    bool outlineDatExisted_ = false;
    bool destroyed_ = false;
    bool saveAsked_ = false;  // the last EditChecks ran a save
    QStringList startupProblems_;
    QTimer idleTimer_;
};

}  // namespace bq::ui
