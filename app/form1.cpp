#include "app/form1.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/forms.h"
#include "app/frame.h"
#include "app/notecommands.h"
#include "dialogs/ui/info.h"
#include "dialogs/ui/msgbox.h"
#include "files/ui/filecommands.h"
#include "files/ui/interchangecommands.h"
#include "files/ui/layeredcommands.h"
#include "files/ui/recovery.h"
#include "memoview/ui/externaleditor.h"
#include "memoview/ui/memoviewctl.h"
#include "memoview/ui/searchpad.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/documentini.h"
#include "model/fileio.h"
#include "model/firststart.h"
#include "model/inifile.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "model/settingsfolder.h"
#include "model/settingstream.h"
#include "outline/ui/clipboard.h"
#include "outline/ui/drops.h"
#include "outline/ui/linkcommands.h"
#include "outline/ui/memocommands.h"
#include "outline/ui/memopad.h"
#include "outline/ui/treehandlers.h"
#include "platform/files.h"
#include "platform/ui/hotkey.h"
#include "settings/shortcut.h"
#include "settings/ui/keybind.h"
#include "settings/ui/setform.h"
#include "window/commandtable.h"
#include "window/ui/controls.h"
#include "window/ui/fonts.h"
#include "window/ui/icons.h"
#include "window/ui/labelg.h"
#include "window/ui/qtext.h"
#include "window/ui/tabstrip.h"

Q_LOGGING_CATEGORY(lcHandlers, "bq.handlers")

namespace bq::ui {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string local(const QString& s) { return s.toStdString(); }

// A handler name that is not wired as the command table says: a programming
// error, fatal where it is being developed and logged where it is used.
void handlerError(const char* what, CommandId command) {
    const char* name = commandRow(command).name;
#ifdef QT_DEBUG
    qFatal("%s: %s", what, name);
#else
    qCWarning(lcHandlers, "%s: %s", what, name);
#endif
}

}  // namespace

TForm1::TForm1(MainState& state, const AppEnvironment& env, QWidget* parent)
    : QMainWindow(parent), st(state), env_(env) {
    setObjectName("Form1");
    CreateParams();
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
    st.document.removeObserver(this);
}

// ------------------------------------------------------------- lookups

TreeService& TForm1::trees() { return *trees_; }

QAction* TForm1::action(ItemId item) const { return actions_[static_cast<std::size_t>(item)]; }
QMenu* TForm1::menu(ItemId submenu) const { return menus_[static_cast<std::size_t>(submenu)]; }
QMenu* TForm1::menu(ContainerId popup) const { return popups_[static_cast<std::size_t>(popup)]; }

QAction* TForm1::actionNamed(std::string_view name) const {
    const CommandItem* c = findCommand(name);
    return c ? action(c->id) : nullptr;
}

QToolBar* TForm1::toolbar(ContainerId bar) const {
    switch (bar) {
        case ContainerId::FileToolbar:
            return vtfilet;
        case ContainerId::ViewToolbar:
            return vviewt;
        case ContainerId::MemoToolbar:
            return vtmemot;
        default:
            return nullptr;
    }
}

NotePage* TForm1::pageOfNumber(int number) {
    auto it = pages_.find(number);
    return it == pages_.end() ? nullptr : &it.value();
}

NotePage* TForm1::activePage() { return pageOfNumber(st.document.active().number); }

TTreeViewNone* TForm1::activeTree() {
    NotePage* p = activePage();
    return p ? p->TreeView : nullptr;
}

bool TForm1::blocked(CommandGuard guard) const {
    return guardRefuses(guard, memoView_ && memoView_->isActiveWindow(), st.editflg != EditFlag::none);
}

void TForm1::setMemoView(TForm2* view) {
    memoView_ = view;
    if (view) memoViewCtl_->attach(*view);
}

// ------------------------------------------------------------- start-up

void TForm1::CreateParams() {
    SettingsPlaces places;
    places.programDir = local(env_.programDir);
    places.dataDir = local(env_.dataDir);
    places.userName = env_.userName.isEmpty() ? currentUserName() : local(env_.userName);
    places.fallbackBase = env_.fallbackBase.isEmpty() ? defaultFallbackBase() : local(env_.fallbackBase);
    places.tempBases = env_.tempBase.isEmpty() ? defaultTempBases() : std::vector{local(env_.tempBase)};
    folders_ = prepareSettingsFolder(places);
    const SettingsFolders& f = folders_;
    st.SetFileDir = f.SetFileDir;
    st.SetFileDirUp = f.SetFileDirUp;
    // With no folder to keep settings in, the one notice at the first show
    // says why; otherwise what went wrong goes with the start-up problems.
    if (f.writable)
        for (const auto& p : f.problems) startupProblems_ << qs(p);

    const std::string dat = f.readPath("outline.dat");
    outlineDatExisted_ = fileExists(dat);
    SettingEnvironment senv;
    senv.programDir = local(env_.programDir);
    senv.separator = '/';
    if (outlineDatExisted_) {
        FileReadResult r = readWholeFile(dat);
        if (!r.ok) {
            st.Setting.DefaulfConf(senv);
            startupProblems_ << qs(r.error);
        } else {
            SettingStreamResult res = loadSettingStream(r.bytes, st.Setting, senv);
            if (!res.problems.empty()) {
                QStringList details;
                for (const auto& p : res.problems) details << qs(describeProblem(p));
                startupProblems_ << QString::fromUtf8(msg::kSettingsFileProblems) + QStringLiteral("：") +
                                        details.join(QStringLiteral("、"));
            }
        }
    } else {
        st.Setting.DefaulfConf(senv);
        if (platform::kindOf(dat) != platform::FileKind::Missing)
            startupProblems_ << QString::fromUtf8(msg::kFileNotRegular) + QStringLiteral(": ") + qs(dat);
    }
    // The custom frame replaces the window system's.
    setWindowFlag(Qt::FramelessWindowHint, st.Setting.winol);
    // The default is where the settings folder says: beside the program, or
    // the user's private folder when the settings are the user's.
    if (st.Setting.tempdir.empty() || !dirExists(st.Setting.tempdir)) st.Setting.tempdir = f.tempDir;
    // The program's own temporary folder is there when first needed; a
    // folder the user chose is the user's to make.
    if (st.Setting.tempdir == f.tempDir && !f.tempDir.empty()) ensureWritableDir(f.tempDir);
}

void TForm1::FormCreate() {
    st.DefSet = false;
    st.tabcount = 0;
    st.BqnCaption = MainState::captionFor({});
    setWindowTitle(qs(st.BqnCaption));
    setMinimumSize(200, 300);
    setFont(uiFont(UiFace::Gothic, 12));

    buildMenus();
    buildToolbars();
    buildBody();
    installCommands();

    if (outlineDatExisted_) SetLoad();

    st.showflg = true;
    st.outlist.clear();
    if (st.Setting.editpath.empty()) {
        st.Setting.editpath = findDefaultEditor();
        // Editors that would hand the file to a copy of themselves already
        // running are kept to their own process, which the edit follows.
        if (st.Setting.editopt.empty()) st.Setting.editopt = extedit::defaultEditorOptions(st.Setting.editpath);
    }

    st.document.edittree = false;
    st.editflg = EditFlag::none;
    st.openflg = true;

    memoViewCtl_->setAutoHide(st.Setting.memohide, st.Setting.memopx);

    if (!st.Setting.bootopen) st.Setting.lastfile.clear();

    hotKey_ = env_.hotKey ? env_.hotKey(this) : platform::createHotKey(this);
    connect(hotKey_.get(), &platform::HotKey::activated, this, &TForm1::onHotKey);
    applyKeyBindings();
    const QString hotKeyNotice = registerHotKeyFromBindings();

    CreateMemoPadCategories(st.document.memoPad);
    setWindowCaption();

    // Status hints follow the pointer, as an idle handler would: one look
    // shortly after it crossed a widget's edge, none while it rests.
    idleTimer_.setInterval(150);
    idleTimer_.setSingleShot(true);
    connect(&idleTimer_, &QTimer::timeout, this, &TForm1::onIdle);
    idleTimer_.start();
    qApp->installEventFilter(this);

    QStringList notices = startupProblems_;
    if (!hotKeyNotice.isEmpty()) notices << hotKeyNotice;
    if (!notices.isEmpty()) showStatus(notices.join(QStringLiteral("; ")));
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    FormShow();
}

void TForm1::FormShow() {
    // A first start without settings takes them as the settings dialog
    // shows them before it was ever filled.
    if (!outlineDatExisted_ && st.showflg) applySettingsDialogInitialValues(st.Setting);
    SetPach();
    frameCtl_->FormShow();
    if (st.Setting.memoshow && memoView_) memoView_->show();
    if (TTreeViewNone* t = activeTree()) t->setFocus();

    if (!st.showflg) return;
    // First show only.
    action(ItemId::tabvis)->setChecked(st.Setting.tabvis);
    PaintBox1->setVisible(st.Setting.tabvis);
    // The strip's side item follows the stored side.
    static constexpr ItemId sideItems[] = {ItemId::tabup, ItemId::tabdown, ItemId::tableft, ItemId::tabright};
    const int side = static_cast<int>(st.Setting.al) - static_cast<int>(TAlign::alTop);
    if (side >= 0 && side < 4) action(sideItems[side])->setChecked(true);
    st.showflg = false;
    setWindowCaption();
    // Told once, before anything else can fail for the same reason.
    if (const std::string notice = folders_.notice(); !notice.empty()) MsgBox(qs(notice), 2);
    files_->openAtStartup();
    recovery_->offerAtStartup();
}

// ------------------------------------------------------------- settings

void TForm1::SetLoad() {
    IconIniLoadResult r = loadIconIni(folders_.readPath("icon.ini"));
    if (!r.ok && !r.error.empty()) startupProblems_ << qs(r.error);
    const extedit::EditorIniLoad e = extedit::loadEditorIni(folders_.readPath("editor.ini"));
    if (!e.ok && !e.error.empty()) startupProblems_ << qs(e.error);
    st.Setting.editcode = e.code;
    const DocumentIniLoad d = loadDocumentIni(folders_.readPath("document.ini"));
    if (!d.ok && !d.error.empty()) startupProblems_ << qs(d.error);
    st.Setting.newencoding = d.encoding;
    st.Setting.typesearch = d.searchWhileTyping;
    if (st.document.totalMemoCount() == 0) st.document.setEncoding(d.encoding);
    iconVisibility_ = r.visibility;
    vtfilet->setVisible(iconVisibility_.fileToolbar);
    action(ItemId::vview)->setVisible(iconVisibility_.viewMenuItem);
    vtmemot->setVisible(iconVisibility_.memoToolbar);
    for (auto name : kToolbarItems)
        if (QAction* a = actionNamed(name)) a->setVisible(iconVisibility_.itemVisible(name));
}

void TForm1::SetPach() {
    TSetting& s = st.Setting;
    if (memoView_) memoView_->setOpacityByte(s.alpha);
    for (int i = 0; i < st.document.noteCount(); ++i) st.document.note(i).tree.autoExpand = s.selexp;
    action(ItemId::vtfile)->setChecked(s.vtoolfile);
    action(ItemId::vview)->setChecked(s.vtoolview);
    action(ItemId::vtmemo)->setChecked(s.vtoolmemo);
    vtfilet->setVisible(s.vtoolfile);
    vviewt->setVisible(s.vtoolview);
    vtmemot->setVisible(s.vtoolmemo);
    action(ItemId::vsearch)->setChecked(s.vsearch);
    action(ItemId::vmemo)->setChecked(s.vmemo);
    memoViewCtl_->setAutoHide(s.memohide, s.memopx);
    if (s.memoshow && memoView_) memoView_->show();
    PaintBox1->update();
}

QStringList TForm1::SetSave() {
    QStringList failures;
    // The user was told at start that nothing can be kept.
    if (!folders_.writable) return failures;
    const std::string dat = st.SetFileDir + "outline.dat";
    std::vector<std::string> notStored;  // the user heard of them when closing
    FileWriteResult w = writeFileAtomic(dat, writeSettingStream(st.Setting, &notStored));
    if (!w.ok) failures << qs(w.error);
    // What shows now, not what was read at start-up.
    IconVisibility v = iconVisibility_;
    v.fileToolbar = !vtfilet->isHidden();
    v.memoToolbar = !vtmemot->isHidden();
    v.viewMenuItem = action(ItemId::vview)->isVisible();
    for (auto name : kToolbarItems)
        if (QAction* a = actionNamed(name)) v.items[std::string(name)] = a->isVisible();
    FileWriteResult wi = saveIconIni(st.SetFileDir + "icon.ini", v);
    if (!wi.ok) failures << qs(wi.error);
    FileWriteResult we = extedit::saveEditorIni(st.SetFileDir + "editor.ini", st.Setting.editcode);
    if (!we.ok) failures << qs(we.error);
    FileWriteResult wd = saveDocumentIni(st.SetFileDir + "document.ini", st.Setting.newencoding, st.Setting.typesearch);
    if (!wd.ok) failures << qs(wd.error);
    return failures;
}

void TForm1::saveSettingsAtExit() {
    if (settingsSaved_) return;
    settingsSaved_ = true;
    if (!st.DefSet) frameCtl_->FormDestroy();
    const QStringList failures = SetSave();
    // Told to end from outside, nobody may be there to answer a box.
    if (failures.isEmpty() || ending_) return;
    // Said while the window is still there: afterwards nobody would know
    // that the next start comes up with the old settings.
    MsgBox(QString::fromUtf8(msg::kSettingsNotSaved) + QStringLiteral("\r\n") + failures.join(QStringLiteral("\r\n")),
           2);
}

void TForm1::applyKeyBindings() {
    // No key.ini means the built-in keys; anything else in its place is told.
    const std::string error = applyKeyIni(*this, folders_.readPath("key.ini"));
    if (!error.empty()) startupProblems_ << qs(error);
}

QString TForm1::registerHotKeyFromBindings() {
    const ShortCut value = shortCutOf(action(ItemId::edits));
    const std::string text = ShortCutToText(value);
    if (text.empty()) return {};
    const ShortCutKey k = ShortCutToKey(value);
    unsigned mods = 0;
    if (k.shift) mods |= platform::kModShift;
    if (k.ctrl) mods |= platform::kModCtrl;
    if (k.alt) mods |= platform::kModAlt;
    const platform::HotKeyResult r = hotKey_->registerHotKey(MainState::hotkeyid, k.key, mods);
    // The user learns why the hot key does nothing outside the program.
    const QString shortcut = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (r == platform::HotKeyResult::taken) return QString::fromUtf8(msg::kHotKeyTaken) + shortcut;
    if (r == platform::HotKeyResult::unavailable) return QString::fromUtf8(msg::kHotKeyUnavailable) + shortcut;
    return {};
}

void TForm1::onHotKey(int id) {
    if (id == MainState::hotkeyid) editing();
}

void TForm1::editing() {
    if (hooks_.editing) hooks_.editing();
}

// ------------------------------------------------------------- building

QMenu* TForm1::popup(ContainerId id) {
    QMenu*& m = popups_[static_cast<std::size_t>(id)];
    if (!m) {
        m = new QMenu(this);
        m->setObjectName(qs(containerName(id)));
    }
    return m;
}

void TForm1::buildMenus() {
    menu1 = new QMenuBar;
    menu1->setObjectName("menu1");
    // Actions first, so an item that appears in several containers (menu
    // item and toolbar button share a command but not a name) is one action
    // per name.
    for (const CommandItem& c : commandItems()) {
        const QString name = qs(c.name);
        QAction*& slot = actions_[static_cast<std::size_t>(c.id)];
        if (c.kind == ItemKind::Submenu) {
            auto* m = new QMenu(qs(c.caption), this);
            m->setObjectName(name);
            menus_[static_cast<std::size_t>(c.id)] = m;
            slot = m->menuAction();
            m->menuAction()->setObjectName(name);
            continue;
        }
        if (c.kind == ItemKind::Separator) {
            auto* a = new QAction(this);
            a->setSeparator(true);
            a->setObjectName(name);
            slot = a;
            continue;
        }
        auto* a = new QAction(qs(c.caption), this);
        a->setObjectName(name);
        a->setStatusTip(qs(c.hint));
        a->setToolTip(c.hint[0] ? qs(c.hint) : QString(qs(c.caption)).remove(QRegularExpression("\\(&.\\)")));
        a->setCheckable(c.checkable);
        a->setChecked(c.checked);
        a->setVisible(c.visible);
        a->setEnabled(c.enabled);
        a->setIcon(commandIcon(name));
        a->setIconVisibleInMenu(showsIconInMenu(name));
        a->setData(c.tag);
        a->setShortcutContext(Qt::ApplicationShortcut);
        slot = a;
    }
    // Place every item into its container.
    for (const CommandItem& c : commandItems()) {
        QAction* a = action(c.id);
        const std::string_view parent = c.parent;
        if (parent == kMenuBar) {
            menu1->addAction(a);
        } else if (const CommandItem* up = findCommand(parent)) {
            if (QMenu* m = menu(up->id)) m->addAction(a);
        } else {
            for (ContainerId p :
                 {ContainerId::TreePopup, ContainerId::MemoPadPopup, ContainerId::DropPopup, ContainerId::RenamePopup})
                if (parent == containerName(p)) popup(p)->addAction(a);
        }
    }
    // Radio groups.
    QMap<int, QActionGroup*> groups;
    for (const CommandItem& c : commandItems()) {
        if (!c.group) continue;
        QActionGroup*& g = groups[c.group];
        if (!g) g = new QActionGroup(this);
        QAction* a = action(c.id);
        g->addAction(a);
        // Choosing an item unchecks the group's checked one first; a refused
        // command checks it again.
        connect(a, &QAction::toggled, this, [this, a](bool on) {
            if (!on) uncheckedInGroup_ = a;
        });
    }

    // Every item runs its row's handler, whoever installs it, after its guard.
    for (const CommandItem& c : commandItems()) {
        if (c.command == CommandId::none) continue;
        QAction* a = action(c.id);
        if (a->isSeparator() || a->menu()) continue;
        const CommandId command = c.command;
        connect(a, &QAction::triggered, this, [this, a, command] { runHandler(command, a); });
    }
    // This window's own commands.
    setHandler(CommandId::ExitAppClick, [this](QAction*) { ExitAppClick(); });
    setHandler(CommandId::versionClick, [this](QAction*) { versionClick(); });
    setHandler(CommandId::msettingClick, [this](QAction*) { msettingClick(); });
}

void TForm1::emptyHitList() { searchPad_->emptyHitList(); }

void TForm1::TabcChange() { notes_->TabcChange(); }
void TForm1::TabSelClick(int pageIndex) { notes_->TabSelClick(pageIndex); }

// The parts of the program built outside this file, one line each. A module
// takes the host, installs its handlers by their command table names and
// fills the hooks it provides.
void TForm1::installCommands() {
    notes_ = installNoteCommands(*this);
    files_ = installFileCommands(*this);
    LayeredCommands* layered = installLayeredCommands(*this, *files_);
    installMemoCommands(*this);
    installLinkCommands(*this);
    InterchangeCommands* interchange = installInterchangeCommands(*this, *files_);
    installDrops(*this, *files_, *layered, *interchange, [this] { notes_->NoteTabAdd(std::string()); });
    memoViewCtl_ = installMemoView(*this);
    searchPad_ = installSearchPad(*this);
    installMemoPad(*this);
    installClipboard(*this);
    installExternalEditor(*this);
    frameCtl_ = installWindowFrame(*this);
    recovery_ = new Recovery(*this, *files_);
}

void TForm1::setHandler(CommandId command, Handler fn) {
    if (command == CommandId::none || !fn) return handlerError("no command to install", command);
    Handler& slot = handlers_[static_cast<std::size_t>(command)];
    if (slot) return handlerError("the handler is installed twice", command);
    slot = std::move(fn);
}

bool TForm1::hasHandler(CommandId command) const { return bool(handlers_[static_cast<std::size_t>(command)]); }

void TForm1::runHandler(CommandId command, QAction* sender) {
    // A caption being edited is committed before any command, to the memo
    // it was opened on: the command then sees it, whatever it changes.
    trees_->Edit2Exit();
    const Handler& handler = handlers_[static_cast<std::size_t>(command)];
    const bool installed = bool(handler);
    if (!installed) handlerError("no handler installed", command);
    const bool runs = installed && !blocked(handlerGuard(command));
    if (!runs) restoreCheck(sender);
    uncheckedInGroup_ = nullptr;
    if (runs) handler(sender);
}

// A checkable item has flipped its check mark before its command runs; a
// refused command changes nothing, that mark included.
void TForm1::restoreCheck(QAction* sender) {
    if (!sender || !sender->isCheckable()) return;
    QActionGroup* group = sender->actionGroup();
    if (!group || group->exclusionPolicy() == QActionGroup::ExclusionPolicy::None)
        sender->setChecked(!sender->isChecked());
    else if (uncheckedInGroup_ && uncheckedInGroup_->actionGroup() == group)
        uncheckedInGroup_->setChecked(true);
}

void TForm1::buildToolbars() {
    auto make = [this](std::string_view name, const QString& title) {
        auto* tb = new QToolBar(title, this);
        tb->setObjectName(qs(name));
        tb->setIconSize(QSize(16, 16));
        tb->setFloatable(false);
        for (const CommandItem* c : childrenOf(name)) tb->addAction(action(c->id));
        return tb;
    };
    vtfilet = make(kFileToolbar, QStringLiteral("ファイル"));
    vviewt = make(kViewToolbar, QStringLiteral("表示"));
    vtmemot = make(kMemoToolbar, QStringLiteral("メモ"));
    addToolBar(Qt::TopToolBarArea, vtfilet);
    addToolBar(Qt::TopToolBarArea, vviewt);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, vtmemot);
    // Submenus on toolbars (the icon palette) open as drop-down buttons.
    for (QToolBar* tb : {vtfilet, vviewt, vtmemot})
        for (QAction* a : tb->actions())
            if (a->menu())
                if (auto* b = qobject_cast<QToolButton*>(tb->widgetForAction(a)))
                    b->setPopupMode(QToolButton::InstantPopup);
}

QWidget* TForm1::buildPad(const QString& name, const QString& headerName, const QString& caption, TLabelG*& header) {
    auto* pad = new QWidget;
    pad->setObjectName(name);
    auto* v = new QVBoxLayout(pad);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    header = new TLabelG(pad);
    header->setObjectName(headerName);
    header->setText(caption);
    header->setFixedHeight(16);
    header->setColor(labelg::kPadHeaderStart);
    header->setGradationColor(labelg::kPadHeaderGradation);
    header->lineX = false;
    header->setFont(uiFont(UiFace::Tahoma, 11));
    v->addWidget(header);
    return pad;
}

void TForm1::setUpTreeView(TTreeViewNone* view, TreeView& tree, bool memoPad) {
    view->setTree(&tree);
    view->setIndentation(memoPad ? 19 : 18);
    view->setRootIsDecorated(!memoPad);
    view->setIcons(memoIcons());
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The Memo Pad opens its menu itself, on the button's release and only
    // inside the trash.
    if (memoPad) return;
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
        // One request at a time: some systems report the menu key twice.
        if (QMenu* m = menu(ContainerId::TreePopup); !m->isVisible()) m->popup(view->mapToGlobal(pos));
    });
}

namespace {

// Qt compares each event it posts for a widget that has one waiting with
// every event waiting in the queue, and while a file loads nothing is taken
// from the queue: the requests Qt posts for the widgets of thousands of new
// pages (polish, layout, show later) made opening such a file quadratic. A
// page that is not on the screen needs none of them: it is polished and
// laid out when it is first shown, and its stack keeps it hidden till then.
void forgetPendingRequests(QWidget* page) {
    QCoreApplication::removePostedEvents(page);
    for (QWidget* w : page->findChildren<QWidget*>()) QCoreApplication::removePostedEvents(w);
}

}  // namespace

NotePage& TForm1::createPage(Note& note, int pageIndex) {
    NotePage p;
    p.TabSheet = new QWidget;
    p.TabSheet->setObjectName(qs(note.pageName()));
    p.TabSheet->setProperty("Tag", note.number);
    auto* v = new QVBoxLayout(p.TabSheet);
    v->setContentsMargins(0, 0, 0, 0);
    auto* box = new TMyScrollBox(p.TabSheet);
    box->setObjectName(qs(note.scrollBoxName()));
    box->setProperty("Tag", note.number);
    box->horizontalScrollBar()->setSingleStep(23);
    box->verticalScrollBar()->setSingleStep(11);
    p.ScrollBox = box;
    p.TreeView = new TTreeViewNone(box);
    p.TreeView->setObjectName(qs(note.treeName()));
    p.TreeView->setProperty("Tag", note.number);
    v->addWidget(box);
    setUpTreeView(p.TreeView, note.tree, false);
    note.tree.autoExpand = st.Setting.selexp;
    // Put together before it joins the window: moving a widget out of the
    // window and back walks the window's whole focus chain, which with
    // thousands of notes made opening a file quadratic.
    trees_->attachNoteTree(p.TreeView, box);
    Panel9->insertWidget(pageIndex, p.TabSheet);
    if (!p.TabSheet->isVisible()) forgetPendingRequests(p.TabSheet);
    pages_.insert(note.number, p);
    return pages_[note.number];
}

void TForm1::buildBody() {
    // Own title bar, shown only with the custom frame; the frame lays it
    // out over the body's top edge.
    QWidget* Panel2 = frame_.Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    TLabelG* Label1 = frame_.Label1 = new TLabelG(Panel2);
    Label1->setObjectName("Label1");
    Label1->setColor(labelg::kMainTitleActive);
    Label1->setGradationColor(labelg::kMainTitleGradation);
    Label1->centreLayout = true;
    Label1->setFont(uiFont(UiFace::Tahoma, 11));
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(lp);
    setMenuWidget(menu1);

    QWidget* Panels = frame_.Panels = new QWidget;
    Panels->setObjectName("Panels");
    auto* pv = new QVBoxLayout(Panels);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(0);

    Panel3 = new QWidget(Panels);
    Panel3->setObjectName("Panel3");
    auto* n3 = new QVBoxLayout(Panel3);
    n3->setContentsMargins(0, 0, 0, 0);
    n3->setSpacing(0);
    // The strip and the pages share a box whose direction puts the strip on its side.
    auto* stripBox = new QBoxLayout(QBoxLayout::TopToBottom);
    stripBox->setSpacing(0);
    n3->addLayout(stripBox, 1);
    PaintBox1 = new TNoteTabStrip(st, Panel3);
    stripBox->addWidget(PaintBox1);
    Panel9 = new QStackedWidget(Panel3);
    Panel9->setObjectName("Panel9");
    stripBox->addWidget(Panel9, 1);
    PaintBox1->setPosition(st.Setting.al);
    trees_ = new TreeHandlers(*this);
    pv->addWidget(Panel3, 1);

    // The pads: the Search Pad's content is its own module's.
    frame_.Panel5 = buildPad("Panel5", "LabelG2", QStringLiteral("\u3000Search Pad"), frame_.LabelG2);
    frame_.Panel5->setMinimumHeight(60);
    pv->addWidget(frame_.Panel5);

    QWidget* Panel4 = frame_.Panel4 = buildPad("Panel4", "LabelG1", QStringLiteral("\u3000Memo Pad"), frame_.LabelG1);
    Panel4->setMinimumHeight(20);
    auto* memoScroll = new TMyScrollBox(Panel4);
    memoScroll->setObjectName("memoScroll");
    TreeMemoPad = new TTreeViewNone(memoScroll);
    TreeMemoPad->setObjectName("TreeMemoPad");
    setUpTreeView(TreeMemoPad, st.document.memoPad, true);
    Panel4->layout()->addWidget(memoScroll);
    trees_->attachMemoPad(TreeMemoPad, memoScroll);
    pv->addWidget(Panel4);

    setCentralWidget(Panels);

    QStatusBar* Status = frame_.Status = new QStatusBar(this);
    Status->setObjectName("Status");
    StatusPanel0 = new QLabel(Status);
    StatusPanel0->setObjectName("StatusPanel0");
    Status->addWidget(StatusPanel0, 1);
    Status->setSizeGripEnabled(false);
    setStatusBar(Status);

    // The first note's widgets; later notes come through the observer.
    createPage(st.document.note(0), 0);
    st.document.addObserver(this);
}

// ------------------------------------------------------------- notes

void TForm1::noteInserted(int pageIndex) {
    Note& n = st.document.note(pageIndex);
    createPage(n, pageIndex);
    PaintBox1->update();
}

void TForm1::noteAboutToBeRemoved(int pageIndex) {
    const int number = st.document.note(pageIndex).number;
    NotePage* p = pageOfNumber(number);
    if (!p) return;
    trees_->detachTree(p->TreeView);
    // Taken out by its place: the stack's own removal looks for the page
    // from the first one on, as does its answer to a child that goes, so
    // closing a document of thousands of notes, which goes from the last
    // note backwards, was quadratic.
    auto* stack = static_cast<QStackedLayout*>(Panel9->layout());
    if (QLayoutItem* item = stack->itemAt(pageIndex); item && item->widget() == p->TabSheet) {
        delete stack->takeAt(pageIndex);
        stack->setEnabled(false);
        delete p->TabSheet;  // the model goes with its view
        stack->setEnabled(true);
    } else {
        Panel9->removeWidget(p->TabSheet);
        delete p->TabSheet;
    }
    pages_.remove(number);
    PaintBox1->update();
}

void TForm1::noteMoved(int from, int to) {
    QWidget* w = Panel9->widget(from);
    Panel9->removeWidget(w);
    Panel9->insertWidget(to, w);
    activeNoteChanged(st.document.activeIndex());
}

void TForm1::noteTitleChanged(int) {
    setWindowCaption();
    PaintBox1->update();
}

void TForm1::activeNoteChanged(int pageIndex) {
    trees_->Edit2Exit();
    Panel9->setCurrentIndex(pageIndex);
    notes_->TabcChange();
}

// ------------------------------------------------------------- caption, status

void TForm1::setWindowCaption() {
    const QString c = qs(st.windowCaption());
    frame_.Label1->setText(c);
    setWindowTitle(c);
}

void TForm1::showStatus(const QString& text) { StatusPanel0->setText(text); }
QString TForm1::statusText() const { return StatusPanel0->text(); }

int TForm1::MsgBox(const QString& mes, int typ) {
    if (!forms().CForms2) return 2;
    return forms().CForms2->MsgBox(mes, typ, this);
}

bool TForm1::EditChecks() {
    saveAsked_ = false;
    if (!st.document.edittree) return true;
    if (st.Setting.saved) {
        saveAsked_ = true;
        saveDocument();
        return true;
    }
    switch (MsgBox(QString::fromUtf8(msg::kSaveChanges), 3)) {
        case 1:
            saveAsked_ = true;
            saveDocument();
            return true;
        case 7:
            return true;
        default:
            return false;
    }
}

// Under the save command's own guard: closing the window during an external
// edit saves nothing, and the close then waits for a save that happened.
void TForm1::saveDocument() {
    if (!blocked(handlerGuard(CommandId::SaveClick))) files_->SaveClick(nullptr);
}

// ------------------------------------------------------------- activation

void TForm1::setTitleColour(bool active) {
    frame_.Label1->setColor(active ? labelg::kMainTitleActive : labelg::kMainTitleInactive);
}

void TForm1::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) {
        setTitleColour(isActiveWindow());
        // A caption being edited is committed when the window loses the user.
        if (!isActiveWindow()) trees_->Edit2Exit();
    }
    QMainWindow::changeEvent(e);
}

void TForm1::onIdle() {
    QWidget* w = QApplication::widgetAt(QCursor::pos());
    if (!w || w->window() != this) return;
    QString hint;
    for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
        if (auto* tb = qobject_cast<QToolBar*>(p)) {
            if (QAction* a = tb->actionAt(tb->mapFromGlobal(QCursor::pos()))) hint = a->statusTip();
            break;
        }
        if (qobject_cast<TTreeViewNone*>(p)) {
            hint = p->toolTip();
            break;
        }
    }
    // Only a hint this handler put up is replaced or cleared: a report another
    // part showed stays until the pointer brings a hint of its own.
    if (hint.isEmpty()) {
        if (!shownHint_.isEmpty() && StatusPanel0->text() == shownHint_) showStatus(QString());
        shownHint_.clear();
        return;
    }
    if (hint == shownHint_) return;
    shownHint_ = hint;
    showStatus(hint);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if ((e->type() == QEvent::Enter || e->type() == QEvent::Leave) && !idleTimer_.isActive()) idleTimer_.start();
    // A press on the menu bar or a toolbar ends caption editing first, so the
    // command chosen works on the committed caption.
    if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            if (w == menu1 || w == vtfilet || w == vviewt || w == vtmemot) {
                trees_->Edit2Exit();
                break;
            }
            if (w == this) break;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// ------------------------------------------------------------- commands

void TForm1::ExitAppClick() { close(); }

void TForm1::versionClick() {
    if (forms().CForms3) forms().CForms3->exec();
}

void TForm1::msettingClick() {
    TCForms1* dialog = forms().CForms1;
    if (!dialog) return;
    dialog->SetRead();
    // Released so that its keys can be captured in the dialog.
    hotKey_->unregisterHotKey(MainState::hotkeyid);
    if (dialog->exec() == QDialog::Accepted) {
        dialog->SetData();
        SetPach();
        // Kept at once, like key.ini: a crash or a kill before the exit
        // must not take the user's choices with it.
        const QStringList failures = SetSave();
        if (!failures.isEmpty())
            MsgBox(QString::fromUtf8(msg::kSettingsNotSaved) + QStringLiteral("\r\n") +
                       failures.join(QStringLiteral("\r\n")),
                   2);
    }
    if (st.DefSet) close();
    const QString hotKeyNotice = registerHotKeyFromBindings();
    if (!hotKeyNotice.isEmpty()) showStatus(hotKeyNotice);
}

// ------------------------------------------------------------- shut-down

void TForm1::closeEvent(QCloseEvent* e) {
    if (!FormClose()) {
        e->ignore();
        return;
    }
    saveSettingsAtExit();
    e->accept();
    if (memoView_) memoView_->hide();
}

bool TForm1::FormClose() {
    // A save being written ends first: its outcome decides whether there
    // is anything to ask about or to copy.
    files_->finishWriting();
    // A caption still being edited is part of the changes the question is about.
    trees_->Edit2Exit();
    // So is the text an external editor has saved; and a file an editor
    // still has open is not deleted under it.
    if (hooks_.closing && !hooks_.closing(ending_)) return false;
    if (ending_) {
        // Told to end: no question; what is unsaved goes to the recovery copy.
        recovery_->writeNow();
    } else {
        if (!EditChecks()) return false;
        // A save the user asked for that did not happen (it failed, or its
        // dialog was cancelled) keeps the window open: closing now would lose
        // the changes the user meant to keep.
        if (saveAsked_ && st.document.edittree) return false;
        tellUnstorablePaths();
    }
    storeWindowState();
    for (const std::string& f : st.outlist) std::remove(f.c_str());
    st.outlist.clear();
    return true;
}

// A path whose bytes the settings file cannot hold is left out of it rather
// than stored changed (a changed path names another file); the user hears
// which, while the window is still there to say it.
void TForm1::tellUnstorablePaths() {
    if (!folders_.writable) return;
    std::vector<std::string> notStored;
    writeSettingStream(st.Setting, &notStored);
    if (notStored.empty()) return;
    QStringList names;
    for (const std::string& n : notStored) names << qs(n);
    MsgBox(QString::fromUtf8(msg::kPathsNotStored) + names.join(QStringLiteral(", ")), 2);
}

void TForm1::storeWindowState() {
    if (st.DefSet) return;
    frameCtl_->FormClose();
    st.Setting.tabvis = action(ItemId::tabvis)->isChecked();
}

void TForm1::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    idleTimer_.stop();
    qApp->removeEventFilter(this);
    saveSettingsAtExit();
    // A clean close: the changes were saved or declined. A copy written
    // because the program was told to end stays.
    if (recovery_) recovery_->discard();
    if (hotKey_) hotKey_->unregisterHotKey(MainState::hotkeyid);
}

void TForm1::endByRequest() {
    if (destroyed_) return;
    ending_ = true;
    // A caption being edited is part of the document.
    trees_->Edit2Exit();
    // Whatever waits for an answer now gets none; its caller goes on as
    // after Cancel, and the loops it runs end with the program's.
    for (int guard = 0; QWidget* m = QApplication::activeModalWidget(); ++guard) {
        if (guard > 16) break;
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
        if (QApplication::activeModalWidget() == m) m->hide();
    }
    if (QWidget* p = QApplication::activePopupWidget()) p->close();
    close();
    QCoreApplication::exit(0);
}

void TForm1::commitSession() {
    if (destroyed_) return;
    ending_ = true;
    trees_->Edit2Exit();
    recovery_->writeNow();
    storeWindowState();
    if (!st.DefSet) frameCtl_->FormDestroy();
    SetSave();
}

}  // namespace bq::ui
