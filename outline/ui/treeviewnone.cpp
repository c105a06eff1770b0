/*
 * A tree widget that paints a TreeView itself, with no item model. A TreeRows object lists the
 * shown memos by row with their levels, and every position follows from the row times itemHeight()
 * and the level times the indentation; only the rows and line columns inside the exposed rectangle
 * are painted. Caption widths are measured once through a CaptionMeter and cached on each memo,
 * while captions longer than kWholeCaption bytes are converted only for the span that shows, using
 * a per-memo index in captionIndex_. As a tree observer, it gathers the changes made between
 * BeginUpdate and EndUpdate into one repaint and one set of signals in updateEnded, and when the
 * selected memo is removed it picks a successor. Mouse, key and type-ahead input all select
 * through the core tree, and its selectionChanged callback then repaints and signals.
 */
#include "outline/ui/treeviewnone.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>

#include "outline/ui/treeaccessible.h"
#include "window/ui/qtext.h"

namespace bq::ui {

namespace {

constexpr int kButtonSize = 9;  // the square with the plus or minus
// Captions up to this many bytes are drawn whole.
constexpr std::size_t kWholeCaption = 1024;

// This is the CaptionMeter callback. The context is the view, and the bytes are whatever the meter
// hands over. The result is a width in 64ths of a pixel, so fractional advances add up without
// rounding each piece: an advance of 7.3 px returns 467.
int measureChar(void* context, std::string_view bytes) {
    const auto* view = static_cast<const TTreeViewNone*>(context);
    return qRound(QFontMetricsF(view->font()).horizontalAdvance(fromText(view->textCodec(), bytes)) * 64);
}

}  // namespace

// This is the width callback for TreeRows: the right edge of a memo's caption at the given level,
// computed as the icon's left edge plus the icon, the gap and the cached caption width.
int TTreeViewNone::captionRightOf(void* context, const TreeNode& node, int level) {
    const auto* view = static_cast<const TTreeViewNone*>(context);
    return view->iconLeft(level) + kIconSize + kIconGap + view->captionWidth(node);
}

TTreeViewNone::TTreeViewNone(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole exposed rectangle itself, so Qt does not need to clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(false);
    installTreeAccessibility();
    // Type-ahead measures the pauses between keystrokes against this clock.
    typedClock_.start();
}

TTreeViewNone::~TTreeViewNone() {
    dropAccessibleItems();
    if (tree_) tree_->removeObserver(this);
}

void TTreeViewNone::dropAccessibleItems() {
    // The accessibility registry owns these interfaces by id, so each one is deleted through
    // QAccessible.
    for (const auto& [node, id] : accessibleItems_) QAccessible::deleteAccessibleInterface(id);
    accessibleItems_.clear();
}

void TTreeViewNone::tellAccessibility(TreeNode* selected) {
    const int row = rowOf(selected);
    // rowOf gives -1 for a null memo or one that is not shown, and no event is sent then.
    if (!QAccessible::isActive() || row < 0) return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(row);
    QAccessible::updateAccessibility(&selection);
    // A focus event goes out only while this widget has the focus. A selection changed while
    // another widget holds it announces only the selection.
    if (!hasFocus()) return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
}

void TTreeViewNone::setTree(TreeView* tree) {
    // Everything cached for the old tree is dropped before switching: accessible items, caption
    // indexes, the pressed memo and the rows.
    dropAccessibleItems();
    captionIndex_.clear();
    if (tree_) tree_->removeObserver(this);
    tree_ = tree;
    pressed_ = nullptr;
    rows_.reset();
    // With no tree the view stays empty, and paintEvent only fills the background.
    if (!tree_) return;
    // The rows hear of a change before this view does, so they are stale by
    // the time anything here asks them.
    rows_ = std::make_unique<TreeRows>(*tree_, &captionRightOf, this);
    tree_->addObserver(this);
    update();
}

void TTreeViewNone::setIcons(const std::vector<QIcon>& icons) {
    icons_.clear();
    // Pixmaps are rendered once, at icon size and the current device pixel ratio, so painting only
    // copies them.
    for (const QIcon& i : icons) icons_.push_back(i.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    update();
}

void TTreeViewNone::setIndentation(int pixels) {
    // A negative indentation is clamped to 0.
    indent_ = std::max(pixels, 0);
    // Row geometry depends on the indentation, so the rows' cached layout is invalidated, and
    // structureChanged tells listeners that the extent may differ.
    if (rows_) rows_->invalidate();
    emit structureChanged();
    update();
}

void TTreeViewNone::setRootIsDecorated(bool on) {
    rootDecorated_ = on;
    if (rows_) rows_->invalidate();
    emit structureChanged();
    update();
}

// ------------------------------------------------------------- geometry

int TTreeViewNone::itemHeight() const { return std::max(fontMetrics().height() + 2, kIconSize + 4); }

// For example, with an indent of 19 and decorated roots, level 2 starts at 19 + 38 + 1 = 58.
// Without root decoration, level 0 starts at 1.
int TTreeViewNone::iconLeft(int level) const { return (rootDecorated_ ? indent_ : 0) + level * indent_ + 1; }

// Measured once per caption and kept on the memo.
int TTreeViewNone::captionWidth(const TreeNode& node) const {
    // A negative measure means the caption has not been measured yet; forgetMeasures sets -1.
    int w = node.captionMeasure();
    if (w < 0) {
        // The meter is made on first use and shared with paintRow's span drawing.
        if (!meter_) meter_ = std::make_unique<CaptionMeter>(&measureChar, const_cast<TTreeViewNone*>(this));
        meter_->setEncoding(node.owner()->encoding);
        // The padding on both sides is part of the cached width, so captionRect, paintRow and the
        // rows' extent all use the same value.
        w = meter_->width(node.text()) + 2 * kTextPad;
        node.setCaptionMeasure(w);
    }
    return w;
}

int TTreeViewNone::rowAtY(int y) const {
    if (!rows_ || y < 0) return -1;
    // Rows have a fixed height, so the row is a plain division: with itemHeight 18, y = 40 is row
    // 2. A y below the last row gives -1.
    const int r = y / itemHeight();
    return r < rows_->count() ? r : -1;
}

TreeNode* TTreeViewNone::nodeAt(const QPoint& pos) const { return rows_ ? rows_->node(rowAtY(pos.y())) : nullptr; }

QRect TTreeViewNone::itemRect(const TreeNode* node) const {
    const int r = rowOf(node);
    if (r < 0) return {};
    const int h = itemHeight();
    // The item rectangle spans the full widget width, so repainting a row also covers its lines
    // and button.
    return QRect(0, r * h, width(), h);
}

QRect TTreeViewNone::iconRect(const TreeNode* node) const {
    const int r = rowOf(node);
    if (r < 0) return {};
    const int h = itemHeight();
    return QRect(iconLeft(rows_->level(r)), r * h + (h - kIconSize) / 2, kIconSize, kIconSize);
}

QRect TTreeViewNone::captionRect(const TreeNode* node) const {
    const int r = rowOf(node);
    if (r < 0) return {};
    const int h = itemHeight();
    return QRect(iconLeft(rows_->level(r)) + kIconSize + kIconGap, r * h, captionWidth(*node), h);
}

bool TTreeViewNone::onMemo(const QPoint& pos) const {
    const TreeNode* n = nodeAt(pos);
    if (!n) return false;
    const QRect icon = iconRect(n);
    const QRect caption = captionRect(n);
    // A hit counts from the icon's left edge to the caption's right edge. The lines and the button
    // to the left of the icon do not count.
    return pos.x() >= icon.left() && pos.x() <= caption.right();
}

VisibleExtent TTreeViewNone::extent() const { return rows_ ? rows_->extent() : VisibleExtent{}; }

bool TTreeViewNone::onButton(const QPoint& pos, TreeNode** node) const {
    const int r = rowAtY(pos.y());
    if (r < 0) return false;
    TreeNode* n = rows_->node(r);
    const int level = rows_->level(r);
    // Memos without children have no button, and top-level memos have one only when roots are
    // decorated.
    if (!n->hasChildren() || (level == 0 && !rootDecorated_)) return false;
    // The button sits in the indent column just left of the icon. With an indent of 19 and
    // decorated roots, iconLeft(1) is 39, so x from 19 to 37 hits a level-1 button.
    const int left = iconLeft(level) - 1 - indent_;
    if (pos.x() < left || pos.x() >= left + indent_) return false;
    *node = n;
    return true;
}

// ------------------------------------------------------------- painting

void TTreeViewNone::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect exposed = e->rect();
    // The background is filled here because the widget is marked opaque.
    p.fillRect(exposed, palette().color(QPalette::Base));
    if (!rows_) return;
    const int h = itemHeight();
    const int count = rows_->count();
    // Only rows that meet the exposed rectangle are painted: with h 18 and exposed y from 360 to
    // 539, that is rows 20 to 29. With no rows, last is -1 and nothing is drawn.
    const int first = std::max(0, exposed.top() / h);
    const int last = std::min(count - 1, exposed.bottom() / h);
    for (int r = first; r <= last; ++r) paintRow(p, r, r * h, exposed);
}

void TTreeViewNone::paintRow(QPainter& p, int row, int top, const QRect& exposed) const {
    const TreeNode* n = rows_->node(row);
    const int level = rows_->level(row);
    const int h = itemHeight();
    const int mid = top + h / 2;
    const int left = iconLeft(level);

    // Lines: this memo's own joint, and a line through the row for every
    // ancestor that has more siblings below. Columns left of what is exposed
    // are not walked to, so deep branches paint no slower.
    QPen dots(QColor(160, 160, 160), 1, Qt::DotLine);
    p.setPen(dots);
    // This is the middle of a level's indent column. With an indent of 19 at level 1 and decorated
    // roots, it is 39 - 1 - 9 - 1 = 28.
    auto column = [&](int lvl) { return iconLeft(lvl) - 1 - indent_ / 2 - 1; };
    const bool decorated = level > 0 || rootDecorated_;
    if (decorated) {
        const int x = column(level);
        // The vertical line reaches the row's top when there is a memo above at this level or a
        // parent above. It goes on to the bottom only when a next sibling follows, and otherwise
        // stops at the middle as an elbow.
        const bool hasAbove = n->getPrevSibling() || !n->isRoot();
        p.drawLine(x, hasAbove ? top : mid, x, n->getNextSibling() ? top + h : mid);
        p.drawLine(x, mid, left - 2, mid);
    }
    const TreeNode* a = n->parent();
    for (int lvl = level - 1; a && lvl >= 0; --lvl, a = a->parent()) {
        const int x = column(lvl);
        // Columns move left as lvl falls, so once one lies more than an indent past the exposed
        // left edge, every remaining one does too.
        if (x < exposed.left() - indent_) break;
        // The top-level column is drawn only when roots are decorated.
        if ((lvl > 0 || rootDecorated_) && a->getNextSibling()) p.drawLine(x, top, x, top + h);
    }
    if (decorated && n->hasChildren()) {
        const int x = column(level);
        const QRect box(x - kButtonSize / 2, mid - kButtonSize / 2, kButtonSize - 1, kButtonSize - 1);
        p.setPen(QColor(145, 145, 145));
        p.fillRect(box, Qt::white);
        p.drawRect(box);
        p.setPen(Qt::black);
        p.drawLine(box.left() + 2, mid, box.right() - 2, mid);
        // The vertical stroke is drawn only while the branch is collapsed, which turns the minus
        // into a plus.
        if (!n->expanded()) p.drawLine(x, box.top() + 2, x, box.bottom() - 2);
    }

    // The icon is chosen the same way TreeModel::data chooses it: the selected index while
    // selected, else the plain one, and none if out of range.
    const int icon = n->selected() ? n->selectedIndex() : n->imageIndex();
    if (icon >= 0 && static_cast<std::size_t>(icon) < icons_.size())
        p.drawPixmap(left, top + (h - kIconSize) / 2, icons_[static_cast<std::size_t>(icon)]);

    const QRect caption(left + kIconSize + kIconGap, top, captionWidth(*n), h);
    // The selection stays as visible when the tree loses the focus.
    const QPalette& pal = palette();
    if (n->selected()) {
        p.fillRect(caption, pal.color(QPalette::Active, QPalette::Highlight));
        p.setPen(pal.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        p.setPen(pal.color(QPalette::Active, QPalette::Text));
    }
    const std::string_view text = n->text();
    if (text.size() <= kWholeCaption) {
        p.drawText(caption.adjusted(kTextPad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fromText(n->owner()->codec(), text));
    } else {
        // A long caption costs what shows of it: only the characters that
        // reach into the exposed part are converted and laid out, from
        // where they start.
        const int x0 = caption.left() + kTextPad;
        if (!meter_) meter_ = std::make_unique<CaptionMeter>(&measureChar, const_cast<TTreeViewNone*>(this));
        meter_->setEncoding(n->owner()->encoding);
        // The exposed range is passed relative to where the text starts. The span returns the byte
        // range to convert and, in 64ths of a pixel, where its first character begins.
        // captionIndex_[n] creates the memo's index on first use.
        const CaptionSpan part = meter_->span(text, exposed.left() - x0, exposed.right() + 1 - x0, &captionIndex_[n]);
        const qreal left = x0 + part.left / 64.0;
        // The width is clamped at 0 for a span starting past the caption's right edge.
        // TextDontClip lets a character that straddles the edge draw whole.
        p.drawText(QRectF(left, top, std::max<qreal>(0, caption.right() + 1 - left), h),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   fromText(n->owner()->codec(), text.substr(part.first, part.last - part.first)));
    }
    // The dotted focus rectangle appears only while the tree has the focus; the highlight does not
    // depend on it.
    if (n->selected() && hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Active, QPalette::HighlightedText), 1, Qt::DotLine));
        p.drawRect(caption.adjusted(0, 0, -1, -1));
    }
}

// ------------------------------------------------------------- mouse and keys

void TTreeViewNone::mousePressEvent(QMouseEvent* e) {
    // pressed_ is cleared on every press, so a release can only report a click for a press that
    // landed on a memo.
    pressed_ = nullptr;
    if (!tree_ || (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)) return;
    const QPoint pos = e->position().toPoint();
    TreeNode* n = nullptr;
    // A left press on a button toggles the branch and selects nothing. A right press there falls
    // through and selects the memo in that row.
    if (e->button() == Qt::LeftButton && onButton(pos, &n)) {
        n->setExpanded(!n->expanded());
        return;
    }
    n = nodeAt(pos);
    pressed_ = n;
    // Pressing a memo that is already selected leaves the selection as it is.
    if (n && !n->selected()) tree_->Select(n, e->modifiers() & Qt::ControlModifier);
}

void TTreeViewNone::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // A click is emitted only when the left button goes up over the memo it went down on.
    const bool same = pressed_ && nodeAt(pos) == pressed_;
    pressed_ = nullptr;
    if (same && e->button() == Qt::LeftButton) emit clicked(pos);
}

void TTreeViewNone::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!tree_ || e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    TreeNode* n = nullptr;
    if (onButton(pos, &n)) {
        n->setExpanded(!n->expanded());
        return;
    }
    n = nodeAt(pos);
    if (!n) return;
    // The memo is marked as pressed, so the release that follows the double click reports a click,
    // just as after a single press.
    pressed_ = n;
    // A double click opens and closes a branch as well, as trees do.
    if (n->hasChildren()) n->setExpanded(!n->expanded());
    emit doubleClicked(pos);
}

int TTreeViewNone::pageRows() const {
    // The widget is as tall as all its rows, so its visible height comes from the enclosing scroll
    // box's viewport when there is one.
    int visible = visibleRegion().boundingRect().height();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* box = qobject_cast<QScrollArea*>(w)) {
            visible = box->viewport()->height();
            break;
        }
    // A page is one row less than fits, and never below 1: a viewport of 360 with h 18 gives 19
    // rows.
    return std::max(1, visible / itemHeight() - 1);
}

void TTreeViewNone::selectRow(int row) {
    if (!rows_ || rows_->count() == 0) return;
    // Paging past either end lands on the first or last row.
    row = std::clamp(row, 0, rows_->count() - 1);
    TreeNode* n = rows_->node(row);
    if (!n->selected()) tree_->Select(n);
}

QPoint TTreeViewNone::keyboardMenuPoint() const {
    // The tree is as tall as its memos and scrolled by its box: its own
    // middle can lie far outside the screen.
    const QRect shown = visibleRegion().boundingRect();
    const TreeNode* s = tree_ ? tree_->Selected() : nullptr;
    const QRect r = s ? captionRect(s) : QRect();
    // When the tree is not shown at all, the point is the caption's bottom-left, or the origin if
    // there is no caption.
    if (shown.isEmpty()) return r.isEmpty() ? QPoint(0, 0) : r.bottomLeft();
    if (r.isEmpty()) return shown.topLeft();
    // The point is half a row in from the caption's left, at its bottom, and kept inside the shown
    // rectangle.
    return QPoint(std::clamp(r.left() + r.height() / 2, shown.left(), shown.right()),
                  std::clamp(r.bottom(), shown.top(), shown.bottom()));
}

bool TTreeViewNone::event(QEvent* e) {
    if (e->type() == QEvent::ContextMenu) {
        auto* c = static_cast<QContextMenuEvent*>(e);
        if (c->reason() == QContextMenuEvent::Keyboard) {
            const QPoint at = keyboardMenuPoint();
            // The position the system supplies is replaced with one at the selected caption. The
            // placed event's acceptance is then copied back to the original.
            QContextMenuEvent placed(QContextMenuEvent::Keyboard, at, mapToGlobal(at), c->modifiers());
            const bool handled = QWidget::event(&placed);
            e->setAccepted(placed.isAccepted());
            return handled;
        }
    }
    return QWidget::event(e);
}

void TTreeViewNone::keyPressEvent(QKeyEvent* e) {
    // Shift+F10 asks for the menu as the Menu key does (which the window
    // system turns into a menu request by itself).
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
        // The positions are left empty because event() places a keyboard request at
        // keyboardMenuPoint.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint(), e->modifiers());
        event(&request);
        return;
    }
    if (!tree_ || !rows_) return QWidget::keyPressEvent(e);
    TreeNode* s = tree_->Selected();
    const int row = rows_->rowOf(s);
    // Shift still counts as plain so that typed capitals reach type-ahead. Ctrl, Alt and Meta
    // combinations go to the base handler.
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!plain) return QWidget::keyPressEvent(e);
    switch (e->key()) {
        // With no selected memo (row -1), every move key starts at the first row.
        case Qt::Key_Up:
            selectRow(row < 0 ? 0 : row - 1);
            break;
        case Qt::Key_Down:
            selectRow(row < 0 ? 0 : row + 1);
            break;
        case Qt::Key_Home:
            selectRow(0);
            break;
        case Qt::Key_End:
            selectRow(rows_->count() - 1);
            break;
        case Qt::Key_PageUp:
            selectRow(row < 0 ? 0 : row - pageRows());
            break;
        case Qt::Key_PageDown:
            selectRow(row < 0 ? 0 : row + pageRows());
            break;
        case Qt::Key_Left:
            // Left collapses an open branch, and otherwise moves to the parent. On a top-level
            // leaf it does nothing.
            if (!s)
                selectRow(0);
            else if (s->expanded() && s->hasChildren())
                s->setExpanded(false);
            else if (s->parent())
                tree_->Select(s->parent());
            break;
        case Qt::Key_Right:
            // Right opens a closed branch, and otherwise moves into the first child. On a leaf it
            // does nothing.
            if (!s)
                selectRow(0);
            else if (s->hasChildren() && !s->expanded())
                s->setExpanded(true);
            else if (s->hasChildren())
                tree_->Select(s->getFirstChild());
            break;
        case Qt::Key_Plus:
            if (s) s->setExpanded(true);
            break;
        case Qt::Key_Minus:
            if (s) s->setExpanded(false);
            break;
        case Qt::Key_Asterisk:
            if (s) {
                // Everything below the selected memo opens, not more.
                tree_->BeginUpdate();
                // An explicit stack walks the branch, so a deep branch does not deepen the call
                // stack.
                std::vector<TreeNode*> stack{s};
                while (!stack.empty()) {
                    TreeNode* n = stack.back();
                    stack.pop_back();
                    if (!n->hasChildren()) continue;
                    n->setExpanded(true);
                    for (int c = 0; c < n->count(); ++c) stack.push_back(n->child(c));
                }
                tree_->EndUpdate();
            }
            break;
        default:
            if (!typeAhead(e->text())) return QWidget::keyPressEvent(e);
            break;
    }
    e->accept();
}

// Typing goes to the next shown memo whose caption starts with what was
// typed in quick succession, as in the trees users know.
bool TTreeViewNone::typeAhead(const QString& text) {
    // A key with no printable text, or a tree with no shown rows, is not handled here.
    if (text.isEmpty() || !text.at(0).isPrint() || rows_->count() == 0) return false;
    const qint64 now = typedClock_.elapsed();
    // A pause longer than the platform's keyboard input interval starts a new prefix.
    if (now - lastTyped_ > QApplication::keyboardInputInterval()) typed_.clear();
    lastTyped_ = now;
    typed_ += text;
    const int count = rows_->count();
    const int current = std::max(0, rows_->rowOf(tree_->Selected()));
    // A longer prefix may still fit the memo already selected; a first
    // letter looks from the next one on.
    const int start = typed_.size() == text.size() ? current + 1 : current;
    for (int i = 0; i < count; ++i) {
        // The search wraps past the last row back to the first.
        const int r = (start + i) % count;
        // Only as much of a caption as the typed characters can take.
        const std::string_view caption = rows_->node(r)->text();
        const std::size_t prefix =
            std::min<std::size_t>(caption.size(), 2 * static_cast<std::size_t>(typed_.size()) + 2);
        if (fromText(tree_->codec(), caption.substr(0, prefix)).startsWith(typed_, Qt::CaseInsensitive)) {
            selectRow(r);
            return true;
        }
    }
    // A printable key is consumed even when no caption matches, so it never reaches the base
    // handler.
    return true;
}

void TTreeViewNone::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (!tree_) return;
    // A tree with the focus always has a memo the keys act on.
    if (!tree_->Selected() && !tree_->empty())
        tree_->Select(tree_->GetFirstNode());
    else if (tree_->Selected())
        update(captionRect(tree_->Selected()));
}

void TTreeViewNone::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    // The selected caption is repainted to remove its focus rectangle; the highlight itself stays.
    if (tree_ && tree_->Selected()) update(captionRect(tree_->Selected()));
}

void TTreeViewNone::forgetMeasures() {
    if (meter_) meter_->reset();
    captionIndex_.clear();
    if (tree_)
        walkTree<TreeNode>(*tree_, [](TreeNode* n, int) {
            n->setCaptionMeasure(-1);
            return true;
        });
}

void TTreeViewNone::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A new font changes the item height and every caption width, so the measures, the rows and
    // the extent are all redone.
    if (e->type() == QEvent::FontChange) {
        forgetMeasures();
        if (rows_) rows_->invalidate();
        emit structureChanged();
        update();
    }
}

// ------------------------------------------------------------- the tree's changes

void TTreeViewNone::changed(bool added) {
    // Inside an update only flags are kept, and updateEnded repaints and signals once. Once any
    // change in the batch has added memos, the batch counts as adding memos.
    if (tree_->updating()) {
        batchChanged_ = true;
        batchAdded_ = batchAdded_ || added;
        return;
    }
    update();
    emit structureChanged();
    if (added) emit memosAdded();
}

void TTreeViewNone::nodesInserted(TreeNode*, int) { changed(true); }

void TTreeViewNone::nodeAboutToBeRemoved(TreeNode* node) {
    // The cached accessible items may point into the branch being removed.
    dropAccessibleItems();
    // A removed memo's place may be taken by another; the index also checks
    // the caption it was made for, but only memos that stay need one.
    captionIndex_.clear();
    // The check covers the removed memo and every memo below it.
    auto inside = [node](const TreeNode* n) { return n && (n == node || n->hasAsParent(node)); };
    if (inside(pressed_)) pressed_ = nullptr;
    if (inside(successor_)) successor_ = nullptr;
    // The selection goes, as in the trees users know, to the next memo at
    // the same level, else the one before, else the parent.
    if (inside(lostSelection_)) {
        successor_ = node->getNextSibling();
        if (!successor_) successor_ = node->getPrevSibling();
        if (!successor_) successor_ = node->parent();
    }
    // The lost selection is used up by the first removal that follows it.
    lostSelection_ = nullptr;
}

void TTreeViewNone::nodeRemoved(TreeNode*, int) {
    changed(false);
    // During an update, the successor is selected in updateEnded instead.
    if (!tree_->updating()) selectSuccessor();
}

void TTreeViewNone::selectSuccessor() {
    TreeNode* s = successor_;
    successor_ = nullptr;
    // The successor is selected only when nothing else got selected in the meantime.
    if (s && !tree_->Selected()) tree_->Select(s);
}

void TTreeViewNone::nodeMoved(TreeNode*) { changed(false); }

void TTreeViewNone::aboutToBeCleared(TreeView*) {
    dropAccessibleItems();
    // A clear removes every memo, so all kept memo pointers go.
    pressed_ = successor_ = lostSelection_ = nullptr;
}

void TTreeViewNone::cleared(TreeView*) {
    captionIndex_.clear();
    changed(false);
}

void TTreeViewNone::nodeChanged(TreeNode* node) {
    // The memo's caption changed, so its span index no longer fits.
    captionIndex_.erase(node);
    changed(false);
}

void TTreeViewNone::expandedChanged(TreeNode* node) {
    changed(false);
    emit node->expanded() ? expanded(node) : collapsed(node);
}

void TTreeViewNone::selectionChanged(TreeNode* oldNode, TreeNode* newNode) {
    // A cleared selection (a null new memo) records the memo that lost it, so a removal that
    // follows can pick a successor. A new selection cancels any pending successor.
    lostSelection_ = newNode ? nullptr : oldNode;
    if (newNode) successor_ = nullptr;
    if (tree_->updating()) {
        batchSelected_ = true;
        return;
    }
    for (TreeNode* n : {oldNode, newNode})
        if (n) update(itemRect(n));
    emit currentChanged(newNode);
    tellAccessibility(newNode);
}

void TTreeViewNone::updateEnded() {
    const bool changedNow = batchChanged_, added = batchAdded_, selected = batchSelected_;
    // The flags are cleared before anything is emitted, so a listener that changes the tree again
    // starts a fresh batch.
    batchChanged_ = batchAdded_ = batchSelected_ = false;
    update();
    if (changedNow) emit structureChanged();
    if (added) emit memosAdded();
    // A successor selected here is told at once, like any selection.
    const TreeNode* before = tree_->Selected();
    selectSuccessor();
    // A selection changed during the batch is reported once, with the final memo. If
    // selectSuccessor changed the selection, its own selectionChanged has already reported it.
    if (selected && tree_->Selected() == before) emit currentChanged(tree_->Selected());
}

}  // namespace bq::ui
