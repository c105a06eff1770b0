#include "platform/ui/desktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <thread>

#include "platform/ui/process.h"

#ifdef BQ_HAVE_X11
#include "platform/ui/x11/x11desktop.h"
#endif

namespace bq::platform {

namespace {

// The editor's process stands for its window: the "window" exists while the
// process runs.
class PortableDesktop final : public extedit::Desktop {
public:
    extedit::WindowId ExecAndGetWindow(const std::vector<std::string>& argv, int, std::string& error) override {
        const ProcessId pid = startProgram(argv, error);
        return pid > 0 ? static_cast<extedit::WindowId>(pid) : 0;
    }
    bool windowExists(extedit::WindowId window) override {
        return window != 0 && programRunning(static_cast<ProcessId>(window));
    }
    bool bringToFront(extedit::WindowId) override { return false; }
    bool programActive() override { return QApplication::activeWindow() != nullptr; }
    void key(std::uint8_t, bool) override {}
    void pause(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

std::unique_ptr<extedit::Desktop> createPortableDesktop() { return std::make_unique<PortableDesktop>(); }

std::unique_ptr<extedit::Desktop> createDesktop() {
#ifdef BQ_HAVE_X11
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (std::unique_ptr<extedit::Desktop> x = createX11Desktop()) return x;
#endif
    return createPortableDesktop();
}

void waitWithEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace bq::platform
