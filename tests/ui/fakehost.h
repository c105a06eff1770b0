// Fakes of the host's services, for handler modules tested on their own:
// no main window, no other module, only what the module asks for. Each
// service is a class of its own, so a test can put in another one.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStringList>
#include <array>
#include <map>
#include <memory>

#include "host/mainhost.h"
#include "model/mainstate.h"
#include "model/settingsfolder.h"
#include "window/commandtable.h"

namespace bq::test {

// Every item of the command table as an action, every submenu as a menu;
// handlers are kept by command and run unguarded unless `refuse` says so.
class FakeCommands : public ui::CommandService {
public:
    explicit FakeCommands(QObject* parent) {
        for (const CommandItem& c : commandItems()) {
            QAction* a = nullptr;
            if (c.kind == ItemKind::Submenu) {
                auto* m = new QMenu(QString::fromUtf8(c.caption));
                menus_[index(c.id)].reset(m);
                a = m->menuAction();
            } else {
                a = new QAction(QString::fromUtf8(c.caption), parent);
                a->setData(c.tag);
                a->setCheckable(c.checkable);
            }
            a->setObjectName(QString::fromLatin1(c.name));
            actions_[index(c.id)] = a;
        }
        for (const CommandItem& c : commandItems())
            if (const CommandItem* up = findCommand(c.parent); up && menus_[index(up->id)])
                menus_[index(up->id)]->addAction(actions_[index(c.id)]);
    }
    void setHandler(CommandId command, Handler fn) override { handlers[command] = std::move(fn); }
    QAction* action(ItemId item) const override { return actions_[index(item)]; }
    QMenu* menu(ItemId submenu) const override { return menus_[index(submenu)].get(); }
    QMenu* menu(ContainerId) const override { return nullptr; }
    QToolBar* toolbar(ContainerId) const override { return nullptr; }
    bool blocked(CommandGuard guard) const override { return refuse && refuse(guard); }

    // Chooses an item: its command runs with the item as sender, after the guard.
    void choose(ItemId item) {
        const CommandItem& c = commandItem(item);
        if (blocked(c.guard)) return;
        handlers.at(c.command)(action(item));
    }

    std::map<CommandId, Handler> handlers;
    std::function<bool(CommandGuard)> refuse;

private:
    static std::size_t index(ItemId id) { return static_cast<std::size_t>(id); }
    std::array<QAction*, kItemCount> actions_{};
    std::array<std::unique_ptr<QMenu>, kItemCount> menus_{};
};

// The message box answers what the test scripts and remembers what it said.
class FakeMessages : public ui::MessageService {
public:
    int MsgBox(const QString& mes, int) override {
        boxes << mes;
        return answer;
    }
    void showStatus(const QString& text) override { status = text; }
    QString statusText() const override { return status; }
    void setWindowCaption() override { ++captions; }
    int answer = 1;
    QStringList boxes;
    QString status;
    int captions = 0;
};

// Counts the fittings asked of the trees.
class FakeTrees : public ui::TreeService {
public:
    void scrolls(int TabNo) override { refits << TabNo; }
    void scrolls2() override { ++memoPadRefits; }
    void setLoading(bool on) override { loading = on; }
    void Edit2Exit() override {}
    void capsetOpen() override { ++captionEdits; }
    void endDrag() override {}
    void reveal(TreeNode* node) override { revealed = node; }
    QWidget* activeTreeWidget() override { return nullptr; }
    QList<int> refits;
    int memoPadRefits = 0;
    int captionEdits = 0;
    bool loading = false;
    TreeNode* revealed = nullptr;
};

// A host without a window's widgets: no pages, pads or memo view; every
// service forwards to a fake the test can look into.
class FakeHost : public ui::MainHost {
public:
    FakeHost() : commands(&window) {}

    // Commands
    void setHandler(CommandId c, Handler fn) override { commands.setHandler(c, std::move(fn)); }
    QAction* action(ItemId i) const override { return commands.action(i); }
    QMenu* menu(ItemId i) const override { return commands.menu(i); }
    QMenu* menu(ContainerId c) const override { return commands.menu(c); }
    QToolBar* toolbar(ContainerId c) const override { return commands.toolbar(c); }
    bool blocked(CommandGuard g) const override { return commands.blocked(g); }
    // Notes
    ui::NotePage* activePage() override { return nullptr; }
    ui::NotePage* pageOfNumber(int) override { return nullptr; }
    ui::TTreeViewNone* activeTree() override { return nullptr; }
    QWidget& noteArea() override { return window; }
    QStackedWidget& notePages() override { std::abort(); }
    ui::TNoteTabStrip& tabStrip() override { std::abort(); }
    ui::TreeService& trees() override { return treeFake; }
    void TabcChange() override { ++noteSwitches; }
    void TabSelClick(int pageIndex) override { st.document.setActive(pageIndex); }
    // Messages
    int MsgBox(const QString& mes, int typ) override { return messages.MsgBox(mes, typ); }
    void showStatus(const QString& text) override { messages.showStatus(text); }
    QString statusText() const override { return messages.statusText(); }
    void setWindowCaption() override { messages.setWindowCaption(); }
    // Pads
    ui::TTreeViewNone* memoPadTree() override { return nullptr; }
    const ui::FrameParts& frame() const override { return frameParts; }
    void emptyHitList() override { ++hitListsEmptied; }
    // The rest
    MainState& state() override { return st; }
    QMainWindow& mainWindow() override { return window; }
    const ui::AppEnvironment& environment() const override { return env; }
    const SettingsFolders& settingsFolders() const override { return folders; }
    ui::TForm2* memoView() override { return nullptr; }
    bool EditChecks() override { return true; }
    void SetPach() override {}
    ui::HostHooks& hooks() override { return hostHooks; }
    void editing() override {}

    QMainWindow window;
    MainState st;
    FakeCommands commands;
    FakeMessages messages;
    FakeTrees treeFake;
    ui::FrameParts frameParts;
    ui::AppEnvironment env;
    SettingsFolders folders;
    ui::HostHooks hostHooks;
    int hitListsEmptied = 0;
    int noteSwitches = 0;
};

}  // namespace bq::test
