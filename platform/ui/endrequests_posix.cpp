#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/ui/endrequests.h"

namespace bq::platform {

namespace {

int pipeEnds[2] = {-1, -1};  // [0] written by the handler, [1] read by the loop
volatile std::sig_atomic_t requested = 0;

void onEndSignal(int sig) {
    const int saved = errno;
    if (requested) {
        // The first request has not ended the program: end it now.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    requested = 1;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[0], &b, 1);
    errno = saved;
}

class PosixEndRequests : public EndRequests {
public:
    explicit PosixEndRequests(QObject* parent) : EndRequests(parent) {
        notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            unsigned char b = 0;
            if (::read(pipeEnds[1], &b, 1) == 1) emit endRequested(b);
        });
    }

private:
    QSocketNotifier* notifier_;
};

}  // namespace

EndRequests* EndRequests::install(QObject* parent) {
    std::signal(SIGXFSZ, SIG_IGN);
    if (pipeEnds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return new EndRequests(parent);  // the signals keep their default action
    }
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    auto* r = new PosixEndRequests(parent);
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
    return r;
}

}  // namespace bq::platform
