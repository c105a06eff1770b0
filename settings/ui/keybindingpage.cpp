/*
 * The settings dialog's key-binding page, and the key-capture field it shares with the
 * external-editor page. FormCreate fills the command chooser tree once from the catalogue's
 * chooser list. FormShow rebuilds rows_ from the main window's current bindings and shows them in
 * ListView1, one top-level item per row in the same order. Choosing a command in the chooser, or a
 * row in the list, sets Labelac (kTriangle plus the caption), the hidden Labelcom (the menu name)
 * and Edit6. TBXButton5 hands these to keybinding::addOrChange, and writeKeyIni moves rows_ onto
 * the main window's items and into key.ini.
 */
#include "settings/ui/keybindingpage.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <map>

#include "host/mainhost.h"
#include "model/fileio.h"
#include "model/inifile.h"
#include "model/messages.h"
#include "model/settingsfolder.h"
#include "settings/ui/keybind.h"
#include "settings/ui/placing.h"
#include "window/commandtable.h"
#include "window/ui/icons.h"
#include "window/ui/qtext.h"

namespace bq::ui {

using placing::label;
using placing::placed;

namespace {

// The prefix Labelac carries once a command is chosen; chosenCommand strips it to get the caption.
// kNoCommand itself begins with this prefix, so chosenCommand cannot tell "no command" apart, and
// TBXButton5Click compares the label's text with both no-command spellings instead.
const QString kTriangle = QStringLiteral("▼   ");
const QString kNoCommand = QStringLiteral("▼   設定名");
const QString kNoCommandDesign = QStringLiteral("▼　設定名");
const QString kTextEditCommand = QStringLiteral("テキスト編集");
// The chooser item's index into the catalogue's chooser list.
constexpr int kChooserIndexRole = Qt::UserRole;

}  // namespace

// Builds the map on the first call from every command item whose toolbarImageIndex is 0 or more;
// later calls only look up. If two commands share an index, emplace keeps the first. An index with
// no picture, such as -1, gives a null QIcon, so callers may pass any index.
QIcon toolbarImage(int index) {
    static const std::map<int, QIcon> images = [] {
        std::map<int, QIcon> m;
        for (const CommandItem& c : commandItems()) {
            const int i = toolbarImageIndex(c.name);
            if (i >= 0) m.emplace(i, commandIcon(QString::fromLatin1(c.name)));
        }
        return m;
    }();
    auto it = images.find(index);
    return it == images.end() ? QIcon() : it->second;
}

// ------------------------------------------------------------ capture field

TKeyEdit::TKeyEdit(QWidget* parent) : QLineEdit(parent) {
    // Read-only, so a key never inserts text. The tag lets TCForms1::Action1Execute recognise a
    // focused capture field. With the input method off, presses arrive as keys rather than as
    // composed text.
    setReadOnly(true);
    setProperty("Tag", kCaptureTag);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

bool TKeyEdit::event(QEvent* e) {
    // Accepting ShortcutOverride makes Qt deliver the key to this field as a KeyPress instead of
    // firing a shortcut. Alt+F4 is left to the dialog's Action1, which then writes "Alt+F4" into
    // the focused capture field itself.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Alt+F4 is the dialog's own action; every other key is the field's
        // to capture, before any shortcut or access key can take it.
        if (!(k->key() == Qt::Key_F4 && k->modifiers() == Qt::AltModifier)) {
            e->accept();
            return true;
        }
    }
    // Tab is a key to capture, not a move to the next field.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // QLineEdit::event would use Tab and Backtab (Shift+Tab) for a focus move before
        // keyPressEvent saw them, so they are sent to keyPressEvent directly.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TKeyEdit::keyPressEvent(QKeyEvent* e) {
    // Accepted without QLineEdit's own handler, so nothing moves the cursor or edits the text.
    editsetkeyKeyDown(e);
    e->accept();
}

void TKeyEdit::keyReleaseEvent(QKeyEvent* e) {
    editsetkeyKeyUp(e);
    e->accept();
}

void TKeyEdit::editsetkeyKeyDown(QKeyEvent* e) {
    // Builds a ShortCutKey from the key's virtual-key code and the Shift/Ctrl/Alt state, and shows
    // whatever captureKeyDown returns. For example, pressing Ctrl alone yields key Control with
    // ctrl set, even when the press event does not report the modifier yet.
    Qt::KeyboardModifiers m = e->modifiers();
    // A modifier key's own press may not yet count itself as held.
    if (e->key() == Qt::Key_Shift) m |= Qt::ShiftModifier;
    if (e->key() == Qt::Key_Control) m |= Qt::ControlModifier;
    if (e->key() == Qt::Key_Alt) m |= Qt::AltModifier;
    ShortCutKey pressed;
    pressed.key = vkOfQtKey(e->key(), m);
    pressed.shift = m & Qt::ShiftModifier;
    pressed.ctrl = m & Qt::ControlModifier;
    pressed.alt = m & Qt::AltModifier;
    // functionKeysOnly may be empty (the editor page's Edit12 and Edit13 never set it). The &&
    // skips calling an empty std::function, which would throw.
    setText(QString::fromStdString(captureKeyDown(pressed, functionKeysOnly && functionKeysOnly())));
    // Puts the start of the key text in view in the narrow field.
    setCursorPosition(0);
}

void TKeyEdit::editsetkeyKeyUp(QKeyEvent*) {
    // The release's result depends on the text already shown, so the current text is passed to
    // captureKeyUp.
    setText(QString::fromStdString(captureKeyUp(text().toStdString())));
    setCursorPosition(0);
}

// ------------------------------------------------------------ the page

TKeyBindingPage::TKeyBindingPage(MainHost& host, std::function<int(const QString&, int)> msgBox, QWidget* parent)
    : QWidget(parent), host_(host), msgBox_(std::move(msgBox)) {
    // A flat three-column list: caption, key text, and in hidden column 2 the menu name.
    ListView1 = placed(new QTreeWidget(this), "ListView1", 0, 0, 417, 150);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({QStringLiteral("設定名"), QStringLiteral("使用キー"), QStringLiteral("コマンド名")});
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setColumnWidth(0, 200);
    // Column 1 takes the rest of the 417-pixel width: minus both frames, column 0's 200 and 16 for
    // a vertical scroll bar. With a 1-pixel frame that is 417 - 2 - 200 - 16 = 199.
    ListView1->setColumnWidth(1, ListView1->width() - 2 * ListView1->frameWidth() - 200 - 16);
    ListView1->setColumnHidden(2, true);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ListView1Change(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });

    // Labelac behaves as a link: eventFilter turns a click on it into LabelacClick. Labelcom stays
    // hidden but holds the menu name that TBXButton5Click reads.
    Labelac = placed(new QLabel(kNoCommandDesign, this), "Labelac", 8, 168, 177, 13);
    QFont u = Labelac->font();
    u.setUnderline(true);
    Labelac->setFont(u);
    Labelac->setCursor(Qt::PointingHandCursor);
    Labelcom = placed(new QLabel(this), "Labelcom", 8, 192);
    Labelcom->hide();
    Labelac->installEventFilter(this);
    Labelcom->installEventFilter(this);

    Edit6 = placed(new TKeyEdit(this), "Edit6", 200, 164, 129, 18);
    // Limits the field to function keys while the chosen caption equals kTextEditCommand.
    Edit6->functionKeysOnly = [this] { return chosenCommand() == kTextEditCommand; };
    TBXButton5 = placed(new QPushButton(QStringLiteral("追加/変更"), this), "TBXButton5", 336, 164, 73, 19);
    // Enter in a field must not press it by itself.
    TBXButton5->setAutoDefault(false);
    TBXButton5->setDefault(false);
    connect(TBXButton5, &QPushButton::clicked, this, &TKeyBindingPage::TBXButton5Click);
    label(this, QStringLiteral("※ダブルクリックで項目の削除を行います"), 8, 256, "TBXLabel29");

    // The drop-down overlays the right part of the page and stays hidden until LabelacClick. The
    // tree's own scroll bars are off and it is not resized with the area: layOutChooser sizes it
    // to its whole content, and ScrollBox1 scrolls it.
    ScrollBox1 = placed(new QScrollArea(this), "ScrollBox1", 192, 0, 225, 273);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setWidgetResizable(false);
    TreeView2 = new QTreeWidget;
    TreeView2->setObjectName("TreeView2");
    TreeView2->setHeaderHidden(true);
    TreeView2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TreeView2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TreeView2->setIconSize(QSize(16, 16));
    ScrollBox1->setWidget(TreeView2);
    ScrollBox1->hide();
    // Focus leaving the tree closes the drop-down; wheel events on its viewport scroll ScrollBox1
    // (see eventFilter).
    TreeView2->installEventFilter(this);
    TreeView2->viewport()->installEventFilter(this);
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreeView2Click(item); });
    // Expanding or collapsing changes the number of visible rows, so the tree is resized again.
    connect(TreeView2, &QTreeWidget::itemExpanded, this, [this] { layOutChooser(); });
    connect(TreeView2, &QTreeWidget::itemCollapsed, this, [this] { layOutChooser(); });
}

// Each chooser item's parent is an index into the items already made. made[c.parent] therefore
// needs every parent to come earlier in the list than its children. The item's own index is stored
// under kChooserIndexRole so that TreeView2Click can find its catalogue entry.
void TKeyBindingPage::FormCreate(const std::vector<catalogue::ChooserItem>& chooser) {
    chooser_ = chooser;
    TreeView2->setUpdatesEnabled(false);
    TreeView2->clear();
    std::vector<QTreeWidgetItem*> made;
    for (std::size_t i = 0; i < chooser_.size(); ++i) {
        const catalogue::ChooserItem& c = chooser_[i];
        QTreeWidgetItem* item = c.parent < 0 ? new QTreeWidgetItem(TreeView2)
                                             : new QTreeWidgetItem(made[static_cast<std::size_t>(c.parent)]);
        item->setText(0, fromSj(c.name));
        item->setData(0, kChooserIndexRole, static_cast<int>(i));
        if (c.imageIndex >= 0) item->setIcon(0, toolbarImage(c.imageIndex));
        made.push_back(item);
    }
    TreeView2->setUpdatesEnabled(true);
    TreeView2->expandAll();
}

// Keeps the chooser item from an earlier opening and selects the first one only when none is
// current. The list is rebuilt on each opening, so it always shows the items' present bindings.
void TKeyBindingPage::FormShow() {
    if (!TreeView2->currentItem() && TreeView2->topLevelItemCount() > 0)
        TreeView2->setCurrentItem(TreeView2->topLevelItem(0));
    ScrollBox1->verticalScrollBar()->setValue(0);
    layOutChooser();
    rebuildBindingList();
}

bool TKeyBindingPage::eventFilter(QObject* watched, QEvent* e) {
    // Consumed, so the labels themselves see no press.
    if ((watched == Labelac || watched == Labelcom) && e->type() == QEvent::MouseButtonPress) {
        LabelacClick();
        return true;
    }
    // Not consumed; the tree still handles its focus loss.
    if (watched == TreeView2 && e->type() == QEvent::FocusOut) TreeView2Exit();
    if (watched == TreeView2->viewport() && e->type() == QEvent::Wheel) {
        // Each wheel event moves 16 pixels whatever its size: angleDelta -120 scrolls down by 16.
        // The event is consumed because the tree's own scroll bars are off.
        const int dy = static_cast<QWheelEvent*>(e)->angleDelta().y();
        QScrollBar* bar = ScrollBox1->verticalScrollBar();
        bar->setValue(bar->value() + (dy < 0 ? 16 : dy > 0 ? -16 : 0));
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// Empty when Labelac lacks the kTriangle prefix, for example when it shows kNoCommandDesign.
QString TKeyBindingPage::chosenCommand() const {
    const QString t = Labelac->text();
    return t.startsWith(kTriangle) ? t.mid(kTriangle.size()) : QString();
}

// Expands everything first so that layOutChooser sizes the tree for every row. Raised above the
// list and the field, and focused so that a later FocusOut closes it.
void TKeyBindingPage::LabelacClick() {
    TreeView2->expandAll();
    layOutChooser();
    ScrollBox1->show();
    ScrollBox1->raise();
    TreeView2->setFocus();
}

void TKeyBindingPage::TreeView2Exit() { ScrollBox1->hide(); }

// Counts the rows that are visible, meaning all their ancestors are expanded, and the widest one:
// (depth+1) indentations, the icon plus 4 when there is one, and the text's advance. Height is
// (n+1) row heights plus 30; for example, 10 rows of 18 pixels give 228. Width is at least the
// viewport's, so no gap shows. The row height is taken from the first top-level item, floored at 1
// when it has no geometry yet.
void TKeyBindingPage::layOutChooser() {
    int n = 0, w = 0;
    const QFontMetrics fm(TreeView2->font());
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        ++n;
        const int iconWidth = item->icon(0).isNull() ? 0 : TreeView2->iconSize().width() + 4;
        w = std::max(w, (depth + 1) * TreeView2->indentation() + iconWidth + fm.horizontalAdvance(item->text(0)));
        if (item->isExpanded())
            for (int c = 0; c < item->childCount(); ++c) walk(item->child(c), depth + 1);
    };
    for (int t = 0; t < TreeView2->topLevelItemCount(); ++t) walk(TreeView2->topLevelItem(t), 0);
    if (n == 0) {
        TreeView2->resize(ScrollBox1->viewport()->width(), 0);
        return;
    }
    const int rowHeight = std::max(1, TreeView2->visualItemRect(TreeView2->topLevelItem(0)).height());
    TreeView2->resize(std::max(w + 50, ScrollBox1->viewport()->width()), (n + 1) * rowHeight + 30);
}

void TKeyBindingPage::TreeView2Click(QTreeWidgetItem* item) {
    // A top-level item is a category: it chooses nothing, and the drop-down stays open.
    if (!item || !item->parent()) return;  // a category
    const int index = item->data(0, kChooserIndexRole).toInt();
    const catalogue::ChooserItem& c = chooser_[static_cast<std::size_t>(index)];
    Labelac->setText(kTriangle + item->text(0));
    Labelcom->setText(QString::fromLatin1(c.data.Fmenu));
    // Cleared before the row is selected. If the command already has a row, selecting it runs
    // ListView1Change, which refills Edit6 with that row's key, so the field shows the current
    // binding.
    Edit6->clear();
    ScrollBox1->hide();
    const int row = keybinding::findRowStartingWith(rows_, c.name);
    if (row >= 0) {
        QTreeWidgetItem* r = ListView1->topLevelItem(row);
        ListView1->setCurrentItem(r);
        ListView1->scrollToItem(r);
    }
    Edit6->setFocus();
}

void TKeyBindingPage::ListView1Change() {
    // While the dialog shows, whichever of its pages is in front.
    if (fillingRows_ || !window()->isVisible()) return;
    const QList<QTreeWidgetItem*> sel = ListView1->selectedItems();
    if (sel.isEmpty()) return;
    const int row = ListView1->indexOfTopLevelItem(sel.front());
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    Labelac->setText(kTriangle + fromSj(rows_[static_cast<std::size_t>(row)].caption));
    Edit6->setText(QString::fromLatin1(rows_[static_cast<std::size_t>(row)].keyText));
    Edit6->setCursorPosition(0);
    Labelcom->setText(QString::fromLatin1(rows_[static_cast<std::size_t>(row)].menu));
}

// Only a selected current item is deleted. rows_ loses the row first, and the item is deleted
// under fillingRows_, so the selection change the deletion causes is ignored. Removing a row can
// give another row its key back, so the greying is redone.
void TKeyBindingPage::ListView1DblClick() {
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->isSelected()) return;
    const int row = ListView1->indexOfTopLevelItem(item);
    if (row < 0) return;
    rows_.erase(rows_.begin() + row);
    fillingRows_ = true;
    delete item;
    fillingRows_ = false;
    markKeysThatRunOtherCommands();
}

void TKeyBindingPage::TBXButton5Click() {
    // Without a command, addOrChange gets noCommand. The image is that of the first chooser entry
    // with the same menu name, or -1.
    const bool noCommand =
        Labelac->text() == kNoCommand || Labelac->text() == kNoCommandDesign || Labelcom->text().isEmpty();
    const std::string menu = Labelcom->text().toStdString();
    int image = -1;
    for (const catalogue::ChooserItem& c : chooser_)
        if (c.data.Fmenu == menu) {
            image = c.imageIndex;
            break;
        }
    const keybinding::AddOutcome out =
        keybinding::addOrChange(rows_, noCommand, toSj(chosenCommand()), menu, Edit6->text().toStdString(), image);
    switch (out.kind) {
        case keybinding::AddOutcome::Nothing:
            break;
        // Changed edits an existing row in place, so only the key column's greying is redone.
        // Appended rebuilds every item, resets the chooser label and the field, and scrolls to the
        // new row.
        case keybinding::AddOutcome::Changed:
            markKeysThatRunOtherCommands();
            break;
        case keybinding::AddOutcome::Conflict:
            msgBox_(fromSj(keybinding::keyUsedMessage(out.usedBy)), 2);
            break;
        case keybinding::AddOutcome::Appended: {
            fillingRows_ = true;
            showRows();
            fillingRows_ = false;
            Labelac->setText(kNoCommand);
            Labelcom->clear();
            Edit6->clear();
            ListView1->scrollToItem(ListView1->topLevelItem(out.row));
            break;
        }
    }
}

void TKeyBindingPage::rebuildBindingList() {
    // Every row's key comes from the main window's item named by its menu, through shortCutOf.
    rows_ = keybinding::rebuild(chooser_, [this](std::string_view menu) { return shortCutOf(itemNamed(host_, menu)); });
    fillingRows_ = true;
    showRows();
    fillingRows_ = false;
}

// One item per row, in rows_ order, so a row's index is also its item's index; the greying runs
// last.
void TKeyBindingPage::showRows() {
    ListView1->clear();
    for (const keybinding::Row& r : rows_) {
        auto* item = new QTreeWidgetItem(ListView1);
        item->setText(0, fromSj(r.caption));
        item->setText(1, QString::fromLatin1(r.keyText));
        item->setText(2, QString::fromLatin1(r.menu));
        if (r.image >= 0) item->setIcon(0, toolbarImage(r.image));
    }
    markKeysThatRunOtherCommands();
}

// A key given to two commands runs the one earlier in the menus; the other
// row says so, in grey, so that the list shows what the keys will do.
void TKeyBindingPage::markKeysThatRunOtherCommands() {
    // A non-empty winner[i] names the row that takes row i's key. That row's key text is shown in
    // grey, with the same text as its tooltip. The loop stops at the shorter of rows_ and the
    // list.
    const std::vector<std::string> winner = keybinding::shadowingNames(rows_);
    const QBrush normal = ListView1->palette().brush(QPalette::Text);
    const QBrush grey = ListView1->palette().brush(QPalette::Disabled, QPalette::Text);
    for (std::size_t i = 0; i < rows_.size() && static_cast<int>(i) < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(static_cast<int>(i));
        const bool shadowed = !winner[i].empty();
        const QString shown =
            shadowed ? fromSj(keybinding::shadowedKeyText(rows_[i], winner[i])) : QString::fromLatin1(rows_[i].keyText);
        item->setText(1, shown);
        item->setToolTip(1, shadowed ? shown : QString());
        item->setForeground(1, shadowed ? grey : normal);
    }
}

// Reads the key.ini the bindings came from (readPath) so that its other sections are written back.
// Every catalogue command with Fkey 1 is unbound first, so a deleted row leaves its item without a
// key. Then each row binds its item, and settleKeys leaves one item per key. The file is written
// to SetFileDir, which need not be the folder it was read from.
std::string TKeyBindingPage::writeKeyIni() {
    const SettingsFolders& folders = host_.settingsFolders();
    // Other sections of the file the bindings came from outlive the rewrite.
    IniLoadResult loaded = loadIniFile(folders.readPath("key.ini"));
    for (const catalogue::ChooserItem& c : chooser_)
        if (c.data.Fkey == 1) setShortCut(itemNamed(host_, c.data.Fmenu), 0);
    for (const keybinding::Row& r : rows_) setShortCut(itemNamed(host_, r.menu), TextToShortCut(r.keyText));
    settleKeys(host_);
    // The user was told at start that nothing can be kept; the bindings
    // still hold for this run.
    if (!folders.writable) return {};
    keybinding::writeRows(loaded.ini, rows_);
    const FileWriteResult w = saveIniFile(folders.SetFileDir + "key.ini", loaded.ini);
    if (w.ok) return {};
    return std::string(msg::kKeyIniNotWritten) + "\r\n" + w.error;
}

}  // namespace bq::ui
