/*
 * Connects each note tree and the Memo Pad tree to its scroll box, keeps the tree's page fitted to
 * its memos, and handles the note trees' selection, expansion, clicks, drag and drop, and the
 * caption editor Edit2. attach puts the view on a content page inside the box and records it in
 * trees_. owners_ maps every watched object back to its view so eventFilter can look it up
 * directly. Size changes are batched by scheduleRefit into one zero-delay timer. A selection
 * change scrolls the caption into view, then stores Editor1's text and shows the new memo's.
 * capsetOpen opens Edit2; Edit2Exit commits it on Enter, Escape, focus loss or a tab press.
 */
#include "outline/ui/treehandlers.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include <QMainWindow>

#include "host/mainhost.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "outline/memocmds.h"
#include "window/ui/qtext.h"
#include "window/ui/tabstrip.h"

namespace bq::ui {

namespace {

// The payload is the source tree's objectName in UTF-8. A drop is accepted only where it matches
// the target's name.
constexpr const char* kMemoMime = "application/x-branchquill-memo";

}  // namespace

// Edit2's Tag 0 means no memo is being edited; editedMemo only accepts negative tags. startDrag
// defaults to execDrag but can be replaced.
TreeHandlers::TreeHandlers(MainHost& host) : QObject(&host.mainWindow()), host_(host), st_(host.state()) {
    setObjectName(QStringLiteral("TreeHandlers"));
    Edit2 = new QLineEdit(&host.noteArea());
    Edit2->setObjectName("Edit2");
    Edit2->hide();
    Edit2->setProperty("Tag", 0);
    Edit2->installEventFilter(this);
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    startDrag = [this](TTreeViewNone* view) { execDrag(view); };

    // A press on the note tab strip commits the caption first; then the
    // current note's tree is the one entered. A tab drag gives it the keys.
    TNoteTabStrip& strip = host.tabStrip();
    // Commits an open caption before the tab switch changes which note is active.
    connect(&strip, &TNoteTabStrip::pressed, this, &TreeHandlers::Edit2Exit);
    connect(&strip, &TNoteTabStrip::treeEntered, this, [this] {
        if (TTreeViewNone* t = host_.activeTree()) TreeView0Enter(t);
    });
    connect(&strip, &TNoteTabStrip::dragEnded, this, [this] {
        if (TTreeViewNone* t = host_.activeTree()) t->setFocus();
    });
}

TreeHandlers::~TreeHandlers() = default;

// ------------------------------------------------------------- wiring

void TreeHandlers::attachNoteTree(TTreeViewNone* view, QScrollArea* scrollBox) { attach(view, scrollBox, false); }

void TreeHandlers::attachMemoPad(TTreeViewNone* view, QScrollArea* memoScroll) { attach(view, memoScroll, true); }

void TreeHandlers::attach(TTreeViewNone* view, QScrollArea* box, bool memoPad) {
    // Reattaching the same view replaces its whole entry with fresh state.
    Attached& a = trees_[view];
    a = Attached{};
    a.view = view;
    a.box = box;
    a.memoPad = memoPad;

    // Memos can only be dropped onto note trees, never onto the pad.
    view->setAcceptDrops(!memoPad);
    // The content the scroll box scrolls: the tree, sized to its memos, on a
    // page at least as large as the visible area.
    auto* content = new QWidget;
    content->setObjectName(view->objectName() + "Content");
    // The page below the last memo is filled with the tree's Base colour, so the area looks
    // continuous with the tree.
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, view->palette().color(QPalette::Base));
    content->setPalette(pal);
    view->setParent(content);
    view->move(0, 0);
    view->show();
    // With widgetResizable off, the box does not size the content; fit() does.
    box->setWidgetResizable(false);
    box->setWidget(content);
    box->setFrameShape(QFrame::NoFrame);
    content->installEventFilter(this);

    view->installEventFilter(this);
    box->viewport()->installEventFilter(this);
    // These three objects are recorded so that forget() can remove exactly their owners_ entries.
    a.watched[0] = content;
    a.watched[1] = view;
    a.watched[2] = box->viewport();
    for (const QObject* o : a.watched) owners_.insert(o, view);
    // A tree destroyed with its page without being detached must not leave
    // an entry a later tree at the same address would find.
    connect(view, &QObject::destroyed, this, [this, view] { forget(view); });

    auto refit = [this, view] {
        if (Attached* a = find(view)) scheduleRefit(*a);
    };
    // Both kinds of tree refit after structural changes; the remaining signals are wired only for
    // note trees.
    connect(view, &TTreeViewNone::structureChanged, this, refit);
    if (!memoPad) {
        connect(view, &TTreeViewNone::currentChanged, this, [this, view](TreeNode* n) {
            TreeView0Changing(view, n);
            TreeView0Change(view, n);
        });
        connect(view, &TTreeViewNone::expanded, this, [this, view](TreeNode* n) { TreeView0Expanded(view, n); });
        connect(view, &TTreeViewNone::collapsed, this, [this, view](TreeNode* n) { TreeView0Collapsed(view, n); });
        connect(view, &TTreeViewNone::memosAdded, this, [this, view] { TreeView0Addition(view); });
        connect(view, &TTreeViewNone::clicked, this, [this, view](const QPoint& pos) { TreeView0Click(view, pos); });
        connect(view, &TTreeViewNone::doubleClicked, this,
                [this, view](const QPoint& pos) { TreeView0DblClick(view, pos); });
    }
    // The Memo Pad's own handlers are its module's (outline/ui/memopad).
    fit(a);
}

void TreeHandlers::detachTree(TTreeViewNone* view) {
    forget(view);
    // A pending drag source from the detached tree's document is dropped, so a later drop cannot
    // use it.
    if (dragnode && view && dragnode->owner() == view->tree()) dragnode = nullptr;
}

void TreeHandlers::forget(const TTreeViewNone* view) {
    const auto it = trees_.find(view);
    if (it == trees_.end()) return;
    for (const QObject* o : it->second.watched)
        if (owners_.value(o) == view) owners_.remove(o);
    trees_.erase(it);
}

TreeHandlers::Attached* TreeHandlers::find(TTreeViewNone* view) {
    const auto it = view ? trees_.find(view) : trees_.end();
    // An entry whose recorded view differs from the key counts as not found.
    return it != trees_.end() && it->second.view == view ? &it->second : nullptr;
}

const TreeHandlers::Attached* TreeHandlers::find(TTreeViewNone* view) const {
    const auto it = view ? trees_.find(view) : trees_.end();
    return it != trees_.end() && it->second.view == view ? &it->second : nullptr;
}

bool TreeHandlers::protectedEdit() const { return host_.blocked(CommandGuard::editProtection); }

// ------------------------------------------------------------- fitting

void TreeHandlers::fit(Attached& a) {
    // Clearing the flag here means a fit already queued by scheduleRefit skips this tree.
    a.refitPending = false;
    TTreeViewNone* view = a.view;
    QScrollArea* box = a.box;
    if (!view || !box) return;
    QWidget* content = box->widget();
    a.fit = fitTree(view->extent(), view->itemHeight(), a.memoPad);

    // The room left once the scroll bars this content needs are shown, so
    // that filling the width never brings up a bar of its own.
    const QSize full = box->maximumViewportSize();
    const int barWidth = box->verticalScrollBar()->sizeHint().width();
    const int barHeight = box->horizontalScrollBar()->sizeHint().height();
    const int wantW = a.fit.empty ? 0 : a.fit.horizontalRange;
    const int item = view->itemHeight();
    // The bars depend on each other. Example: viewport 400x300, bars 16 px, horizontalRange 390
    // and a vertical bar needed. Then 390 > 400-16, so a horizontal bar is needed too; the
    // vertical test is rerun against 284, and client becomes 384x284.
    bool needV = needsVerticalBar(a.fit, item, a.memoPad, full.height());
    const bool needH = wantW > full.width() - (needV ? barWidth : 0);
    if (needH) needV = needsVerticalBar(a.fit, item, a.memoPad, full.height() - barHeight);
    const QSize client(full.width() - (needV ? barWidth : 0), full.height() - (needH ? barHeight : 0));
    // The page is never shorter than the visible area. Without a vertical bar it is exactly the
    // client height, so no bar appears.
    const int contentHeight = needV ? std::max(a.fit.verticalRange, client.height()) : client.height();
    // Updates are paused during the resizes, so the intermediate sizes are never painted.
    view->setUpdatesEnabled(false);
    if (a.fit.empty) {
        // An empty tree gets height 0 but keeps at least the client width.
        view->resize(std::max(view->width(), client.width()), 0);
        content->resize(client.width(), contentHeight);
    } else {
        // The tree is at least as wide as the client, so its rows span the visible width.
        view->resize(std::max(a.fit.treeWidth, client.width()), a.fit.treeHeight);
        content->resize(std::max(a.fit.horizontalRange, client.width()), contentHeight);
    }
    view->setUpdatesEnabled(true);
}

void TreeHandlers::scheduleRefit(Attached& a) {
    // Each tree is queued at most once. Only the first entry in an empty queue starts the timer;
    // later ones ride on it.
    if (a.refitPending) return;
    a.refitPending = true;
    refitQueue_.push_back(a.view);
    if (refitQueue_.size() > 1) return;
    // Bulk changes (a load, a large delete) fit once, after they are done;
    // one call for all trees, not one waiting in the event queue per tree.
    QTimer::singleShot(0, this, [this] {
        // The queue is taken and cleared before fitting, so trees scheduled during the fits start
        // a new timer. QPointer turns destroyed views into null, which find() rejects.
        const std::vector<QPointer<TTreeViewNone>> queue = std::move(refitQueue_);
        refitQueue_.clear();
        for (const QPointer<TTreeViewNone>& view : queue)
            if (Attached* a = find(view); a && a->refitPending) fit(*a);
    });
}

void TreeHandlers::scrolls(int TabNo) {
    NotePage* page = nullptr;
    // A negative TabNo means the active page. Any other value is a note index, and an index past
    // the last note does nothing.
    if (TabNo < 0) {
        page = host_.activePage();
    } else if (TabNo < st_.document.noteCount()) {
        page = host_.pageOfNumber(st_.document.note(TabNo).number);
    }
    if (!page) return;
    if (Attached* a = find(page->TreeView)) fit(*a);
}

void TreeHandlers::scrolls2() {
    if (Attached* a = find(host_.memoPadTree())) fit(*a);
}

TreeFit TreeHandlers::lastFit(TTreeViewNone* view) const {
    const Attached* a = find(view);
    // A view that was never attached yields a default TreeFit.
    return a ? a->fit : TreeFit{};
}

// ------------------------------------------------------------- selection

void TreeHandlers::TreeView0Changing(TTreeViewNone* view, TreeNode* node) {
    if (protectedEdit() || !node) return;
    Attached* a = find(view);
    if (!a || !a->box) return;
    // A pending fit is done now, so the caption's rect and the scroll ranges are current before
    // scrolling.
    if (a->refitPending) fit(*a);
    const QRect r = view->captionRect(node);
    if (r.isEmpty()) return;
    QScrollBar* hb = a->box->horizontalScrollBar();
    QScrollBar* vb = a->box->verticalScrollBar();
    const QSize client = a->box->viewport()->size();
    // Both axes are scrolled for note trees; the rect's right and bottom are made exclusive as
    // scrollIntoView expects.
    const ScrollPosition to = scrollIntoView({r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                                             {hb->value(), vb->value()}, client.width(), client.height());
    hb->setValue(to.horizontal);
    vb->setValue(to.vertical);
}

void TreeHandlers::TreeView0Change(TTreeViewNone*, TreeNode* node) {
    TForm2* view = host_.memoView();
    // With no memo view, only openflg is set.
    if (!view) {
        st_.openflg = true;
        return;
    }
    // Editor1 always holds the text of SelectNodes, so storing it back can
    // only ever reach the memo it came from.
    if (loading_) return;
    // While openflg is false, a change does not swap Editor1's text; it only sets the flag.
    // Otherwise the old memo's text is stored before the new one is shown.
    if (st_.openflg) {
        if (st_.SelectNodes) view->storeMemo();
        view->showMemo(node);
    }
    st_.openflg = true;
    view->Editor1Change();
}

void TreeHandlers::TreeView0Enter(TTreeViewNone* view) {
    TForm2* f2 = host_.memoView();
    if (!f2) return;
    f2->showEditor1();
    TreeNode* selected = view->tree() ? view->tree()->Selected() : nullptr;
    // The swap happens only when Editor1 holds a different memo than the tree's selection, and
    // only once openflg is set.
    if (st_.SelectNodes != selected && st_.openflg) {
        if (st_.SelectNodes) f2->storeMemo();
        f2->showMemo(selected);
    }
}

void TreeHandlers::TreeView0Click(TTreeViewNone* view, const QPoint& pos) {
    if (!view->onMemo(pos)) return;
    TForm2* f2 = host_.memoView();
    // Showing the hidden memo view takes activation, so it is given back to the main window.
    if (f2 && f2->isHidden() && st_.Setting.memopop) {
        f2->show();
        host_.mainWindow().activateWindow();
    }
}

void TreeHandlers::TreeView0DblClick(TTreeViewNone* view, const QPoint& pos) {
    if (view->onMemo(pos)) host_.editing();
}

// Fitting waits for the end of the event: expanding many memos at once (a
// load restoring its expansion) then fits once.
void TreeHandlers::TreeView0Expanded(TTreeViewNone* view, TreeNode* node) {
    // The expansion state is recorded in the node's data, when it has any.
    if (node->data()) node->data()->Fexpand = 1;
    if (Attached* a = find(view)) scheduleRefit(*a);
}

void TreeHandlers::TreeView0Collapsed(TTreeViewNone* view, TreeNode* node) {
    if (node->data()) node->data()->Fexpand = 0;
    if (Attached* a = find(view)) scheduleRefit(*a);
}

void TreeHandlers::TreeView0Addition(TTreeViewNone* view) {
    if (Attached* a = find(view)) scheduleRefit(*a);
    // Added memos make the hit list out of date, so it is emptied.
    host_.emptyHitList();
}

// ------------------------------------------------------------- mouse and drag

void TreeHandlers::TreeView0MouseDown(TTreeViewNone* view, Qt::MouseButton button, const QPoint& pos) {
    if (protectedEdit()) return;
    TreeNode* at = view->nodeAt(pos);
    // A right press selects the memo under the pointer before any menu opens.
    if (button == Qt::RightButton && at) at->owner()->Select(at);
    dragnode = at;
    treed = false;
    // dragnode is set even off a memo, possibly to null. treed and dragpos are set only when the
    // press is on a memo.
    if (!view->onMemo(pos)) return;
    dragpos = pos;
    treed = true;
    // A right-button press is remembered so that TreeView0DragDrop refuses the drop.
    mright = button == Qt::RightButton;
}

void TreeHandlers::TreeView0MouseMove(TTreeViewNone* view, Qt::MouseButtons buttons, const QPoint& pos) {
    if (protectedEdit()) return;
    // A drag needs the left button held, a press that began on a memo, and the pointer still on a
    // memo.
    if (!view->onMemo(pos) || !treed || !dragnode || !(buttons & Qt::LeftButton)) return;
    if (!memoDragStarts(pos.x() - dragpos.x(), pos.y() - dragpos.y())) return;
    // treed is cleared first, so one press starts at most one drag.
    treed = false;
    TreeView0StartDrag();
    if (startDrag) startDrag(view);
}

void TreeHandlers::TreeView0MouseUp() { treed = false; }

// The tab strip runs its drags inside itself, so no tab drag marker can be
// pending when a memo drag starts; there is nothing to clear.
void TreeHandlers::TreeView0StartDrag() {}

bool TreeHandlers::TreeView0DragOver(TTreeViewNone* target, const QString& sourceName) {
    if (protectedEdit()) return false;
    // Only drags whose recorded source name equals this tree's own name are accepted, which means
    // drags within the same tree.
    return sourceName == target->objectName();
}

void TreeHandlers::TreeView0DragDrop(TTreeViewNone* target, const QString& sourceName, const QPoint& pos, bool ctrl) {
    // Refused under edit protection and after a right-button press. Returning here does not reset
    // mright.
    if (protectedEdit() || mright) return;
    Attached* a = find(target);
    if (!a) return;
    TreeView& tree = *target->tree();
    TreeNode* t = target->nodeAt(pos);
    if (sourceName == target->objectName() && t && dragnode && dragnode->owner() == &tree) {
        // A drop onto the selected memo does nothing and skips the refit below.
        if (t == tree.Selected()) {
            mright = false;
            return;
        }
        target->setUpdatesEnabled(false);
        memocmd::dropMemo(st_.document, tree, dragnode, t, ctrl);
        host_.emptyHitList();
        target->setUpdatesEnabled(true);
        // Also when the move was refused: the user did move something.
        st_.document.edittree = true;
    }
    mright = false;
    // Fits at once rather than scheduling, so the moved memos are laid out before the next event.
    fit(*a);
}

void TreeHandlers::execDrag(TTreeViewNone* view) {
    auto* drag = new QDrag(view);
    auto* mime = new QMimeData;
    mime->setData(kMemoMime, view->objectName().toUtf8());
    drag->setMimeData(mime);
    // exec() blocks until the drag ends. The drag is a child of the view and owns the MIME data.
    drag->exec(Qt::MoveAction);
}

// ------------------------------------------------------------- caption editor

void TreeHandlers::capsetOpen() {
    TTreeViewNone* view = host_.activeTree();
    if (!view) return;
    Attached* a = find(view);
    if (!a) return;
    TreeNode* s = view->tree()->Selected();
    if (!s) return;
    if (a->refitPending) fit(*a);
    const QRect r = view->captionRect(s);
    const QPoint at = view->mapTo(&host_.noteArea(), r.topLeft());
    // Editor rect, e.g. caption at (40, 60) size 80x16: the editor is placed at (40, 59) with size
    // 90x17, in note-area coordinates.
    Edit2->setGeometry(at.x(), at.y() - 1, r.width() + 10, r.height() + 1);
    // A negative tag encodes the memo's absolute index. editedNote_ stores the note from the
    // view's Tag, so a later commit finds the memo even if the active tab has changed.
    Edit2->setProperty("Tag", captionEditorTag(s->absoluteIndex()));
    editedNote_ = view->property("Tag").toInt();
    Edit2->setFont(view->font());
    Edit2->setText(fromText(s->owner()->codec(), s->text()));
    Edit2->show();
    Edit2->raise();
    Edit2->setFocus();
    // The text is all selected, so typing replaces the caption.
    Edit2->selectAll();
}

void TreeHandlers::Edit2Change() {
    // Resizes only while a memo is being edited and the editor is visible: the width of the text
    // in the main window's font, plus 15 pixels.
    if (Edit2->property("Tag").toInt() >= 0 || Edit2->isHidden()) return;
    Edit2->resize(QFontMetrics(host_.mainWindow().font()).horizontalAdvance(Edit2->text()) + 15, Edit2->height());
}

bool TreeHandlers::Edit2KeyDown(int key) {
    // Other keys return false and reach the line edit. Escape first restores the stored caption,
    // so the commit that follows writes the old text back.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
    if (key == Qt::Key_Escape)
        if (TreeNode* memo = editedMemo()) Edit2->setText(fromText(memo->owner()->codec(), memo->text()));
    // The view is taken before Edit2Exit, which resets editedNote_.
    TTreeViewNone* view = editedView();
    Edit2Exit();
    // The keys go back to the tree, so Down and F2 go on working at once.
    if (view && view == host_.activeTree()) view->setFocus(Qt::OtherFocusReason);
    return true;
}

TTreeViewNone* TreeHandlers::editedView() {
    NotePage* page = host_.pageOfNumber(editedNote_);
    return page ? page->TreeView : nullptr;
}

// The memo being renamed, found in the note the editor was opened on:
// whatever note is current by the time the caption is committed.
TreeNode* TreeHandlers::editedMemo() {
    const int tag = Edit2->property("Tag").toInt();
    Note* note = st_.document.findNoteByNumber(editedNote_);
    if (!note || tag >= 0) return nullptr;
    // itemOrNull yields null when the index no longer names a memo in that note.
    return note->tree.itemOrNull(captionEditorIndex(tag));
}

void TreeHandlers::Edit2Exit() {
    // hide() below moves focus away, and the FocusOut filter would call back in here; committing_
    // stops that second commit.
    if (Edit2->isHidden() || committing_) return;
    committing_ = true;
    if (TreeNode* memo = editedMemo()) {
        std::vector<char32_t> lost;
        std::string caption = toText(memo->owner()->codec(), Edit2->text(), &lost);
        if (!lost.empty()) {
            // The caption stays as it was rather than gaining '?' marks.
            host_.showStatus(QString::fromUtf8(msg::kCaptionUnmappable) + describeUnmappable(lost));
            caption = memo->text();
        }
        memo->setText(std::move(caption));
        // The tree is marked modified even when the caption did not change.
        st_.document.edittree = true;
    }
    // Focus is read before hide(), which takes it away.
    const bool hadFocus = Edit2->hasFocus();
    TTreeViewNone* view = editedView();
    Edit2->hide();
    Edit2->setProperty("Tag", 0);
    editedNote_ = -1;
    host_.tabStrip().update();
    // Focus returns to the tree only if it is still the active one and the editor had focus or
    // nothing has it. A click elsewhere keeps the focus it gave.
    if (view && view == host_.activeTree() && (hadFocus || QApplication::focusWidget() == nullptr)) view->setFocus();
    committing_ = false;
}

// ------------------------------------------------------------- events

bool TreeHandlers::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Edit2) {
        // Returning true consumes Enter, Return and Escape.
        if (e->type() == QEvent::KeyPress) return Edit2KeyDown(static_cast<QKeyEvent*>(e)->key());
        if (e->type() == QEvent::FocusOut) Edit2Exit();
        return false;
    }
    // Looked up, not searched for: with thousands of notes a search per
    // event made opening a file quadratic.
    TTreeViewNone* owner = owners_.value(watched);
    Attached* found = owner ? find(owner) : nullptr;
    if (found && found->view && found->box) {
        Attached& a = *found;
        // A viewport resize changes the client size, so the tree is refitted once the event is
        // done.
        if (watched == a.box->viewport() && e->type() == QEvent::Resize) {
            scheduleRefit(a);
            return false;
        }
        if (watched == a.box->widget()) {
            // Below the last memo: the tree's own menu and focus.
            if (e->type() == QEvent::MouseButtonPress) {
                a.view->setFocus();
                if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
                    emit a.view->customContextMenuRequested(
                        a.view->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()));
            }
            return false;
        }
        // Memo Pad trees take only resize and page events from here.
        if (a.memoPad) return false;
        TTreeViewNone* view = a.view;
        if (watched == view && e->type() == QEvent::FocusIn) {
            TreeView0Enter(view);
            return false;
        }
        if (watched != view) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(e);
                TreeView0MouseDown(view, me->button(), me->position().toPoint());
                return false;
            }
            case QEvent::MouseMove: {
                auto* me = static_cast<QMouseEvent*>(e);
                TreeView0MouseMove(view, me->buttons(), me->position().toPoint());
                return false;
            }
            case QEvent::MouseButtonRelease:
                TreeView0MouseUp();
                return false;
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* de = static_cast<QDragMoveEvent*>(e);
                const QString source = QString::fromUtf8(de->mimeData()->data(kMemoMime));
                // DragEnter and DragMove are always consumed. They are accepted only for the memo
                // format from the same tree.
                if (de->mimeData()->hasFormat(kMemoMime) && TreeView0DragOver(view, source))
                    de->acceptProposedAction();
                else
                    de->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* de = static_cast<QDropEvent*>(e);
                // Drops without the memo format pass on to the widget.
                if (!de->mimeData()->hasFormat(kMemoMime)) return false;
                TreeView0DragDrop(view, QString::fromUtf8(de->mimeData()->data(kMemoMime)), de->position().toPoint(),
                                  de->modifiers() & Qt::ControlModifier);
                de->acceptProposedAction();
                return true;
            }
            default:
                return false;
        }
    }
    return false;
}

void TreeHandlers::reveal(TreeNode* node) {
    NotePage* page = host_.activePage();
    if (!node || !page || !page->TreeView || !page->ScrollBox) return;
    // The active tree is fitted first, so itemRect and the scroll range are current.
    scrolls(-1);
    const QRect r = page->TreeView->itemRect(node);
    // Puts the memo's top at half the box height. Example: item top 500 and box height 200 give a
    // value of 400; the scroll bar clamps values outside its range.
    if (!r.isEmpty()) page->ScrollBox->verticalScrollBar()->setValue(r.top() - page->ScrollBox->height() / 2);
    page->TreeView->setFocus();
}

QWidget* TreeHandlers::activeTreeWidget() { return host_.activeTree(); }

}  // namespace bq::ui
