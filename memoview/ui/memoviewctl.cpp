#include "memoview/ui/memoviewctl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include "host/mainhost.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"

namespace bq::ui {

MemoViewController::MemoViewController(MainHost& host) : QObject(&host.mainWindow()), host_(host) {
    setObjectName("MemoViewController");
    // Any visible window of the program counts, dialogs included; disabled
    // widgets are part of their window.
    pointerOverProgram = [] { return QApplication::topLevelAt(QCursor::pos()) != nullptr; };
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    clock = [started] { return started->elapsed(); };
    host.mainWindow().installEventFilter(this);
    // One look at the pointer after it crossed a window's edge, or a window
    // of the program came or went: nothing wakes the program while the
    // pointer rests. The short delay lets a move from one of the program's
    // windows to another arrive whole, its leave and its enter.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &MemoViewController::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &MemoViewController::Timer2Timer);
}

void MemoViewController::setAutoHide(bool on, int seconds) {
    Timer2->setInterval(seconds * 1000);
    autoHideOn_ = on;
    if (on) {
        Timer1->start();
    } else {
        Timer1->stop();
        Timer2->stop();
    }
}

void MemoViewController::attach(TForm2& view) {
    if (view_) return;
    view_ = &view;
    // The auto-hide looks at the pointer while the window shows, whenever it
    // enters or leaves any widget of the program.
    view.installEventFilter(this);
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

void MemoViewController::Timer1Timer() {
    QTimer* t2 = Timer2;
    if (!view_) return;
    const TSetting& s = host_.state().Setting;
    // Timer2 switched off elsewhere (settings applied) ends the countdown.
    if (!t2->isActive()) autoHide_.stop();
    const qint64 now = clock();
    autoHide_.poll(s.memohide, pointerOverProgram(), now);
    if (!autoHide_.running()) {
        t2->stop();
        return;
    }
    if (!t2->isActive()) t2->start(std::max(0, s.memopx) * 1000);
    if (autoHide_.due(now, s.memopx)) Timer2Timer();
}

void MemoViewController::Timer2Timer() {
    QTimer* t2 = Timer2;
    if (!view_) return;
    const TSetting& s = host_.state().Setting;
    const bool hide = autoHide_.running() ? autoHide_.fire(s.memoshow, clock()) : !s.memoshow;
    if (hide) {
        view_->hide();
        t2->stop();
    } else if (autoHide_.running()) {
        t2->start(std::max(0, s.memopx) * 1000);
    }
}

void MemoViewController::FormActivate() {
    if (view_ && host_.state().document.edittree) view_->storeMemo();
}

bool MemoViewController::eventFilter(QObject* watched, QEvent* e) {
    if (watched == &host_.mainWindow() && e->type() == QEvent::WindowActivate) FormActivate();
    if (view_ && watched == view_.data()) {
        if (e->type() == QEvent::Show) Timer1->start();
        if (e->type() == QEvent::Hide && !e->spontaneous()) Timer1->stop();
    } else if (autoHideOn_ && view_ && view_->isVisible() && !Timer1->isActive() && watched->isWidgetType()) {
        const QEvent::Type t = e->type();
        const bool crossed = t == QEvent::Enter || t == QEvent::Leave;
        const bool windowCameOrWent =
            (t == QEvent::Show || t == QEvent::Hide) && static_cast<QWidget*>(watched)->isWindow();
        if (crossed || windowCameOrWent) Timer1->start();
    }
    return QObject::eventFilter(watched, e);
}

MemoViewController* installMemoView(MainHost& host) { return new MemoViewController(host); }

}  // namespace bq::ui
