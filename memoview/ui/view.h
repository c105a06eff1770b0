// The floating memo view window with its two editors: Editor1 shows the
// selected memo of a note, Editor2 the selected memo of the Memo Pad. It has
// no system frame and no scroll bars: a title strip moves it, a painted
// gauge with a thumb scrolls it and the gauge's foot resizes it.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include "memoview/readonly.h"
#include "memoview/ui/editor.h"

namespace bq {
class MainState;
class TreeNode;
}  // namespace bq

namespace bq::ui {

class MainHost;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    // Beside the main window `host` (its child); without one (a window on
    // its own) nothing is stored and no memo is shown.
    explicit TForm2(MainHost* host = nullptr);

    QWidget* Panel2;  // grey frame
    QWidget* Panel1;  // title strip
    QLabel* Label1;
    QWidget* Image2;     // close glyph
    QWidget* Panel3;     // editors and gauge
    QWidget* PaintBox1;  // scroll gauge
    QWidget* Image1;     // gauge thumb
    TEditor* Editor1;
    TEditor* Editor2;
    QMenu* TBXPopupMenu1;
    QAction* TBXItem1;  // copy
    QAction* TBXItem2;  // cut
    QAction* TBXItem3;  // paste
    QAction* TBXItem4;  // select all

    void setOpacityByte(int alpha);

    // Editor1, or Editor2 when only it is visible; Editor1 when neither is.
    TEditor* visibleEditor() const;
    void showEditor1();  // a note tree has the focus
    void showEditor2();  // a memo of the Memo Pad was clicked

    // Makes `memo` the memo Editor1 shows and edits (SelectNodes) and loads
    // its lines; nullptr empties Editor1, which then takes no typing. Loading
    // is not an edit.
    void showMemo(TreeNode* memo);
    // Loads a Memo Pad memo into Editor2, which only ever shows text: it
    // takes no typing and nothing is written back.
    void showPadMemo(TreeNode* memo);
    // Why the visible editor takes no typing, as its title strip says it;
    // empty when it takes typing.
    QString readOnlyHint() const;
    // Copies Editor1's lines into the shown memo (SelectNodes). Typing keeps
    // the memo current already; this is for the moments that must be sure.
    void storeMemo();

    // Every modal dialog shown goes above the memo view, the one waiting
    // for an answer topmost.
    void keepDialogsAbove();

    // Places the window (the main window moved); not a user move, so the
    // stored geometry stays.
    void placeAt(int left, int top);

    // Handlers.
    void Editor1Change();
    void Editor1TopRowChange();
    void Editor2Resize(TEditor* editor);
    void Editor1KeyDown();
    void Editor1Edited(const memoview::LineEdit& edit);
    void ArrowMove();
    void MoveArrow();
    void Image2Click();
    void Label1MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void Label1MouseMove(const QPoint& globalPos);
    void Label1MouseUp();
    void PaintBox1MouseDown(Qt::MouseButton button, int x, int y, const QPoint& globalPos);
    void PaintBox1MouseMove(int x, int y, const QPoint& globalPos);
    void PaintBox1MouseUp();
    void Image1MouseDown(Qt::MouseButton button, int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp();
    void PaintBox1Paint(QPainter& p);
    void popupCommand(int item);  // 1 copy, 2 cut, 3 paste, 4 select all

    bool scflg = false;  // a thumb drag is under way
    QPoint mdown;        // where in the thumb the drag began
    bool resflg = true;  // the first show still has to set the wrap column

    static constexpr QRgb kLabelActive = 0xD4D0C8;
    static constexpr QRgb kLabelInactive = 0xEBE9E4;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    MainState* state() const;
    void layoutPanels();
    void setLabelColour(bool active);
    void storeGeometry();
    void storeViewpos();

    void markStored(TreeNode* memo);
    // The title strip tells why the visible editor takes no typing.
    void showHint();
    void reportUnmappable(const std::vector<char32_t>& chars);
    // Typed text lost characters in a Shift_JIS document: the question,
    // once the edit is over.
    void askAboutTyped(TreeNode* memo, const std::vector<char32_t>& chars);

    class DialogWatch;
    MainHost* host_ = nullptr;
    DialogWatch* dialogWatch_ = nullptr;
    memoview::ReadOnlyHint hint1_, hint2_;  // Editor1's and Editor2's
    // The memo whose text Editor1 held, unchanged, at its change count
    // storedAt_: until the count moves on there is nothing to store.
    TreeNode* storedMemo_ = nullptr;
    quint64 storedAt_ = 0;
    // A move or resize the user started: its end is stored in the settings.
    bool userMove_ = false;
    bool userResize_ = false;
    // Without a window manager's move/resize loop the window follows the
    // pointer itself.
    bool manualMove_ = false;
    bool manualResize_ = false;
    QPoint pressGlobal_;
    QRect pressGeometry_;
    QElapsedTimer shownAt_;
};

}  // namespace bq::ui
