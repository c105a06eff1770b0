/*
 * Makes the desktop the external editor is driven through: the X11 one on the xcb platform when it
 * can be made, otherwise a portable one that starts and follows the editor's process and reports
 * no windows. The portable desktop's window queries return nothing, and its key and raise calls do
 * nothing; it counts as active only while one of the program's own windows is active.
 */
#include "platform/ui/desktop.h"

#include <QApplication>
#include <chrono>
#include <thread>

#include "platform/ui/process.h"

#ifdef BQ_HAVE_X11
#include "platform/ui/x11/x11desktop.h"
#endif

namespace bq::platform {

namespace {

// Sees no windows of other programs: an edit follows the editor's process.
class PortableDesktop final : public extedit::Desktop {
public:
    extedit::ProcessId start(const std::vector<std::string>& argv, std::string& error) override {
        return startProgram(argv, error);
    }
    bool running(extedit::ProcessId process) override { return programRunning(process); }
    bool seesWindows() override { return false; }
    std::vector<extedit::WindowId> windowsOf(extedit::ProcessId) override { return {}; }
    std::vector<extedit::WindowId> windowsNaming(std::string_view) override { return {}; }
    bool windowExists(extedit::WindowId) override { return false; }
    bool bringToFront(extedit::WindowId) override { return false; }
    bool programActive() override { return QApplication::activeWindow() != nullptr; }
    void key(std::uint8_t, bool) override {}
    // Blocks the calling thread.
    void pause(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::int64_t clockMs() override { return steadyMs(); }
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

std::int64_t steadyMs() {
    // The steady clock's epoch is unspecified, so only differences between values mean anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace bq::platform
