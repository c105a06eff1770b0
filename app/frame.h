// The main window's frame: its own title bar and 2-pixel edges when it runs
// without the window system's frame, the layout of frame, body and pads,
// following the window's moves (the settings and the memo view window), the
// pads' draggable headers, the view commands for pads and toolbars, the
// toolbar layout kept in the settings, the status bar's size grip and the
// routing of wheel messages over the trees and the hit list.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

#include "window/commandtable.h"
#include "window/frame.h"
#include "window/ui/screens.h"

class QAction;
class QScrollArea;
class QToolBar;
class QWheelEvent;
class QWidget;

namespace bq::ui {

class MainHost;
class TGlyph;

class WindowFrame : public QObject {
    Q_OBJECT
public:
    // Takes over the frame parts the window built; the memo view window
    // does not exist yet.
    explicit WindowFrame(MainHost& host);

    // Lifecycle steps the window runs.
    void FormCreate();   // frame style, toolbar layout, pads, window position
    void FormShow();     // pad heights, toolbar lock (every show)
    void FormClose();    // the window's place into the settings
    void FormDestroy();  // the toolbar layout into the settings

    // Handlers.
    void FormResize();
    void WMMOVING();
    void FormMouseMove(int x, int y);
    void FormMouseDown(Qt::MouseButton button, int x, int y, const QPoint& globalPos);
    void Label1MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void Image2Click();
    void Image1Click();
    void StatusMouseDown(Qt::MouseButton button, int x, int y, const QPoint& globalPos);
    void StatusResize();
    // Both headers: LabelG1 sizes the Memo Pad, LabelG2 the Search Pad.
    // Points are in `Panels` coordinates.
    void LabelGMouseDown(QWidget* header, Qt::MouseButton button, const QPoint& panelsPos);
    void LabelGMouseMove(QWidget* header, const QPoint& panelsPos);
    void LabelGMouseUp(QWidget* header);
    void vsearchClick();
    void vmemoClick();
    void vtfileClick(QAction* item);
    void toolbarsetClick();
    void hmodeClick(QAction* item);
    // A wheel message anywhere in the window, over `under`: true when it
    // was used up here (a tree scrolled).
    bool FormMouseWheel(QWidget* under, QWheelEvent* e);

    // The pads may grow to two thirds of the area that holds them, as it is now.
    void setPadMaximum();
    int padMaximum() const { return padMaximum_; }
    // A pad's height, within its limits.
    void setPadHeight(QWidget* pad, int height);

    // The cursor the edge margin shows now.
    frame::EdgeCursor cursorShowing() const { return cursor_; }

    // The window system's move and sizing loops; the tests look at what
    // would be asked of them. False: the window system offers none, and
    // the window follows the pointer itself.
    std::function<bool()> startSystemMove;
    std::function<bool(Qt::Edges)> startSystemResize;

    // The offset of the memo view window from this window at the last press
    // on the title bar.
    QPoint titleDragOffset() const { return dragOffset_; }

    TGlyph* Image1 = nullptr;     // minimise
    TGlyph* Image2 = nullptr;     // close
    QWidget* SizeGrip = nullptr;  // painted in the status bar's corner

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool ownFrame() const;
    void togglePad(bool& shown, ItemId item, bool& other, ItemId otherItem);
    void applyToolbarLayout();
    void storeToolbarLayout();
    void applyPadVisibility();
    void placeWindow();
    void storePlace();
    void followWithMemoView(const QPoint& offset);
    void beginSizing(Qt::Edges edges, const QPoint& globalPos);
    void endPointerLoop();
    void manualPointerMove(const QPoint& globalPos);
    void paintOwnFrame(QWidget* w);
    void installWindowFilter();
    void minimiseFollowers();
    QList<QToolBar*> toolbars() const;

    MainHost& host_;
    frame::EdgeCursor cursor_ = frame::EdgeCursor::Arrow;
    int padMaximum_ = 0;
    // Header drag: flag, press point in Panels and the pad's height then.
    bool scflg = false;
    QPoint mdown;
    int fdown = 0;
    // A move or sizing handed to the window system lasts until the pointer
    // is ours again; meanwhile the window's moves and sizes are its result.
    bool titleDrag_ = false;
    bool sizingByPress_ = false;
    QPoint dragOffset_;
    // Where the window system has no loop of its own: following the pointer.
    bool manualMove_ = false;
    Qt::Edges manualEdges_;
    QPoint pressGlobal_;
    QRect pressGeometry_;
    QPointer<QObject> windowFilterOn_;
    QString fitMessage_;  // the window's place had to be changed
    bool memoViewHiddenByMinimise_ = false;
};

// Creates the frame for the host's window and installs the view commands.
WindowFrame* installWindowFrame(MainHost& host);

}  // namespace bq::ui
