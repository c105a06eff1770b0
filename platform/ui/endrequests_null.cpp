// Systems without POSIX signals: no request ever comes; the desktop
// session's end reaches the program through Qt.
#include "platform/ui/endrequests.h"

namespace bq::platform {

EndRequests* EndRequests::install(QObject* parent) { return new EndRequests(parent); }

}  // namespace bq::platform
