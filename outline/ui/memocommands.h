// The memo commands of the main window (add, move, delete, rename, icon,
// memo details) and the two 3 x 3 icon palettes. The handlers run once the
// command table's guard lets them, hand the active note's tree to
// outline/memocmds and carry out what the returned outcome asks of the window.
#pragma once

#include <QObject>
#include <QWidget>
#include <optional>

#include "outline/memocmds.h"
#include "window/commandtable.h"

class QAction;
class QWidgetAction;

namespace bq {
class TreeView;
}

namespace bq::ui {

class MainHost;

// A 3 x 3 grid of the nine memo icons; a click on a cell reports its
// column and row. The cell of the icon last chosen is shown selected.
class TToolPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 24;

    explicit TToolPalette(QWidget* parent = nullptr);

    std::optional<memocmd::IconPalettes::Cell> selectedCell() const { return selected_; }
    void setSelectedCell(std::optional<memocmd::IconPalettes::Cell> cell);

    // The cell the pointer or the keyboard is on.
    std::optional<memocmd::IconPalettes::Cell> currentCell() const { return hover_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void cellClicked(int col, int row);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    std::optional<memocmd::IconPalettes::Cell> cellAt(const QPoint& p) const;

    std::optional<memocmd::IconPalettes::Cell> selected_;
    std::optional<memocmd::IconPalettes::Cell> hover_;
};

class MemoCommands : public QObject {
    Q_OBJECT
public:
    explicit MemoCommands(MainHost& host);

    // `sender` is the item chosen; the add commands read its Tag (10: the
    // dropped file DropName).
    void addupClick(QAction* sender);
    void adddownClick(QAction* sender);
    void addrightClick(QAction* sender);
    void moveupClick(QAction* sender);
    void movedownClick(QAction* sender);
    void moveleftClick(QAction* sender);
    void moverightClick(QAction* sender);
    void delClick(QAction* sender);
    void capsetClick(QAction* sender);
    // palette 0 is ToolPalette (menu), 1 is ToolPalette2 (memo toolbar).
    void ToolPaletteCellClick(int palette, int col, int row);
    void p_propatyClick(QAction* sender);

    // The day groups of the Memo Pad's trash are dated by this clock.
    memocmd::Clock today = memocmd::localToday;

    TToolPalette* ToolPalette = nullptr;
    TToolPalette* ToolPalette2 = nullptr;
    const memocmd::IconPalettes& palettes() const { return palettes_; }

    // Puts palette `which` (0 or 1) into the submenu in place of its item.
    void attachPalette(int which, ItemId palette, ItemId submenu);
    // The submenus and palettes show the cell last picked.
    void showPalettes();

private:
    TreeView& tree() const;
    void add(QAction* sender, memocmd::Outcome (*fn)(TreeView&, const memocmd::AddSource&));
    void keepDroppedText(TreeNode* created, const std::string& path, const std::vector<char32_t>& lost);
    void move(memocmd::Outcome (*fn)(TreeView&));

    MainHost& host_;
    memocmd::IconPalettes palettes_;
};

// Builds the memo commands and their palettes into the window and installs
// their handlers by name.
MemoCommands* installMemoCommands(MainHost& host);

}  // namespace bq::ui
