// The memo view's text editor: a plain-text editor with a row-number bar,
// soft tabs, Japanese line breaking and wrapping at a column counted in
// single-byte character widths. It scrolls only by rows and has no scroll
// bars; the memo view's gauge shows and sets its first visible row.
//
// A memo is laid into the editor's blocks as memoview/editorblocks.h tells:
// long lines in pieces, the lines of a long memo several to a block. Only
// the blocks shown are laid out; the rows of the others are counted without
// a layout. Where a line goes on in the next block, the boundary between the
// two is no place of the text: the caret does not stop there, Backspace
// deletes the character before it, and copies, the memo's lines and its
// edits leave it out.
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <vector>

#include "memoview/editorblocks.h"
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
    // The encoding of the memo shown (its tree's, or its linked file's):
    // set before setLines; lines() encodes by it.
    void setCodec(const TextCodec& codec) { codec_ = &codec; }
    const TextCodec& codec() const { return *codec_; }
    memoview::EditorLines lines() const;
    // The text as the memo has it: its lines joined by LF.
    QString text() const;
    // Inserts text at the caret (replacing the selection) laid into blocks
    // as a loaded memo's lines are; QPlainTextEdit's own would put all of
    // it into the caret's block.
    void insertPlainText(const QString& text);
    // Whether a block goes on with the line of the block before it.
    bool continues(const QTextBlock& block) const;
    // Counts every change of the text, by the user or not: two equal counts
    // mean the text did not change in between.
    quint64 changeCount() const { return changes_; }

    // One row up (negative) or down (positive), as a wheel message does.
    void scrollRows(int delta);

    // Marks every place of `keyword` in the text (case, width and kana
    // kind as typed) and brings the `nth` (from 0) into view with the caret
    // before it; the marks go with the next change of the text. Returns how
    // many places were marked.
    int markFound(const QString& keyword, int nth);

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
    // loading text by program does not emit it. `edit` names the memo lines
    // the change replaced and the lines that replaced them.
    void userEdited(const bq::memoview::LineEdit& edit);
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
    QMimeData* createMimeDataFromSelection() const override;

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
    const TextCodec* codec_ = &cp932Codec();
    memoview::BlockPlan plan() const;
    void load(const std::function<void(memoview::BlockSink&)>& lay);
    void relayUntouched();
    int textOffset(int position) const;
    int positionAt(int offset) const;
    // The text between two positions, as the memo has it.
    QString textBetween(int from, int to) const;
    void insertBlocks(QTextCursor& cursor, std::u16string_view text);
    // A caret resting where a line goes on in the next block moves on into
    // that block, or back before the last character when it came from there.
    void settleCaret(bool backward);
    void settleRows();
    void updateMargins();
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void onContentsChanged();
    void resyncLines();

    QWidget* lineBar_;
    bool whiteBar_;
    int wrapByte_ = 80;
    int laidOutWidth_ = -1;  // the viewport width rows were laid out for
    bool userAction_ = false;
    bool loading_ = false;
    bool marked_ = false;  // markFound's marks are shown
    bool relayPending_ = false;
    quint64 changes_ = 0;
    memoview::BlockLines blockLines_;
    // Rows to count again: every block's once the width or the whole text
    // changed, only the edited ones after an edit.
    bool rowsStale_ = true;
    int editedFirst_ = -1, editedLast_ = -1;
};

}  // namespace bq::ui
