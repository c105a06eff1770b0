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

#include "app/form1.h"
#include "app/forms.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"
#include "outline/memocmds.h"
#include "outline/ui/treemodel.h"
#include "window/ui/qtext.h"

namespace bq::ui {

namespace {

constexpr const char* kMemoMime = "application/x-branchquill-memo";
// Room between the icon and the caption text, and around the text, as the
// item delegate paints them.
constexpr int kIconWidth = 14;
constexpr int kIconGap = 4;
constexpr int kTextPad = 3;

int itemHeightOf(QTreeView* view, TreeModel* model) {
    if (model->rowCount() > 0) {
        const int h = view->visualRect(model->index(0, 0)).height();
        if (h > 0) return h;
    }
    return std::max(view->fontMetrics().height() + 2, kIconWidth + 2);
}

}  // namespace

TreeHandlers::TreeHandlers(TForm1& form, MainState& state) : QObject(&form), form_(form), st_(state) {
    Edit2 = new QLineEdit(form.Panel3);
    Edit2->setObjectName("Edit2");
    Edit2->hide();
    Edit2->setProperty("Tag", 0);
    Edit2->installEventFilter(this);
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    startDrag = [this](QTreeView* view) { execDrag(view); };
}

TreeHandlers::~TreeHandlers() = default;

// ------------------------------------------------------------- wiring

void TreeHandlers::attachNoteTree(QTreeView* view, TreeModel* model, QScrollArea* scrollBox) {
    attach(view, model, scrollBox, false);
}

void TreeHandlers::attachMemoPad(QTreeView* view, TreeModel* model, QScrollArea* memoScroll) {
    attach(view, model, memoScroll, true);
}

void TreeHandlers::attach(QTreeView* view, TreeModel* model, QScrollArea* box, bool memoPad) {
    Attached a;
    a.view = view;
    a.model = model;
    a.box = box;
    a.memoPad = memoPad;
    trees_.append(a);

    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAutoScroll(false);
    view->setDragEnabled(false);
    view->setAcceptDrops(!memoPad);
    view->viewport()->setAcceptDrops(!memoPad);
    // The content the scroll box scrolls: the tree, sized to its memos, on a
    // page at least as large as the visible area.
    auto* content = new QWidget;
    content->setObjectName(view->objectName() + "Content");
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, view->palette().color(QPalette::Base));
    content->setPalette(pal);
    view->setParent(content);
    view->move(0, 0);
    view->show();
    box->setWidgetResizable(false);
    box->setWidget(content);
    box->setFrameShape(QFrame::NoFrame);
    content->installEventFilter(this);

    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    box->viewport()->installEventFilter(this);

    if (!memoPad) {
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, view, model](const QModelIndex& cur, const QModelIndex&) {
                    TreeNode* n = model->nodeOf(cur);
                    TreeView0Changing(view, n);
                    TreeView0Change(view, n);
                });
        connect(view, &QTreeView::expanded, this, [this, view, model](const QModelIndex& i) {
            if (TreeNode* n = model->nodeOf(i)) TreeView0Expanded(view, n);
        });
        connect(view, &QTreeView::collapsed, this, [this, view, model](const QModelIndex& i) {
            if (TreeNode* n = model->nodeOf(i)) TreeView0Collapsed(view, n);
        });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this, view] { TreeView0Addition(view); });
        connect(view, &QTreeView::clicked, this, [this, view](const QModelIndex&) {
            TreeView0Click(view, view->viewport()->mapFromGlobal(QCursor::pos()));
        });
        connect(view, &QTreeView::doubleClicked, this, [this, view](const QModelIndex&) {
            TreeView0DblClick(view, view->viewport()->mapFromGlobal(QCursor::pos()));
        });
    } else {
        connect(view, &QTreeView::expanded, this, [this, view] {
            if (Attached* a = find(view)) scheduleRefit(*a);
        });
        connect(view, &QTreeView::collapsed, this, [this, view] {
            if (Attached* a = find(view)) scheduleRefit(*a);
        });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this, view] {
            if (Attached* a = find(view)) scheduleRefit(*a);
        });
    }
    auto refit = [this, view] {
        if (Attached* a = find(view)) scheduleRefit(*a);
    };
    connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
    connect(model, &QAbstractItemModel::rowsMoved, this, refit);
    connect(model, &QAbstractItemModel::modelReset, this, refit);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [refit](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.size() == 1 && roles.front() == Qt::DecorationRole) return;
                refit();
            });
    fit(trees_.last());
}

void TreeHandlers::detachTree(QTreeView* view) {
    for (int i = 0; i < trees_.size(); ++i)
        if (trees_[i].view == view || !trees_[i].view) trees_.removeAt(i--);
    if (dragnode && view && dragnode->owner() == &static_cast<TreeModel*>(view->model())->tree()) dragnode = nullptr;
}

TreeHandlers::Attached* TreeHandlers::find(QTreeView* view) {
    for (Attached& a : trees_)
        if (a.view == view) return &a;
    return nullptr;
}

const TreeHandlers::Attached* TreeHandlers::find(QTreeView* view) const {
    for (const Attached& a : trees_)
        if (a.view == view) return &a;
    return nullptr;
}

TreeHandlers::Attached* TreeHandlers::findByViewport(QObject* o) {
    for (Attached& a : trees_)
        if (a.view && (a.view->viewport() == o || a.view == o)) return &a;
    return nullptr;
}

bool TreeHandlers::protectedEdit() const { return st_.editflg != 0; }

// ------------------------------------------------------------- fitting

// Measured once per caption and kept on the memo, so fitting 100,000 memos
// is a walk, not a text layout per memo.
static int captionWidth(const QFontMetrics& fm, const TreeNode& n) {
    int w = n.captionMeasure();
    if (w < 0) {
        w = fm.horizontalAdvance(fromSj(n.text())) + 2 * kTextPad;
        n.setCaptionMeasure(w);
    }
    return w;
}

QRect TreeHandlers::captionRect(QTreeView* view, const QModelIndex& index) const {
    const QRect item = view->visualRect(index);
    const TreeNode* n = static_cast<TreeModel*>(view->model())->nodeOf(index);
    if (item.isEmpty() || !n) return {};
    const int left = item.left() + kIconWidth + kIconGap;
    return QRect(left, item.top(), captionWidth(view->fontMetrics(), *n), item.height());
}

bool TreeHandlers::onMemo(QTreeView* view, const QPoint& pos) const {
    const QModelIndex i = view->indexAt(pos);
    if (!i.isValid()) return false;
    const QRect item = view->visualRect(i);
    const QRect caption = captionRect(view, i);
    return pos.x() >= item.left() && pos.x() < caption.right() + 1;
}

TreeNode* TreeHandlers::memoAt(QTreeView* view, const QPoint& pos) const {
    auto* model = static_cast<TreeModel*>(view->model());
    // The whole row counts, wherever in it the position lies.
    QModelIndex i = view->indexAt(pos);
    if (!i.isValid() && pos.y() >= 0) i = view->indexAt(QPoint(0, pos.y()));
    return i.isValid() ? model->nodeOf(i) : nullptr;
}

void TreeHandlers::fit(Attached& a) {
    a.refitPending = false;
    QTreeView* view = a.view;
    QScrollArea* box = a.box;
    if (!view || !box) return;
    QWidget* content = box->widget();
    const int itemHeight = itemHeightOf(view, a.model);
    const int indent = view->indentation();
    const int rootOffset = view->rootIsDecorated() ? indent : 0;
    const QFontMetrics fm = view->fontMetrics();
    auto captionRight = [&](const TreeNode& n, int level) {
        return rootOffset + indent * level + kIconWidth + kIconGap + captionWidth(fm, n);
    };
    const VisibleExtent extent = visibleExtent(a.model->tree(), captionRight);
    a.fit = fitTree(extent, itemHeight, a.memoPad);

    // The room left once the scroll bars this content needs are shown, so
    // that filling the width never brings up a bar of its own.
    const QSize full = box->maximumViewportSize();
    const int barWidth = box->verticalScrollBar()->sizeHint().width();
    const int barHeight = box->horizontalScrollBar()->sizeHint().height();
    const int wantW = a.fit.empty ? 0 : a.fit.horizontalRange;
    const int wantH = a.fit.verticalRange;
    bool needV = wantH > full.height();
    const bool needH = wantW > full.width() - (needV ? barWidth : 0);
    if (needH) needV = wantH > full.height() - barHeight;
    const QSize client(full.width() - (needV ? barWidth : 0), full.height() - (needH ? barHeight : 0));
    view->setUpdatesEnabled(false);
    if (a.fit.empty) {
        view->resize(std::max(view->width(), client.width()), 0);
        content->resize(client.width(), std::max(a.fit.verticalRange, client.height()));
    } else {
        view->resize(std::max(a.fit.treeWidth, client.width()), a.fit.treeHeight);
        content->resize(std::max(a.fit.horizontalRange, client.width()),
                        std::max(a.fit.verticalRange, client.height()));
    }
    view->setUpdatesEnabled(true);
}

void TreeHandlers::scheduleRefit(Attached& a) {
    if (a.refitPending) return;
    a.refitPending = true;
    QPointer<QTreeView> view = a.view;
    // Bulk changes (a load, a large delete) fit once, after they are done.
    QTimer::singleShot(0, this, [this, view] {
        if (!view) return;
        if (Attached* a = find(view); a && a->refitPending) fit(*a);
    });
}

void TreeHandlers::scrolls(int TabNo) {
    NotePage* page = nullptr;
    if (TabNo < 0) {
        page = form_.activePage();
    } else if (TabNo < st_.document.noteCount()) {
        page = form_.pageOfNumber(st_.document.note(TabNo).number);
    }
    if (!page) return;
    if (Attached* a = find(page->TreeView)) fit(*a);
}

void TreeHandlers::scrolls2() {
    if (Attached* a = find(form_.TreeMemoPad)) fit(*a);
}

TreeFit TreeHandlers::lastFit(QTreeView* view) const {
    const Attached* a = find(view);
    return a ? a->fit : TreeFit{};
}

// ------------------------------------------------------------- selection

void TreeHandlers::TreeView0Changing(QTreeView* view, TreeNode* node) {
    if (protectedEdit() || !node) return;
    Attached* a = find(view);
    if (!a || !a->box) return;
    if (a->refitPending) fit(*a);
    const QRect r = captionRect(view, a->model->indexOf(node));
    if (r.isEmpty()) return;
    QScrollBar* hb = a->box->horizontalScrollBar();
    QScrollBar* vb = a->box->verticalScrollBar();
    const QSize client = a->box->viewport()->size();
    const ScrollPosition to = scrollIntoView({r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                                             {hb->value(), vb->value()}, client.width(), client.height());
    hb->setValue(to.horizontal);
    vb->setValue(to.vertical);
}

void TreeHandlers::TreeView0Change(QTreeView*, TreeNode* node) {
    TForm2* view = forms().Form2;
    if (!view) {
        st_.openflg = true;
        return;
    }
    // Editor1 always holds the text of SelectNodes, so storing it back can
    // only ever reach the memo it came from.
    if (st_.openflg) {
        if (st_.SelectNodes) view->storeMemo();
        view->showMemo(node);
    }
    st_.openflg = true;
    view->Editor1Change();
}

void TreeHandlers::TreeView0Enter(QTreeView* view) {
    TForm2* f2 = forms().Form2;
    if (!f2) return;
    f2->showEditor1();
    auto* model = static_cast<TreeModel*>(view->model());
    TreeNode* selected = model->tree().Selected();
    if (st_.SelectNodes != selected && st_.openflg) {
        if (st_.SelectNodes) f2->storeMemo();
        f2->showMemo(selected);
    }
}

void TreeHandlers::TreeView0Click(QTreeView* view, const QPoint& pos) {
    if (!onMemo(view, pos)) return;
    TForm2* f2 = forms().Form2;
    if (f2 && f2->isHidden() && st_.Setting.memopop) {
        f2->show();
        form_.activateWindow();
    }
}

void TreeHandlers::TreeView0DblClick(QTreeView* view, const QPoint& pos) {
    if (onMemo(view, pos)) form_.runHandler("editing");
}

// Fitting waits for the end of the event: expanding many memos at once (a
// load restoring its expansion) then fits once.
void TreeHandlers::TreeView0Expanded(QTreeView* view, TreeNode* node) {
    if (node->data()) node->data()->Fexpand = 1;
    if (Attached* a = find(view)) scheduleRefit(*a);
}

void TreeHandlers::TreeView0Collapsed(QTreeView* view, TreeNode* node) {
    if (node->data()) node->data()->Fexpand = 0;
    if (Attached* a = find(view)) scheduleRefit(*a);
}

void TreeHandlers::TreeView0Addition(QTreeView* view) {
    if (Attached* a = find(view)) scheduleRefit(*a);
    form_.emptyHitList();
}

// ------------------------------------------------------------- mouse and drag

void TreeHandlers::TreeView0MouseDown(QTreeView* view, Qt::MouseButton button, const QPoint& pos) {
    if (protectedEdit()) return;
    TreeNode* at = memoAt(view, pos);
    if (button == Qt::RightButton && at) at->owner()->Select(at);
    dragnode = at;
    treed = false;
    if (!onMemo(view, pos)) return;
    dragpos = pos;
    treed = true;
    mright = button == Qt::RightButton;
}

void TreeHandlers::TreeView0MouseMove(QTreeView* view, Qt::MouseButtons buttons, const QPoint& pos) {
    if (protectedEdit()) return;
    if (!onMemo(view, pos) || !treed || !dragnode || !(buttons & Qt::LeftButton)) return;
    if (!memoDragStarts(pos.x() - dragpos.x(), pos.y() - dragpos.y())) return;
    treed = false;
    TreeView0StartDrag();
    if (startDrag) startDrag(view);
}

void TreeHandlers::TreeView0MouseUp() { treed = false; }

// The tab strip runs its drags inside itself, so no tab drag marker can be
// pending when a memo drag starts; there is nothing to clear.
void TreeHandlers::TreeView0StartDrag() {}

bool TreeHandlers::TreeView0DragOver(QTreeView* target, const QString& sourceName) {
    if (protectedEdit()) return false;
    return sourceName == target->objectName();
}

void TreeHandlers::TreeView0DragDrop(QTreeView* target, const QString& sourceName, const QPoint& pos, bool ctrl) {
    if (protectedEdit() || mright) return;
    Attached* a = find(target);
    if (!a) return;
    TreeView& tree = a->model->tree();
    TreeNode* t = memoAt(target, pos);
    if (sourceName == target->objectName() && t && dragnode && dragnode->owner() == &tree) {
        if (t == tree.Selected()) {
            mright = false;
            return;
        }
        target->setUpdatesEnabled(false);
        memocmd::dropMemo(st_.document, tree, dragnode, t, ctrl);
        form_.emptyHitList();
        target->setUpdatesEnabled(true);
        // Also when the move was refused: the user did move something.
        st_.edittree = true;
    }
    mright = false;
    fit(*a);
}

void TreeHandlers::execDrag(QTreeView* view) {
    auto* drag = new QDrag(view);
    auto* mime = new QMimeData;
    mime->setData(kMemoMime, view->objectName().toUtf8());
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

// ------------------------------------------------------------- caption editor

void TreeHandlers::capsetOpen() {
    QTreeView* view = form_.activeTree();
    if (!view) return;
    Attached* a = find(view);
    if (!a) return;
    TreeNode* s = a->model->tree().Selected();
    if (!s) return;
    if (a->refitPending) fit(*a);
    const QRect r = captionRect(view, a->model->indexOf(s));
    const QPoint at = view->viewport()->mapTo(form_.Panel3, r.topLeft());
    Edit2->setGeometry(at.x(), at.y() - 1, r.width() + 10, r.height() + 1);
    Edit2->setProperty("Tag", captionEditorTag(s->absoluteIndex()));
    Edit2->setFont(view->font());
    Edit2->setText(fromSj(s->text()));
    Edit2->show();
    Edit2->raise();
    Edit2->setFocus();
    Edit2->selectAll();
}

void TreeHandlers::Edit2Change() {
    if (Edit2->property("Tag").toInt() >= 0 || Edit2->isHidden()) return;
    Edit2->resize(QFontMetrics(form_.font()).horizontalAdvance(Edit2->text()) + 15, Edit2->height());
}

bool TreeHandlers::Edit2KeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Edit2Exit();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (QTreeView* view = form_.activeTree())
            if (TreeNode* s = static_cast<TreeModel*>(view->model())->tree().Selected())
                Edit2->setText(fromSj(s->text()));
        Edit2Exit();
        return true;
    }
    return false;
}

void TreeHandlers::Edit2Exit() {
    if (Edit2->isHidden() || committing_) return;
    committing_ = true;
    const int tag = Edit2->property("Tag").toInt();
    QTreeView* view = form_.activeTree();
    TreeNode* memo = nullptr;
    if (view && tag < 0) memo = static_cast<TreeModel*>(view->model())->tree().itemOrNull(captionEditorIndex(tag));
    if (memo) {
        std::vector<char32_t> lost;
        std::string caption = toSj(Edit2->text(), &lost);
        if (!lost.empty()) {
            // The caption stays as it was rather than gaining '?' marks.
            form_.showStatus(QStringLiteral("メモのタイトルに使えない文字があります: ") + describeUnmappable(lost));
            caption = memo->text();
        }
        memo->setText(std::move(caption));
        st_.edittree = true;
    }
    Edit2->hide();
    Edit2->setProperty("Tag", 0);
    if (form_.PaintBox1) form_.PaintBox1->update();
    if (view && QApplication::focusWidget() == nullptr) view->setFocus();
    committing_ = false;
}

// ------------------------------------------------------------- events

bool TreeHandlers::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Edit2) {
        if (e->type() == QEvent::KeyPress) return Edit2KeyDown(static_cast<QKeyEvent*>(e)->key());
        if (e->type() == QEvent::FocusOut) Edit2Exit();
        return false;
    }
    for (Attached& a : trees_) {
        if (!a.view || !a.box) continue;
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
                        a.view->viewport()->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()));
            }
            return false;
        }
        if (a.memoPad) continue;
        QTreeView* view = a.view;
        if (watched == view && e->type() == QEvent::FocusIn) {
            TreeView0Enter(view);
            return false;
        }
        if (watched != view->viewport()) continue;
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
            if (de->mimeData()->hasFormat(kMemoMime) && TreeView0DragOver(view, source))
                de->acceptProposedAction();
            else
                de->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(e);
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

}  // namespace bq::ui
