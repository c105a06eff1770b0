// Runs the memo view's auto-hide on its own Timer1 (a look at the pointer
// after it crossed a widget's edge) and
// Timer2 (the countdown) and keeps the shown memo current when the main
// window is activated.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QTimer;

#include "memoview/autohide.h"

namespace bq::ui {

class MainHost;
class TForm2;

class MemoViewController : public QObject {
    Q_OBJECT
public:
    explicit MemoViewController(MainHost& host);

    // Whether some window of the program lies under the pointer; and a
    // clock in milliseconds. Tests put their own in.
    std::function<bool()> pointerOverProgram;
    std::function<qint64()> clock;

    // Connects the timers to the program's memo view window (the first one
    // created; it lives as long as the program).
    void attach(TForm2& view);

    // Turns the auto-hide on or off with its countdown in seconds, as the
    // settings say. While on and the memo view shows, the pointer is looked
    // at whenever it enters or leaves a widget of the program; off stops
    // that and any countdown.
    void setAutoHide(bool on, int seconds);
    const QTimer& pollTimer() const { return *Timer1; }
    const QTimer& countdownTimer() const { return *Timer2; }

    void Timer1Timer();
    void Timer2Timer();
    // FormActivate's part: the editor's text reaches the shown memo.
    void FormActivate();

    const memoview::AutoHide& autoHide() const { return autoHide_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    MainHost& host_;
    QPointer<TForm2> view_;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    memoview::AutoHide autoHide_;
    bool autoHideOn_ = false;
};

// Creates the controller for the host; the program's memo view window is
// attached to it once it exists.
MemoViewController* installMemoView(MainHost& host);

}  // namespace bq::ui
