/*
 * Runs the Memo Pad tree's selection, clicks and right-click menu. The constructor registers this
 * object as an observer of the pad's tree, so menuNode_ is dropped when its node or an ancestor is
 * removed or the tree is cleared. It also routes the view's current-changed signal into scrolling
 * and then showing, and filters the view's mouse releases to open the menu. The menu commands act
 * on menuNode_ and pass what the outline code returns to applyOutcome. installMemoPad creates the
 * object and registers the three menu commands by id.
 */
#include "outline/ui/memopad.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "host/mainhost.h"
#include "memoview/ui/encodingask.h"
#include "memoview/ui/view.h"
#include "model/document.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "outline/memopad.h"
#include "outline/treefit.h"
#include "outline/ui/outcome.h"
#include "outline/ui/treehandlers.h"
#include "outline/ui/treeviewnone.h"
#include "window/ui/icons.h"
#include "window/ui/qtext.h"

namespace bq::ui {

namespace {

// Index into memoIcons() for the note list entries; it is only used when the list is at least that
// long.
constexpr int kNoteListIcon = 6;
constexpr int kNoteListDrop = 16;  // the note list opens this far below the row's top

// Starts at w's parent and returns the nearest QScrollArea above it. It returns null for a null w
// or when no scroll area encloses it.
QScrollArea* scrollBoxOf(QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* box = qobject_cast<QScrollArea*>(p)) return box;
    return nullptr;
}

}  // namespace

// Parented to the main window, so Qt deletes it with the window; the destructor detaches the
// observer first.
MemoPad::MemoPad(MainHost& host)
    : QObject(&host.mainWindow()), host_(host), view_(host.memoPadTree()), pad_(host.state().document.memoPad) {
    setObjectName(QStringLiteral("MemoPad"));
    // Needed for nodeAboutToBeRemoved and aboutToBeCleared, which keep menuNode_ from naming a
    // node that has left the pad.
    pad_.addObserver(this);

    PopupMenu4 = new QMenu(&host.mainWindow());
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));

    // The order matters: the caption is scrolled into view first, then the memo view is given the
    // node's text.
    connect(view_, &TTreeViewNone::currentChanged, this, [this](TreeNode* n) {
        TreeMemoPadChanging(n);
        TreeMemoPadChange(n);
    });
    connect(view_, &TTreeViewNone::clicked, this, &MemoPad::TreeMemoPadClick);
    // The filter only watches releases and returns false, so the view still handles each release
    // itself.
    view_->installEventFilter(this);
}

MemoPad::~MemoPad() { pad_.removeObserver(this); }

// ------------------------------------------------------------- selection

void MemoPad::TreeMemoPadChanging(TreeNode* node) {
    // Nothing scrolls while the edit protection guard blocks commands, or when the selection
    // becomes empty.
    if (!node || host_.blocked(CommandGuard::editProtection)) return;
    QScrollArea* box = scrollBoxOf(view_);
    if (!box) return;
    // A node just added may lie beyond the content fitted so far.
    host_.trees().scrolls2();
    const QRect r = view_->captionRect(node);
    if (r.isEmpty()) return;
    QScrollBar* vb = box->verticalScrollBar();
    // Only the vertical rule: the pad is narrow and its captions short.
    const ScrollPosition to = scrollIntoView({r.left(), r.top(), r.right() + 1, r.bottom() + 1}, {0, vb->value()},
                                             box->viewport()->width(), box->viewport()->height());
    vb->setValue(to.vertical);
}

void MemoPad::TreeMemoPadChange(TreeNode* node) {
    // Editor2 is only ever loaded from here; nothing goes back.
    if (TForm2* f2 = host_.memoView()) f2->showPadMemo(memopad::shownNode(node));
}

void MemoPad::TreeMemoPadClick(const QPoint& pos) {
    // Clicks off a memo are ignored. For a note-tab category the list opens at the pad's selected
    // node, not at the node under the pointer.
    if (!view_->onMemo(pos)) return;
    TreeNode* node = view_->nodeAt(pos);
    if (memopad::isNoteTabCategory(memopad::categoryOf(node))) {
        openNoteList(pad_.Selected());
        return;
    }
    TForm2* f2 = host_.memoView();
    if (!f2) return;
    f2->showEditor2();
    // With the memopop setting, a hidden memo view is shown and activation returns to the main
    // window, so the keyboard stays on the pad.
    if (f2->isHidden() && host_.state().Setting.memopop) {
        f2->show();
        host_.mainWindow().activateWindow();
    }
}

void MemoPad::openNoteList(TreeNode* selected) {
    // Old entries go before the list is rebuilt, so it always matches the document's current
    // notes. Each action carries its note index i and selects that tab.
    PopupMenu4->clear();
    Document& doc = host_.state().document;
    const std::vector<QIcon>& icons = memoIcons();
    for (int i = 0; i < doc.noteCount(); ++i) {
        // A title is shown as it is: '&' is no access key here.
        QString title = fromText(doc.codec(), doc.note(i).title);
        // For example, "A&B" becomes "A&&B", which the menu shows as A&B with no shortcut.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = PopupMenu4->addAction(title);
        if (kNoteListIcon < static_cast<int>(icons.size())) a->setIcon(icons[kNoteListIcon]);
        a->setIconVisibleInMenu(true);
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { host_.TabSelClick(i); });
    }
    // With no selected node the rect is empty and its top is 0, so the menu opens kNoteListDrop
    // (16) pixels below the view's top.
    const QRect row = selected ? view_->itemRect(selected) : QRect();
    QPoint at = view_->mapToGlobal(QPoint(0, row.top() + kNoteListDrop));
    // The pad's left edge, also when its content is scrolled sideways.
    if (QScrollArea* box = scrollBoxOf(view_)) at.setX(box->viewport()->mapToGlobal(QPoint(0, 0)).x());
    PopupMenu4->popup(at);
}

// ------------------------------------------------------------- the Memo Pad menu

void MemoPad::TreeMemoPadMouseUp(Qt::MouseButton button, const QPoint& pos, const QPoint& globalPos) {
    // Only a right release over a node opens the menu. The node used is the pad's selected one.
    if (button != Qt::RightButton || !view_->nodeAt(pos)) return;
    menuNode_ = pad_.Selected();
    const memopad::PadMenu which = memopad::padMenu(menuNode_);
    // PadMenu::none means the node has no menu, so nothing opens.
    if (which == memopad::PadMenu::none) return;
    QMenu* menu = host_.menu(ContainerId::MemoPadPopup);
    if (!menu) return;
    const bool all = which == memopad::PadMenu::all;
    // Restore and delete-completely are shown only for PadMenu::all. The empty-trash command stays
    // visible in every case.
    for (ItemId item : {ItemId::t_rest, ItemId::t_delco}) host_.action(item)->setVisible(all);
    menu->popup(globalPos);
}

void MemoPad::t_restClick() {
    TTreeViewNone* noteView = host_.activeTree();
    // Needs a remembered node and an active note tree to restore into.
    if (!menuNode_ || !noteView || !noteView->tree()) return;
    // What the note's encoding cannot hold is asked about before it is copied.
    const std::vector<char32_t> lost = charactersLostInCopy(menuNode_, noteView->tree()->codec());
    // If offerUtf8 returns false, the status bar names the characters that will be replaced. The
    // restore still goes ahead in both cases.
    if (!lost.empty() && !offerUtf8(host_, lost))
        host_.showStatus(u8(msg::kUnmappableReplaced) + describeUnmappable(lost));
    applyOutcome(host_, memopad::restore(menuNode_, *noteView->tree()));
}

void MemoPad::t_delcoClick() { applyOutcome(host_, memopad::deleteCompletely(menuNode_)); }

void MemoPad::t_cliClick() { applyOutcome(host_, memopad::emptyTrash(pad_, menuNode_)); }

// ------------------------------------------------------------- events

bool MemoPad::eventFilter(QObject* watched, QEvent* e) {
    // Always returns false, so this only observes releases and never consumes them.
    if (watched == view_ && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        TreeMemoPadMouseUp(me->button(), me->position().toPoint(), me->globalPosition().toPoint());
    }
    return false;
}

void MemoPad::nodeAboutToBeRemoved(TreeNode* node) {
    // Also clears when an ancestor is removed, because removing a parent takes the remembered node
    // with it.
    if (menuNode_ && (menuNode_ == node || menuNode_->hasAsParent(node))) menuNode_ = nullptr;
}

void MemoPad::aboutToBeCleared(TreeView*) { menuNode_ = nullptr; }

// The handlers capture the raw pointer. The object lives as long as the main window that parents
// it.
MemoPad* installMemoPad(MainHost& host) {
    auto* m = new MemoPad(host);
    host.setHandler(CommandId::t_restClick, [m](QAction*) { m->t_restClick(); });
    host.setHandler(CommandId::t_delcoClick, [m](QAction*) { m->t_delcoClick(); });
    host.setHandler(CommandId::t_cliClick, [m](QAction*) { m->t_cliClick(); });
    return m;
}

}  // namespace bq::ui
