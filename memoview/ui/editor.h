// The memo view's text editor: a plain-text editor with a row-number bar,
// soft tabs, Japanese line breaking and wrapping at a column counted in
// single-byte character widths. It scrolls only by rows and has no scroll
// bars; the memo view's gauge shows and sets its first visible row.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "memoview/memotext.h"

namespace bq::ui {

class TEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    // whiteBar: the row-number bar is white (Editor1) instead of the
    // editor's default colours (Editor2).
    explicit TEditor(bool whiteBar, QWidget* parent = nullptr);

    // Display rows (wrapped rows counted separately); 0 for an empty text.
    int ListCount();
    // First visible display row, from 0.
    int TopRow() const;
    void setTopRow(int row);
    // Width of a single-byte character in pixels.
    int FontWidth() const;
    // Pixels left of the text: the row-number bar and the text margin.
    int LeftMargin() const;
    int WrapByte() const { return wrapByte_; }
    void setWrapByte(int column);
    // Wrap column from the editor's width (a no-op without font metrics).
    void recomputeWrapColumn();

    // The text as memo lines; loading does not count as an edit.
    void setLines(const MemoLines& lines);
    memoview::EditorLines lines() const;
    // Counts every change of the text, by the user or not: two equal counts
    // mean the text did not change in between.
    quint64 changeCount() const { return changes_; }

    // One row up (negative) or down (positive), as a wheel message does.
    void scrollRows(int delta);

    static constexpr int kUndoMax = 64;
    static constexpr int kTabWidth = 2;
    static constexpr int kMargin = 4;
    static constexpr int kBarDigits = 4;
    static constexpr int kBarMargin = 4;

    // The row-number bar; public for painting tests.
    QWidget* lineBar() const { return lineBar_; }
    int lineBarWidth() const;
    void paintLineBar(QPaintEvent* e);

signals:
    // Any key pressed, whether or not it changes the text.
    void keyPressed();
    // The user changed the text (typing, input method, paste, drop, undo);
    // loading text by program does not emit it. Of the `blocksBefore`
    // blocks (lines) the text had, [first, first + removed) were replaced
    // by the blocks [first, first + added) it has now.
    void userEdited(int first, int removed, int added, int blocksBefore);
    void topRowChanged();
    void resized();

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

public:
    // Runs an editing step on behalf of the user (menu commands use it).
    template <class F>
    void asUser(F&& f) {
        const bool was = userAction_;
        userAction_ = true;
        f();
        userAction_ = was;
    }

private:
    void ensureRowsLaidOut();
    void updateMargins();
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void onContentsChanged();

    QWidget* lineBar_;
    bool whiteBar_;
    int wrapByte_ = 80;
    bool userAction_ = false;
    quint64 changes_ = 0;
    int blocks_ = 1;  // blocks after the last change
    // Rows are counted from the laid-out blocks: all of them once the
    // width or the whole text changed, only the edited ones after an edit.
    bool rowsStale_ = true;
    int editedFirst_ = -1, editedLast_ = -1;  // blocks of the last edit still to lay out
};

}  // namespace bq::ui
