// Runs the memo view's auto-hide on the main window's Timer1 and Timer2 and
// keeps the shown memo current when the main window is activated.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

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
    memoview::AutoHide autoHide_;
};

// Creates the controller for the host; the program's memo view window is
// attached to it once it exists.
MemoViewController* installMemoView(MainHost& host);

}  // namespace bq::ui
