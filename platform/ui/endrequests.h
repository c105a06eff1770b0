// Requests from outside to end the program: on POSIX systems the signals
// SIGTERM, SIGINT and SIGHUP. A signal only writes a byte into a socket;
// the request reaches the program as a Qt signal from the event loop,
// where closing the windows and writing files is safe.
//
// The event loop serves nothing while a long operation runs on its thread,
// so a watchdog thread sees every request too: when the loop has not taken
// it up within kDeadline, the watchdog runs the last resort the program
// gave it (what can safely be done from another thread while the loop's
// thread is busy) and ends the process by the signal, as the system would
// have. A request the loop took up is the loop's to finish, however long
// closing takes.
//
// A second request while the first has not ended the program ends it at
// once, as the system would: a program stuck somewhere can still be
// stopped. The signal for a write over the file-size limit (SIGXFSZ) is
// ignored, so that such a write fails with an error the save reports
// instead of ending the program in the middle of it.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace bq::platform {

class EndRequests : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDeadline{2000};

    // Starts listening; one per process, from the main thread.
    static EndRequests* install(QObject* parent);

    // Runs on the watchdog's thread, never on the loop's; set it to nothing
    // before what it uses goes away. Its time is not bounded here.
    virtual void setLastResort(std::function<void()> lastResort) { (void)lastResort; }
    // The program ends by itself now (its event loop has returned): a
    // request that comes from here on is not waited for.
    virtual void standDown() {}

signals:
    // `reason` is the signal's number, for the log.
    void endRequested(int reason);

protected:
    using QObject::QObject;
};

}  // namespace bq::platform
