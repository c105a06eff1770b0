/*
 * Gives Qt's accessibility layer a tree interface for each TTreeViewNone, built by the factory
 * that installTreeAccessibility registers. The tree's children are its shown rows. Each row gets
 * one TreeItemAccessible, registered with Qt on first request and cached in the view's
 * accessibleItems map under its node, so repeated queries return the same interface id. Item
 * interfaces hold no state of their own beyond the view and node: name, geometry and state are
 * asked of the view each time.
 */
#include "outline/ui/treeaccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <QWindow>

#include "outline/ui/treeviewnone.h"
#include "window/ui/qtext.h"

namespace bq::ui {

namespace {

// One shown memo. The view drops these before any memo can go away, so the
// node is always alive while the interface is registered.
class TreeItemAccessible : public QAccessibleInterface {
public:
    TreeItemAccessible(TTreeViewNone* view, const TreeNode* node) : view_(view), node_(node) {}

    // The view is held by QPointer, so it reads null once the view is destroyed. A node that no
    // longer has a row (rowOf < 0), such as one inside a collapsed parent, makes the item invalid.
    bool isValid() const override { return view_ && view_->rowOf(node_) >= 0; }
    // Items are not QObjects. Their parent is the tree widget's own interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        // Only the Name text is given, decoded with the codec of the tree that owns the node.
        return t == QAccessible::Name && isValid() ? fromText(node_->owner()->codec(), node_->text()) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = view_->itemRect(node_);
        // itemRect is in view coordinates; Qt wants screen coordinates, hence the mapping.
        return QRect(view_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = node_->selected();
        // Focus is reported only for the selected memo, and only while the view itself has focus.
        s.focused = node_->selected() && view_->hasFocus();
        s.expandable = node_->hasChildren();
        // The expandable, expanded and collapsed flags are set only for memos with children.
        s.expanded = node_->hasChildren() && node_->expanded();
        s.collapsed = node_->hasChildren() && !node_->expanded();
        const QRect shown = view_->visibleRegion().boundingRect();
        // A row counts as offscreen when it lies outside the part of the view the scroll box
        // currently shows.
        s.offscreen = !shown.intersects(view_->itemRect(node_));
        return s;
    }

private:
    QPointer<TTreeViewNone> view_;
    const TreeNode* node_;
};

class TreeAccessible : public QAccessibleWidget {
public:
    explicit TreeAccessible(TTreeViewNone* view) : QAccessibleWidget(view, QAccessible::Tree) {}

    TTreeViewNone* view() const { return static_cast<TTreeViewNone*>(widget()); }

    // Children are indexed by row: row i is rowNode(i), and their count is the number of shown
    // rows.
    int childCount() const override { return view()->extent().count; }
    QAccessibleInterface* child(int index) const override { return itemFor(view()->rowNode(index)); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Searches the cache by interface. A row that was never requested has no interface and
        // yields -1.
        for (const auto& [node, id] : view()->accessibleItems())
            if (QAccessible::accessibleInterface(id) == child) return view()->rowOf(node);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Qt passes screen coordinates, which are mapped into the view before the hit test.
        return itemFor(view()->nodeAt(view()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override {
        if (!view()->hasFocus() || !view()->tree()) return nullptr;
        return itemFor(view()->tree()->Selected());
    }

private:
    QAccessibleInterface* itemFor(const TreeNode* node) const {
        // Null and unshown nodes get no interface. Otherwise one is created and registered on
        // first use, and Qt's cache owns it from then on.
        if (!node || view()->rowOf(node) < 0) return nullptr;
        auto& items = view()->accessibleItems();
        auto it = items.find(node);
        if (it == items.end())
            it = items.emplace(node, QAccessible::registerAccessibleInterface(new TreeItemAccessible(view(), node)))
                     .first;
        return QAccessible::accessibleInterface(it->second);
    }
};

QAccessibleInterface* treeFactory(const QString&, QObject* object) {
    // Returning null for any other object leaves Qt to its default interfaces.
    if (auto* view = qobject_cast<TTreeViewNone*>(object)) return new TreeAccessible(view);
    return nullptr;
}

}  // namespace

void installTreeAccessibility() {
    // A function-local static is initialised exactly once, so repeated calls do not install the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(&treeFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace bq::ui
