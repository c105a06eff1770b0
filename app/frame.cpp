#include "app/frame.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>

#include "dialogs/ui/cforms.h"
#include "host/mainhost.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "outline/ui/treeviewnone.h"
#include "window/ui/labelg.h"
#include "window/ui/qtext.h"
#include "window/ui/screens.h"

namespace bq::ui {

namespace {

constexpr int kTreeWheelStep = 16;  // pixels per wheel message over a tree

Qt::CursorShape cursorShape(frame::EdgeCursor c) {
    switch (c) {
        case frame::EdgeCursor::SizeWE:
            return Qt::SizeHorCursor;
        case frame::EdgeCursor::SizeNS:
            return Qt::SizeVerCursor;
        case frame::EdgeCursor::SizeNWSE:
            return Qt::SizeFDiagCursor;
        case frame::EdgeCursor::SizeNESW:
            return Qt::SizeBDiagCursor;
        case frame::EdgeCursor::Arrow:
            break;
    }
    return Qt::ArrowCursor;
}

Qt::Edges edgesOf(frame::Border b) {
    switch (b) {
        case frame::Border::Left:
            return Qt::LeftEdge;
        case frame::Border::Right:
            return Qt::RightEdge;
        case frame::Border::Top:
            return Qt::TopEdge;
        case frame::Border::Bottom:
            return Qt::BottomEdge;
        case frame::Border::TopLeft:
            return Qt::TopEdge | Qt::LeftEdge;
        case frame::Border::TopRight:
            return Qt::TopEdge | Qt::RightEdge;
        case frame::Border::BottomLeft:
            return Qt::BottomEdge | Qt::LeftEdge;
        case frame::Border::BottomRight:
            return Qt::BottomEdge | Qt::RightEdge;
        case frame::Border::None:
            break;
    }
    return {};
}

Qt::ToolBarArea areaOfDock(int dock) {
    switch (dock) {
        case 2:
            return Qt::LeftToolBarArea;
        case 3:
            return Qt::BottomToolBarArea;
        case 4:
            return Qt::RightToolBarArea;
        default:
            return Qt::TopToolBarArea;
    }
}

// The painted grip in the status bar's corner: a few dots on a diagonal.
class StatusGrip : public QWidget {
public:
    StatusGrip(WindowFrame* frame, QWidget* parent) : QWidget(parent) {
        setObjectName("SizeGrip");
        resize(frame::kGripSize, frame::kGripSize);
        setCursor(Qt::SizeFDiagCursor);
        installEventFilter(frame);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        const QColor light(255, 255, 255), dark(0x80, 0x80, 0x80);
        for (int row = 0; row < 3; ++row)
            for (int col = 2 - row; col < 3; ++col) {
                const int x = width() - 4 - (2 - col) * 4, y = height() - 4 - (2 - row) * 4;
                g.fillRect(x, y, 2, 2, dark);
                g.fillRect(x + 1, y + 1, 1, 1, light);
            }
    }
};

}  // namespace

// ------------------------------------------------------------------ set-up

WindowFrame::WindowFrame(MainHost& host) : QObject(&host.mainWindow()), host_(host) {
    setObjectName("WindowFrame");
    QMainWindow& mw = host.mainWindow();
    const FrameParts& f = host.frame();

    Image2 = new TGlyph(TGlyph::Close, f.Panel2);
    Image2->setObjectName("Image2");
    Image1 = new TGlyph(TGlyph::Minimise, f.Panel2);
    Image1->setObjectName("Image1");
    connect(Image2, &TGlyph::clicked, this, &WindowFrame::Image2Click);
    connect(Image1, &TGlyph::clicked, this, &WindowFrame::Image1Click);
    SizeGrip = new StatusGrip(this, f.Status);

    startSystemMove = [&mw] { return mw.windowHandle() && mw.windowHandle()->startSystemMove(); };
    startSystemResize = [&mw](Qt::Edges edges) {
        return mw.windowHandle() && mw.windowHandle()->startSystemResize(edges);
    };

    for (QObject* o : std::initializer_list<QObject*>{&mw, f.Label1, f.LabelG1, f.LabelG2, f.Status})
        o->installEventFilter(this);
    for (TLabelG* header : {f.LabelG1, f.LabelG2}) header->setCursor(Qt::SizeVerCursor);
    // The margin the panels leave free is the window's own: it hears the
    // pointer there to show the sizing cursors.
    mw.setMouseTracking(true);
}

bool WindowFrame::ownFrame() const { return host_.state().Setting.winol; }

QList<QToolBar*> WindowFrame::toolbars() const {
    return {host_.toolbar(ContainerId::FileToolbar), host_.toolbar(ContainerId::ViewToolbar),
            host_.toolbar(ContainerId::MemoToolbar)};
}

void WindowFrame::FormCreate() {
    QMainWindow& mw = host_.mainWindow();
    const FrameParts& f = host_.frame();
    // The title bar shows exactly with the window's own frame; the body
    // panel sits inside the margin the layout rule leaves.
    f.Panel2->setVisible(ownFrame());
    const frame::MainLayout l = frame::mainLayout(frame::kDesignClientWidth, frame::kDesignClientHeight, ownFrame());
    const int right = frame::kDesignClientWidth - l.content.x - l.content.width;
    const int bottom = frame::kDesignClientHeight - l.content.y - l.content.height;
    mw.setContentsMargins(l.content.x, l.content.y, right, bottom);

    for (QToolBar* tb : toolbars()) {
        tb->setFloatable(false);
        tb->setAllowedAreas(Qt::AllToolBarAreas);
    }
    applyToolbarLayout();
    placeWindow();
    host_.action(ItemId::vsearch)->setChecked(host_.state().Setting.vsearch);
    host_.action(ItemId::vmemo)->setChecked(host_.state().Setting.vmemo);
    applyPadVisibility();
    FormResize();
}

void WindowFrame::FormShow() {
    QMainWindow& mw = host_.mainWindow();
    installWindowFilter();
    FormResize();
    // The pads take their height once the window's parts stand where the
    // settings put them.
    if (mw.layout()) mw.layout()->activate();
    if (padMaximum_ == 0) setPadMaximum();
    const int padhei = host_.state().Setting.padhei;
    setPadHeight(host_.frame().Panel4, padhei);
    setPadHeight(host_.frame().Panel5, padhei);
    // Said once the window shows, beside what start-up had to say.
    if (!fitMessage_.isEmpty()) {
        appendStatus(host_, fitMessage_);
        fitMessage_.clear();
    }
    QAction* lock = host_.action(ItemId::toolbarset);
    lock->setChecked(host_.state().Setting.toolbarv);
    for (QToolBar* tb : toolbars()) tb->setMovable(!host_.state().Setting.toolbarv);
}

void WindowFrame::installWindowFilter() {
    QWindow* w = host_.mainWindow().windowHandle();
    if (!w || windowFilterOn_ == w) return;
    w->installEventFilter(this);
    windowFilterOn_ = w;
}

void WindowFrame::FormClose() { storePlace(); }

void WindowFrame::FormDestroy() { storeToolbarLayout(); }

// ------------------------------------------------------------------ layout

void WindowFrame::FormResize() {
    QMainWindow& mw = host_.mainWindow();
    const FrameParts& f = host_.frame();
    const frame::MainLayout l = frame::mainLayout(mw.width(), mw.height(), ownFrame());
    if (ownFrame()) {
        f.Panel2->setGeometry(l.titleBar.x, l.titleBar.y, std::max(0, l.titleBar.width), l.titleBar.height);
        f.Panel2->raise();
    }
    f.Label1->setGeometry(l.label1.x, l.label1.y, std::max(0, l.label1.width), l.label1.height);
    Image2->move(l.image2Left, frame::kGlyphTop);
    Image1->move(l.image1Left, frame::kGlyphTop);
    Image2->raise();
    Image1->raise();
}

void WindowFrame::paintOwnFrame(QWidget* w) {
    const frame::MainLayout l = frame::mainLayout(w->width(), w->height(), true);
    QPainter g(w);
    g.fillRect(w->rect(), QColor(128, 128, 128));
    g.fillRect(QRect(l.body.x, l.body.y, l.body.width, l.body.height), w->palette().color(QPalette::Window));
}

// ------------------------------------------------------------------ window place

void WindowFrame::placeWindow() {
    QMainWindow& mw = host_.mainWindow();
    const TSetting& s = host_.state().Setting;
    mw.resize(frame::kDesignClientWidth, frame::kDesignClientHeight);
    std::optional<frame::WindowPlace> place;
    if (s.windowPos) place = frame::WindowPlace{s.windowLL, s.windowTT, s.windowWW, s.windowHH};
    if (s.windowSet) place = frame::WindowPlace{s.windowL, s.windowT, s.windowW, s.windowH};
    if (!place) return;  // where the window system puts a new window
    // The window system's frame is not known before the window is shown:
    // allow for a title bar and thin borders.
    frame::FrameExtent extent;
    if (!ownFrame()) {
        const int title = mw.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &mw);
        extent = {4, title + 4, 4, 4};
    }
    const frame::Fitted fitted = fitToAvailableScreens(*place, extent, frame::kMinWidth, frame::kMinHeight);
    mw.resize(fitted.place.width, fitted.place.height);
    mw.move(fitted.place.left, fitted.place.top);
    if (fitted.changed()) fitMessage_ = fittedMessage(msg::kMainWindowFitted, *place, fitted.place);
}

// The window's place as the settings keep it: the position of the whole
// window, frame included, and the size of its client area, which is what
// move and resize take back at the next start.
void WindowFrame::storePlace() {
    QMainWindow& mw = host_.mainWindow();
    TSetting& s = host_.state().Setting;
    const QPoint outer = mw.frameGeometry().topLeft();
    s.windowLL = outer.x();
    s.windowTT = outer.y();
    s.windowWW = mw.width();
    s.windowHH = mw.height();
}

// The memo view's place is kept as well: the next start finds it where it
// followed to, at the same offset, rather than where the user last put it
// by hand, which may now lie over this window.
void WindowFrame::followWithMemoView(const QPoint& offset) {
    TForm2* view = host_.memoView();
    if (!view) return;
    const QPoint main = host_.mainWindow().frameGeometry().topLeft();
    view->placeAt(main.x() + offset.x(), main.y() + offset.y());
    TSetting& s = host_.state().Setting;
    s.memol = main.x() + offset.x();
    s.memot = main.y() + offset.y();
}

void WindowFrame::WMMOVING() {
    // A window not shown yet is only being given its first place, and its
    // frame is not known: nothing moved.
    if (!host_.mainWindow().isVisible()) return;
    storePlace();
    const TSetting& s = host_.state().Setting;
    if (!s.memopos) return;
    // A drag by the title bar keeps the offset the memo view had at the press.
    followWithMemoView(titleDrag_ ? dragOffset_ : QPoint(s.viewpos.x, s.viewpos.y));
}

void WindowFrame::Label1MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    QMainWindow& mw = host_.mainWindow();
    host_.frame().Label1->update();
    if (TForm2* view = host_.memoView()) dragOffset_ = view->frameGeometry().topLeft() - mw.frameGeometry().topLeft();
    if (button != Qt::LeftButton) return;
    titleDrag_ = true;
    if (startSystemMove()) return;
    manualMove_ = true;
    manualEdges_ = {};
    pressGlobal_ = globalPos;
    pressGeometry_ = mw.geometry();
}

// The window system's loop has let go of the pointer: the move or sizing the
// press started is over.
void WindowFrame::endPointerLoop() {
    if (!titleDrag_ && !sizingByPress_) return;
    const bool wasTitleDrag = titleDrag_;
    titleDrag_ = false;
    sizingByPress_ = false;
    manualMove_ = false;
    if (!wasTitleDrag) return;
    storePlace();
    if (host_.state().Setting.memopos) followWithMemoView(dragOffset_);
}

void WindowFrame::manualPointerMove(const QPoint& globalPos) {
    QMainWindow& mw = host_.mainWindow();
    const QPoint d = globalPos - pressGlobal_;
    if (!manualEdges_) {
        mw.move(mw.pos() + (pressGeometry_.topLeft() + d - mw.geometry().topLeft()));
        return;
    }
    QRect g = pressGeometry_;
    const int minW = mw.minimumWidth(), minH = mw.minimumHeight();
    if (manualEdges_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + d.x(), g.right() + 1 - minW));
    if (manualEdges_ & Qt::RightEdge) g.setRight(std::max(g.right() + d.x(), g.left() + minW - 1));
    if (manualEdges_ & Qt::TopEdge) g.setTop(std::min(g.top() + d.y(), g.bottom() + 1 - minH));
    if (manualEdges_ & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + d.y(), g.top() + minH - 1));
    mw.setGeometry(g);
}

// ------------------------------------------------------------------ edges

void WindowFrame::FormMouseMove(int x, int y) {
    if (!ownFrame()) return;
    QMainWindow& mw = host_.mainWindow();
    const frame::EdgeCursor c = frame::edgeCursor(x, y, mw.width(), mw.height());
    cursor_ = c;
    // On the window, not the widget: a widget's cursor would be inherited by
    // every panel, while the window's is replaced as soon as the pointer
    // enters one. The arrow is put back only where another cursor shows.
    QWindow* w = mw.windowHandle();
    if (w && w->cursor().shape() != cursorShape(c)) w->setCursor(cursorShape(c));
}

void WindowFrame::FormMouseDown(Qt::MouseButton button, int x, int y, const QPoint& globalPos) {
    if (!ownFrame()) return;
    FormMouseMove(x, y);
    const frame::Border border = frame::pressBorder(cursor_, x, y);
    if (button == Qt::LeftButton && border != frame::Border::None) beginSizing(edgesOf(border), globalPos);
    setPadMaximum();
}

void WindowFrame::beginSizing(Qt::Edges edges, const QPoint& globalPos) {
    sizingByPress_ = true;
    if (startSystemResize(edges)) return;
    manualMove_ = true;
    manualEdges_ = edges;
    pressGlobal_ = globalPos;
    pressGeometry_ = host_.mainWindow().geometry();
}

void WindowFrame::Image2Click() {
    if (host_.state().editflg != EditFlag::none) return;
    host_.mainWindow().close();
}

// The application goes with its main window (minimiseFollowers).
void WindowFrame::Image1Click() { host_.mainWindow().showMinimized(); }

// The memo view window belongs to the main window: it leaves the screen when
// that is minimised, however, and comes back when it is restored.
void WindowFrame::minimiseFollowers() {
    TForm2* view = host_.memoView();
    if (!view) return;
    if (host_.mainWindow().isMinimized()) {
        if (view->isVisible()) {
            memoViewHiddenByMinimise_ = true;
            view->hide();
        }
    } else if (memoViewHiddenByMinimise_) {
        memoViewHiddenByMinimise_ = false;
        view->show();
    }
}

// ------------------------------------------------------------------ status bar

void WindowFrame::StatusMouseDown(Qt::MouseButton button, int x, int y, const QPoint& globalPos) {
    QStatusBar* bar = host_.frame().Status;
    if (button == Qt::LeftButton && frame::onStatusGrip(x, y, bar->width(), bar->height()))
        beginSizing(Qt::BottomEdge | Qt::RightEdge, globalPos);
    setPadMaximum();
}

void WindowFrame::StatusResize() {
    QStatusBar* bar = host_.frame().Status;
    if (auto* panel = bar->findChild<QLabel*>("StatusPanel0"))
        panel->setFixedWidth(std::max(0, bar->width() - frame::kStatusPanelShortfall));
    SizeGrip->move(bar->width() - SizeGrip->width(), bar->height() - SizeGrip->height());
    SizeGrip->raise();
}

// ------------------------------------------------------------------ pads

void WindowFrame::setPadMaximum() { padMaximum_ = frame::padMaximumHeight(host_.frame().Panels->height()); }

void WindowFrame::setPadHeight(QWidget* pad, int height) {
    const int minimum = pad == host_.frame().Panel4 ? frame::kMemoPadMinimum : frame::kSearchPadMinimum;
    pad->setFixedHeight(std::max(minimum, std::min(height, padMaximum_)));
}

void WindowFrame::LabelGMouseDown(QWidget* header, Qt::MouseButton button, const QPoint& panelsPos) {
    if (button != Qt::LeftButton) {
        scflg = false;
        return;
    }
    mdown = panelsPos;
    fdown = header->parentWidget()->height();
    scflg = true;
}

void WindowFrame::LabelGMouseMove(QWidget* header, const QPoint& panelsPos) {
    if (!scflg) return;
    QWidget* pad = header->parentWidget();
    const int minimum = pad == host_.frame().Panel4 ? frame::kMemoPadMinimum : frame::kSearchPadMinimum;
    const int h = frame::draggedPadHeight(mdown.y(), fdown, panelsPos.y(), minimum, padMaximum_);
    pad->setFixedHeight(h);
    host_.state().Setting.padhei = h;
}

void WindowFrame::LabelGMouseUp(QWidget*) { scflg = false; }

// ------------------------------------------------------------------ view commands

void WindowFrame::applyPadVisibility() {
    host_.frame().Panel5->setVisible(host_.action(ItemId::vsearch)->isChecked());
    host_.frame().Panel4->setVisible(host_.action(ItemId::vmemo)->isChecked());
}

// The menu item has flipped its own mark; the toolbar button has none. The
// setting says what shows now, whichever was chosen.
void WindowFrame::vsearchClick() {
    TSetting& s = host_.state().Setting;
    togglePad(s.vsearch, ItemId::vsearch, s.vmemo, ItemId::vmemo);
    // Ctrl+F and the menu both mean "search now": the keyword box takes the
    // keys, its old keyword selected so typing replaces it.
    if (s.vsearch) {
        QWidget* pad = host_.frame().Panel5;
        pad->setFocus(Qt::OtherFocusReason);
        if (auto* box = qobject_cast<QLineEdit*>(pad->focusProxy())) box->selectAll();
    }
}

void WindowFrame::vmemoClick() {
    TSetting& s = host_.state().Setting;
    togglePad(s.vmemo, ItemId::vmemo, s.vsearch, ItemId::vsearch);
}

// At most one pad shows: the one turned on hides the other.
void WindowFrame::togglePad(bool& shown, ItemId item, bool& other, ItemId otherItem) {
    shown = !shown;
    host_.action(item)->setChecked(shown);
    if (shown) {
        host_.action(otherItem)->setChecked(false);
        other = false;
    }
    applyPadVisibility();
}

void WindowFrame::vtfileClick(QAction* item) {
    if (!item) return;
    const bool on = item->isChecked();
    TSetting& s = host_.state().Setting;
    if (item == host_.action(ItemId::vtfile)) {
        host_.toolbar(ContainerId::FileToolbar)->setVisible(on);
        s.vtoolfile = on;
    } else if (item == host_.action(ItemId::vview)) {
        host_.toolbar(ContainerId::ViewToolbar)->setVisible(on);
        s.vtoolview = on;
    } else if (item == host_.action(ItemId::vtmemo)) {
        host_.toolbar(ContainerId::MemoToolbar)->setVisible(on);
        s.vtoolmemo = on;
    }
}

void WindowFrame::toolbarsetClick() {
    TSetting& s = host_.state().Setting;
    s.toolbarv = host_.action(ItemId::toolbarset)->isChecked();
    for (QToolBar* tb : toolbars()) tb->setMovable(!s.toolbarv);
}

void WindowFrame::hmodeClick(QAction* item) {
    if (!item || !item->isChecked()) return;
    QMainWindow& mw = host_.mainWindow();
    QScreen* screen = mw.screen() ? mw.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect work = screen->availableGeometry();
    // The window system's frame takes its share of the work area's height.
    const int frameHeight = mw.frameGeometry().height() - mw.height();
    mw.move(work.topLeft());
    mw.resize(mw.width(), std::max(mw.minimumHeight(), work.height() - frameHeight));
}

// ------------------------------------------------------------------ toolbars

void WindowFrame::applyToolbarLayout() {
    QMainWindow& mw = host_.mainWindow();
    const std::vector<std::string_view> known = {kFileToolbar, kViewToolbar, kMemoToolbar};
    const std::vector<frame::ToolbarPlace> places = frame::toolbarPlaces(host_.state().Setting.tooldock, known);
    if (places.empty()) return;
    QList<QPair<QToolBar*, bool>> hidden;
    for (QToolBar* tb : toolbars()) {
        hidden.append({tb, tb->isHidden()});
        mw.removeToolBar(tb);
    }
    const frame::ToolbarPlace* previous = nullptr;
    for (const frame::ToolbarPlace& p : places) {
        QToolBar* tb = nullptr;
        for (QToolBar* candidate : toolbars())
            if (candidate->objectName().toStdString() == p.name) tb = candidate;
        if (!tb) continue;
        const Qt::ToolBarArea area = areaOfDock(p.dock);
        if (previous && previous->dock == p.dock && previous->row != p.row) mw.addToolBarBreak(area);
        mw.addToolBar(area, tb);
        previous = &p;
    }
    // A toolbar the list leaves out keeps to the top dock.
    for (QToolBar* tb : toolbars())
        if (std::none_of(places.begin(), places.end(),
                         [tb](const frame::ToolbarPlace& p) { return tb->objectName().toStdString() == p.name; }))
            mw.addToolBar(Qt::TopToolBarArea, tb);
    for (const auto& [tb, wasHidden] : hidden) tb->setHidden(wasHidden);
}

void WindowFrame::storeToolbarLayout() {
    QMainWindow& mw = host_.mainWindow();
    // A hidden toolbar keeps its place in its row, but not its geometry:
    // show them all for the measuring.
    QList<QPair<QToolBar*, bool>> hidden;
    for (QToolBar* tb : toolbars()) {
        hidden.append({tb, tb->isHidden()});
        tb->setHidden(false);
    }
    mw.layout()->invalidate();
    mw.layout()->activate();

    std::vector<frame::ToolbarPlace> places = {{std::string(frame::kMenuBarName), 1, 0, 0}};
    for (int dock = 1; dock <= frame::kDockCount; ++dock) {
        const Qt::ToolBarArea area = areaOfDock(dock);
        const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
        // Rows count from the window's edge: downward in the top dock, upward
        // in the bottom one, inward from the left and the right.
        const bool fromFar = area == Qt::BottomToolBarArea || area == Qt::RightToolBarArea;
        std::vector<int> lines;
        std::vector<QToolBar*> inDock;
        for (QToolBar* tb : toolbars()) {
            if (mw.toolBarArea(tb) != area) continue;
            inDock.push_back(tb);
            lines.push_back(horizontal ? tb->y() : tb->x());
        }
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        if (fromFar) std::reverse(lines.begin(), lines.end());
        // The menu bar holds row 0 of the top dock.
        const int firstRow = dock == 1 ? 1 : 0;
        const QRect content = mw.contentsRect();
        for (QToolBar* tb : inDock) {
            const int line = horizontal ? tb->y() : tb->x();
            const int row = static_cast<int>(std::find(lines.begin(), lines.end(), line) - lines.begin());
            const int position = horizontal ? tb->x() - content.x() : tb->y() - content.y();
            places.push_back({tb->objectName().toStdString(), dock, firstRow + row, position});
        }
    }
    host_.state().Setting.tooldock = frame::tooldockEntries(places);
    for (const auto& [tb, wasHidden] : hidden) tb->setHidden(wasHidden);
}

// ------------------------------------------------------------------ wheel

bool WindowFrame::FormMouseWheel(QWidget* under, QWheelEvent* e) {
    if (!under) return false;
    const int delta = e->angleDelta().y();
    // A sideways wheel is no wheel message of this window.
    if (delta == 0 && e->angleDelta().x() != 0) return false;
    if (e->phase() == Qt::ScrollBegin || e->phase() == Qt::ScrollEnd) return false;
    host_.trees().endDrag();
    // A tree, or the room of its scroll box that the tree does not fill;
    // the scroll box's own bars scroll as bars do.
    QScrollArea* box = nullptr;
    for (QWidget* w = under; w && !w->isWindow(); w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area) continue;
        const bool inView = area->viewport() == under || area->viewport()->isAncestorOf(under);
        if (inView && area->widget() && area->widget()->findChild<TTreeViewNone*>()) box = area;
        break;
    }
    if (box) {
        QScrollBar* bar = box->verticalScrollBar();
        bar->setValue(bar->value() + (delta > 0 ? -kTreeWheelStep : kTreeWheelStep));
        return true;
    }
    // The hit list (a TListBoxNone) moves the Search Pad's scroll box a row
    // a message, and the note tab strip switches notes: both on their own.
    // Anything else has its own way with the wheel.
    return false;
}

// ------------------------------------------------------------------ events

bool WindowFrame::eventFilter(QObject* watched, QEvent* e) {
    QMainWindow& mw = host_.mainWindow();
    const FrameParts& f = host_.frame();
    auto mouse = [e] { return static_cast<QMouseEvent*>(e); };
    auto local = [&] { return mouse()->position().toPoint(); };
    auto global = [&] { return mouse()->globalPosition().toPoint(); };
    const QEvent::Type t = e->type();

    if (watched == windowFilterOn_) {
        if (t == QEvent::MouseMove || t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease) {
            // The first of the pointer's messages after a move or sizing
            // the window system ran tells that it is over.
            if ((titleDrag_ || sizingByPress_) && !manualMove_) endPointerLoop();
        } else if (t == QEvent::Wheel) {
            auto* w = static_cast<QWheelEvent*>(e);
            return FormMouseWheel(mw.childAt(w->position().toPoint()), w);
        }
        return false;
    }

    if (watched == &mw) {
        // The window hears the pointer where no panel is: its edge margin.
        auto onMargin = [&] { return !mw.childAt(local()); };
        switch (t) {
            case QEvent::Resize:
                FormResize();
                if (sizingByPress_) setPadMaximum();
                break;
            case QEvent::Move:
                WMMOVING();
                break;
            case QEvent::WindowStateChange:
                minimiseFollowers();
                break;
            case QEvent::Paint:
                if (ownFrame()) paintOwnFrame(&mw);
                break;
            case QEvent::MouseMove:
                if (manualMove_) {
                    manualPointerMove(global());
                    return true;
                }
                if (mouse()->buttons() == Qt::NoButton && onMargin()) FormMouseMove(local().x(), local().y());
                break;
            case QEvent::MouseButtonPress:
                if (onMargin()) FormMouseDown(mouse()->button(), local().x(), local().y(), global());
                break;
            case QEvent::MouseButtonRelease:
                if (manualMove_) {
                    endPointerLoop();
                    setPadMaximum();
                }
                break;
            default:
                break;
        }
        return false;
    }

    if (watched == f.Label1) {
        switch (t) {
            case QEvent::MouseButtonPress:
                Label1MouseDown(mouse()->button(), global());
                return true;
            case QEvent::MouseMove:
                if (manualMove_) manualPointerMove(global());
                return true;
            case QEvent::MouseButtonRelease:
                if (manualMove_) endPointerLoop();
                return true;
            default:
                return false;
        }
    }

    if (watched == f.LabelG1 || watched == f.LabelG2) {
        auto* header = static_cast<QWidget*>(watched);
        switch (t) {
            case QEvent::MouseButtonPress:
                LabelGMouseDown(header, mouse()->button(), f.Panels->mapFromGlobal(global()));
                return true;
            case QEvent::MouseMove:
                LabelGMouseMove(header, f.Panels->mapFromGlobal(global()));
                return true;
            case QEvent::MouseButtonRelease:
                LabelGMouseUp(header);
                return true;
            default:
                return false;
        }
    }

    if (watched == f.Status || watched == SizeGrip) {
        switch (t) {
            case QEvent::MouseButtonPress: {
                const QPoint p = static_cast<QWidget*>(watched)->mapTo(f.Status, local());
                StatusMouseDown(mouse()->button(), p.x(), p.y(), global());
                return watched == SizeGrip;  // once, not again as the bar's
            }
            case QEvent::MouseMove:
                if (manualMove_) manualPointerMove(global());
                break;
            case QEvent::MouseButtonRelease:
                if (manualMove_) {
                    endPointerLoop();
                    setPadMaximum();
                }
                break;
            case QEvent::Resize:
                if (watched == f.Status) StatusResize();
                break;
            default:
                break;
        }
        return false;
    }
    return false;
}

// ------------------------------------------------------------------ install

WindowFrame* installWindowFrame(MainHost& host) {
    auto* f = new WindowFrame(host);
    host.setHandler(CommandId::vsearchClick, [f](QAction*) { f->vsearchClick(); });
    host.setHandler(CommandId::vmemoClick, [f](QAction*) { f->vmemoClick(); });
    host.setHandler(CommandId::vtfileClick, [f](QAction* a) { f->vtfileClick(a); });
    host.setHandler(CommandId::toolbarsetClick, [f](QAction*) { f->toolbarsetClick(); });
    host.setHandler(CommandId::hmodeClick, [f](QAction* a) { f->hmodeClick(a); });
    f->FormCreate();
    return f;
}

}  // namespace bq::ui
