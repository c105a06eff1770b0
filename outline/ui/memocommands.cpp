#include "outline/ui/memocommands.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidgetAction>
#include <vector>

#include "host/mainhost.h"
#include "memoview/ui/encodingask.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "outline/ui/outcome.h"
#include "outline/ui/treehandlers.h"
#include "window/ui/icons.h"
#include "window/ui/qtext.h"

namespace bq::ui {

namespace {

using Cell = memocmd::IconPalettes::Cell;
constexpr int kCols = memocmd::IconPalettes::kColumns;
constexpr int kRows = memocmd::IconPalettes::kRows;

// Where a palette's click waits for the handler: on the palette's own item,
// so the click runs through the handler table like every other command.
constexpr const char* kColProperty = "paletteCol";
constexpr const char* kRowProperty = "paletteRow";

// Paints are held back while a large branch is restructured; every path out
// of the command turns them back on.
class PaintsHeld {
public:
    explicit PaintsHeld(std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets)
            if (w && w->updatesEnabled()) {
                w->setUpdatesEnabled(false);
                held_.push_back(w);
            }
    }
    ~PaintsHeld() {
        for (QWidget* w : held_) w->setUpdatesEnabled(true);
    }
    PaintsHeld(const PaintsHeld&) = delete;
    PaintsHeld& operator=(const PaintsHeld&) = delete;

private:
    std::vector<QWidget*> held_;
};

}  // namespace

// ------------------------------------------------------------ TToolPalette

TToolPalette::TToolPalette(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // The menu hands its keys to the grid while it is the menu's active item.
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void TToolPalette::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (!hover_) hover_ = selected_ ? selected_ : Cell{0, 0};
    update();
}

// The arrows move between the cells and stay inside the grid (they never
// wander off to the next menu); Enter or Space picks the cell.
void TToolPalette::keyPressEvent(QKeyEvent* e) {
    Cell c = hover_ ? *hover_ : (selected_ ? *selected_ : Cell{0, 0});
    switch (e->key()) {
        case Qt::Key_Left:
            c.col = std::max(0, c.col - 1);
            break;
        case Qt::Key_Right:
            c.col = std::min(kCols - 1, c.col + 1);
            break;
        case Qt::Key_Up:
            c.row = std::max(0, c.row - 1);
            break;
        case Qt::Key_Down:
            c.row = std::min(kRows - 1, c.row + 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            emit cellClicked(c.col, c.row);
            return;
        default:
            QWidget::keyPressEvent(e);  // Escape and the rest: the menu's
            return;
    }
    hover_ = c;
    update();
}

QSize TToolPalette::sizeHint() const { return {kCols * kCell + 4, kRows * kCell + 4}; }

void TToolPalette::setSelectedCell(std::optional<Cell> cell) {
    if (cell == selected_) return;
    selected_ = cell;
    update();
}

std::optional<Cell> TToolPalette::cellAt(const QPoint& p) const {
    const int col = (p.x() - 2) / kCell;
    const int row = (p.y() - 2) / kCell;
    if (p.x() < 2 || p.y() < 2 || col >= kCols || row >= kRows) return std::nullopt;
    return Cell{col, row};
}

void TToolPalette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const std::vector<QIcon>& icons = memoIcons();
    const QColor frame = palette().color(QPalette::Highlight);
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            const QRect r(2 + col * kCell, 2 + row * kCell, kCell, kCell);
            const Cell c{col, row};
            if (selected_ == c || hover_ == c) {
                QColor fill = frame;
                fill.setAlpha(selected_ == c ? 90 : 45);
                p.fillRect(r.adjusted(1, 1, -1, -1), fill);
                p.setPen(frame);
                p.drawRect(r.adjusted(1, 1, -2, -2));
            }
            const std::size_t icon = static_cast<std::size_t>(row * kCols + col);
            if (icon < icons.size()) icons[icon].paint(&p, r.adjusted(5, 5, -5, -5));
        }
}

void TToolPalette::mouseMoveEvent(QMouseEvent* e) {
    const auto c = cellAt(e->position().toPoint());
    if (c != hover_) {
        hover_ = c;
        update();
    }
}

void TToolPalette::leaveEvent(QEvent*) {
    // The keyboard's cell stays marked while the grid has the keys.
    if (!hasFocus()) hover_.reset();
    update();
}

void TToolPalette::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (const auto c = cellAt(e->position().toPoint())) emit cellClicked(c->col, c->row);
}

// ------------------------------------------------------------ MemoCommands

MemoCommands::MemoCommands(MainHost& host)
    : QObject(&host.mainWindow()), host_(host), palettes_(memocmd::IconPalettes::atStart()) {
    setObjectName("MemoCommands");
}

TreeView& MemoCommands::tree() const { return host_.state().document.active().tree; }

void MemoCommands::add(QAction* sender, memocmd::Outcome (*fn)(TreeView&, const memocmd::AddSource&)) {
    memocmd::AddSource src;
    src.tag = sender ? sender->data().toInt() : 0;
    if (src.tag == memocmd::kDropTag) src.dropName = host_.state().DropName;
    const memocmd::Outcome out = fn(tree(), src);
    applyOutcome(host_, out);
    keepDroppedText(out.created, src.dropName, out.textLost);
}

// A dropped file's text that the document's encoding could not hold: asked
// once; converted, the memo takes the file's text again, all of it.
void MemoCommands::keepDroppedText(TreeNode* created, const std::string& path, const std::vector<char32_t>& lost) {
    if (lost.empty() || !created || !created->data()) return;
    if (!offerUtf8(host_, lost)) {
        host_.showStatus(QString::fromUtf8(msg::kUnmappableReplaced) + describeUnmappable(lost));
        return;
    }
    const TextFileLines again = readTextFileLines(path);
    if (again.ok) created->data()->FText = linesIn(again, created->owner()->codec());
    if (TForm2* view = host_.memoView(); view && host_.state().SelectNodes == created) view->showMemo(created);
}

void MemoCommands::addupClick(QAction* sender) { add(sender, memocmd::addup); }
void MemoCommands::adddownClick(QAction* sender) { add(sender, memocmd::adddown); }
void MemoCommands::addrightClick(QAction* sender) { add(sender, memocmd::addright); }

void MemoCommands::move(memocmd::Outcome (*fn)(TreeView&)) { applyOutcome(host_, fn(tree())); }

void MemoCommands::moveupClick(QAction*) { move(memocmd::moveup); }
void MemoCommands::movedownClick(QAction*) { move(memocmd::movedown); }
void MemoCommands::moveleftClick(QAction*) { move(memocmd::moveleft); }

void MemoCommands::moverightClick(QAction*) {
    PaintsHeld held{host_.activeTree()};
    move(memocmd::moveright);
}

void MemoCommands::delClick(QAction*) {
    MainState& st = host_.state();
    TTreeViewNone* pad = host_.memoPadTree();
    memocmd::DeleteOptions opt;
    opt.delmemo = st.Setting.delmemo;
    opt.memoPadFocused = pad && pad->hasFocus();
    opt.today = today;
    memocmd::Outcome out;
    {
        PaintsHeld held{host_.activeTree(), pad};
        out = memocmd::del(tree(), st.document.memoPad, opt);
    }
    applyOutcome(host_, out);
}

void MemoCommands::capsetClick(QAction*) {
    TTreeViewNone* v = host_.activeTree();
    if (!memocmd::capset(tree(), v && v->hasFocus())) return;
    host_.trees().capsetOpen();
}

void MemoCommands::ToolPaletteCellClick(int palette, int col, int row) {
    const memocmd::Outcome out = memocmd::toolPaletteCell(tree(), palettes_, palette, col, row);
    if (!out.repaintTree) return;
    showPalettes();
    applyOutcome(host_, out);
}

// The submenus' items show the icon of the cell last picked, and the
// palettes that cell; from start-up on, so the toolbar's button never
// changes its size.
void MemoCommands::showPalettes() {
    if (palettes_.submenuIcon) {
        const std::vector<QIcon>& icons = memoIcons();
        const auto i = static_cast<std::size_t>(*palettes_.submenuIcon);
        for (ItemId submenu : {ItemId::iconsub, ItemId::iicon})
            if (QMenu* m = host_.menu(submenu); m && i < icons.size()) m->menuAction()->setIcon(icons[i]);
    }
    if (ToolPalette) ToolPalette->setSelectedCell(palettes_.selected[0]);
    if (ToolPalette2) ToolPalette2->setSelectedCell(palettes_.selected[1]);
}

void MemoCommands::p_propatyClick(QAction*) {
    if (const auto text = memocmd::propaty(tree())) host_.MsgBox(QString::fromUtf8(*text), 2);
}

// The window puts the palette's item into its submenu as a plain entry;
// the grid takes its place there, and a click on a cell runs that item.
void MemoCommands::attachPalette(int which, ItemId palette, ItemId submenu) {
    QAction* item = host_.action(palette);
    QMenu* menu = host_.menu(submenu);
    if (!item || !menu) return;
    auto* grid = new TToolPalette(menu);
    grid->setObjectName(QString::fromLatin1(commandItem(palette).name));
    (which == 0 ? ToolPalette : ToolPalette2) = grid;
    auto* holder = new QWidgetAction(menu);
    holder->setDefaultWidget(grid);
    menu->insertAction(item, holder);
    menu->removeAction(item);
    // The grid is the submenu's only content: it takes the keys as soon as
    // the submenu shows, however it was opened.
    connect(menu, &QMenu::aboutToShow, grid, [grid] {
        QTimer::singleShot(0, grid, [grid] {
            if (grid->isVisible()) grid->setFocus(Qt::PopupFocusReason);
        });
    });
    connect(grid, &TToolPalette::cellClicked, this, [item](int col, int row) {
        // Close the menus first: the command may open a message box.
        while (QWidget* p = QApplication::activePopupWidget()) p->close();
        item->setProperty(kColProperty, col);
        item->setProperty(kRowProperty, row);
        item->trigger();
    });
}

MemoCommands* installMemoCommands(MainHost& host) {
    auto* c = new MemoCommands(host);
    host.setHandler(CommandId::addupClick, [c](QAction* a) { c->addupClick(a); });
    host.setHandler(CommandId::adddownClick, [c](QAction* a) { c->adddownClick(a); });
    host.setHandler(CommandId::addrightClick, [c](QAction* a) { c->addrightClick(a); });
    host.setHandler(CommandId::moveupClick, [c](QAction* a) { c->moveupClick(a); });
    host.setHandler(CommandId::movedownClick, [c](QAction* a) { c->movedownClick(a); });
    host.setHandler(CommandId::moveleftClick, [c](QAction* a) { c->moveleftClick(a); });
    host.setHandler(CommandId::moverightClick, [c](QAction* a) { c->moverightClick(a); });
    host.setHandler(CommandId::delClick, [c](QAction* a) { c->delClick(a); });
    host.setHandler(CommandId::capsetClick, [c](QAction* a) { c->capsetClick(a); });
    host.setHandler(CommandId::p_propatyClick, [c](QAction* a) { c->p_propatyClick(a); });
    host.setHandler(CommandId::ToolPaletteCellClick, [c](QAction* a) {
        if (!a) return;
        const QVariant col = a->property(kColProperty);
        const QVariant row = a->property(kRowProperty);
        if (!col.isValid() || !row.isValid()) return;
        const int palette = a->objectName() == QLatin1String("ToolPalette2") ? 1 : 0;
        c->ToolPaletteCellClick(palette, col.toInt(), row.toInt());
    });
    c->attachPalette(0, ItemId::ToolPalette, ItemId::iconsub);
    c->attachPalette(1, ItemId::ToolPalette2, ItemId::iicon);
    c->showPalettes();
    return c;
}

}  // namespace bq::ui
