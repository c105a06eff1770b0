#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/ui/endrequests.h"

namespace bq::platform {

namespace {

int pipeEnds[2] = {-1, -1};   // [0] written by the handler, [1] read by the loop
int watchEnds[2] = {-1, -1};  // [0] read by the watchdog, [1] written by the handler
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
    [[maybe_unused]] ssize_t n = ::write(pipeEnds[0], &b, 1);
    if (watchEnds[1] >= 0) n = ::write(watchEnds[1], &b, 1);
    errno = saved;
}

class PosixEndRequests : public EndRequests {
public:
    explicit PosixEndRequests(QObject* parent) : EndRequests(parent) {
        notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            unsigned char b = 0;
            if (::read(pipeEnds[1], &b, 1) != 1) return;
            {
                const std::lock_guard lock(m_);
                taken_ = true;
            }
            cv_.notify_all();
            emit endRequested(b);
        });
        if (watchEnds[0] >= 0) {
            try {
                watchdog_ = std::thread([this] { watch(); });
            } catch (const std::system_error&) {
                // No thread to spare: requests wait for the loop, as before.
            }
        }
    }

    ~PosixEndRequests() override {
        standDown();
        if (watchdog_.joinable()) {
            const unsigned char stop = 0;
            [[maybe_unused]] const ssize_t n = ::write(watchEnds[1], &stop, 1);
            watchdog_.join();
        }
    }

    void setLastResort(std::function<void()> lastResort) override {
        const std::lock_guard lock(resortMutex_);
        lastResort_ = std::move(lastResort);
    }

    void standDown() override {
        {
            const std::lock_guard lock(m_);
            stoodDown_ = true;
        }
        cv_.notify_all();
    }

private:
    void watch() {
        for (;;) {
            unsigned char sig = 0;
            const ssize_t n = ::read(watchEnds[0], &sig, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1 || sig == 0) return;
            std::unique_lock lock(m_);
            if (cv_.wait_for(lock, kDeadline, [this] { return taken_ || stoodDown_; })) return;
            lock.unlock();
            {
                const std::lock_guard resort(resortMutex_);
                if (lastResort_) lastResort_();
            }
            // Ended by the request's own signal, as if nobody had caught it.
            std::signal(sig, SIG_DFL);
            ::kill(::getpid(), sig);
            std::_Exit(128 + sig);
        }
    }

    QSocketNotifier* notifier_;
    std::thread watchdog_;
    std::mutex m_;
    std::condition_variable cv_;
    bool taken_ = false;      // the loop took the request up
    bool stoodDown_ = false;  // the program ends by itself
    std::mutex resortMutex_;
    std::function<void()> lastResort_;
};

}  // namespace

EndRequests* EndRequests::install(QObject* parent) {
    std::signal(SIGXFSZ, SIG_IGN);
    if (pipeEnds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return new EndRequests(parent);  // the signals keep their default action
    }
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    if (watchEnds[0] < 0 && ::pipe2(watchEnds, O_CLOEXEC) != 0) watchEnds[0] = watchEnds[1] = -1;
    if (watchEnds[1] >= 0) ::fcntl(watchEnds[1], F_SETFL, ::fcntl(watchEnds[1], F_GETFL) | O_NONBLOCK);
    auto* r = new PosixEndRequests(parent);
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
    return r;
}

}  // namespace bq::platform
