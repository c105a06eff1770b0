// Requests from outside to end the program: on POSIX systems the signals
// SIGTERM, SIGINT and SIGHUP. A signal only writes a byte into a socket;
// the request reaches the program as a Qt signal from the event loop,
// where closing the windows and writing files is safe.
//
// A second request while the first has not ended the program ends it at
// once, as the system would: a program stuck somewhere can still be
// stopped. The signal for a write over the file-size limit (SIGXFSZ) is
// ignored, so that such a write fails with an error the save reports
// instead of ending the program in the middle of it.
#pragma once

#include <QObject>

namespace bq::platform {

class EndRequests : public QObject {
    Q_OBJECT
public:
    // Starts listening; one per process, from the main thread.
    static EndRequests* install(QObject* parent);

signals:
    // `reason` is the signal's number, for the log.
    void endRequested(int reason);

protected:
    using QObject::QObject;
};

}  // namespace bq::platform
