// The note tab strip `PaintBox1`: every pixel painted here, on whichever
// side of the note area `al` puts it, 23 px thick. It switches, scrolls and
// moves notes in the document itself; what the rest of the window does about
// a press (the caption editor, the trees, deleting or renaming a note) it
// leaves to whoever listens to its signals.
#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <string>

#include "model/document.h"
#include "model/setting.h"
#include "window/tabstrip.h"
#include "window/ui/dragobject.h"

namespace bq {
class MainState;
}

namespace bq::ui {

class TNoteTabStrip : public QWidget, private DocumentObserver {
    Q_OBJECT
public:
    explicit TNoteTabStrip(MainState& state, QWidget* parent = nullptr);
    ~TNoteTabStrip() override;

    // Strip state. `dragnow` is the note that may be dragged after a press,
    // and the slot of the insertion marker during a drag.
    int tabshift = 0;
    TTabState TabState = TTabState::tNone;
    int dragnow = -1;
    int dragp = 0;
    tabstrip::Controls rects;  // rLr, rRr, rCr, iconback

    // Puts the strip on the side `al` names (stored in the settings), beside
    // the note pages in the box layout both sit in.
    void setPosition(TAlign al);
    tabstrip::Side side() const { return side_; }
    // Recomputes the control rectangles for the present size and repaints.
    void Panel3Resize();
    // The switch handling's part: the current tab drawn whole before the
    // controls. Runs by itself whenever the current note changes.
    void keepCurrentInView();
    // Back to the first tab (the file commands start a document afresh).
    void resetShift();

    // Draws `s` at (X, Y), shortened with ".." to less than Z pixels. The
    // painter's transform decides the direction.
    void TextFlip(QPainter& Client, int X, int Y, int Z, const std::string& s) const;
    // One tab of slot i, for the drag picture (alg 1 top ... 4 right).
    void CreateTab(QPainter& ACanvas, int i, const QColor& TabColor, const QColor& BackColor, const std::string& srt,
                   int alg) const;
    QImage dragPicture() const;
    static const QImage& glyph(int index);

    // Event handlers, as the mouse and paint events run them.
    void PaintBox1Paint(QPainter& p);
    void PaintBox1MouseDown(Qt::MouseButton button, QPoint pos);
    void PaintBox1MouseMove(Qt::MouseButtons buttons, QPoint pos);
    void PaintBox1MouseUp(Qt::MouseButton button, QPoint pos);
    void PaintBox1Click();
    void PaintBox1StartDrag();
    void PaintBox1DragOver(QPoint pos);
    void PaintBox1DragDrop(QPoint pos);
    void PaintBox1EndDrag();
    // One wheel message over the strip; true when it switched notes.
    bool wheelSwitch(int delta);
    // The idle handler's part: the pointer is no longer over the strip.
    void mouseLeft();

    bool dragging() const { return dragging_; }
    TCustomDragObject* dragObject() const { return dragObject_; }
    bool markerShown() const { return markerShown_; }

signals:
    // First thing on every press and click on the strip: whatever the user
    // was doing elsewhere (a caption being edited) is over.
    void pressed();
    // After a press has been handled: the current note's tree is the one the
    // user works with now.
    void treeEntered();
    // A tab drag ended, dropped or not.
    void dragEnded();
    // The close control was pressed: the current note is to be deleted.
    void closeRequested();
    // The right button was released over note `pageIndex`'s tab, at
    // `globalPos`: its title is to be edited.
    void renameRequested(int pageIndex, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    // DocumentObserver
    void noteInserted(int) override { update(); }
    void noteRemoved(int) override;
    void noteMoved(int, int) override { update(); }
    void noteTitleChanged(int) override { update(); }
    void activeNoteChanged(int) override;

    MainState& st() const;
    int tabsize() const;
    int length() const { return tabstrip::lengthOf(side_, width(), height()); }
    void dragMove(QPoint pos);
    void cancelDrag();

    MainState& state_;
    tabstrip::Side side_ = tabstrip::Side::top;
    bool dragging_ = false;
    bool drag_enter_sw = false;  // the first drag-over message after the start is skipped
    bool overStrip_ = false;     // the drag is over the strip
    bool markerShown_ = false;
    bool repositionQueued_ = false;
    bool leftPressInside_ = false;
    bool sized_ = false;  // has had a resize event
    QPoint dragPos_;
    QPointer<TCustomDragObject> dragObject_;
};

}  // namespace bq::ui
