/*
 * Picks the global hotkey backend at run time: the X11 one when built with X11 support, running on
 * the xcb platform and its creation succeeds, otherwise a null backend that refuses every
 * registration. Also maps Qt key codes to vk values, with 0 for keys that have none.
 */
#include <QGuiApplication>
#include <Qt>

#include "platform/hotkey.h"
#include "settings/shortcut.h"

#ifdef BQ_HAVE_X11
#include "platform/x11/x11hotkey.h"
#endif

namespace bq::platform {

namespace {
class NullHotKey final : public HotKey {
public:
    using HotKey::HotKey;
    // Every request reports unavailable whatever its arguments, so callers learn there is no
    // hotkey rather than failing silently.
    HotKeyResult registerHotKey(int, std::uint8_t, unsigned) override { return HotKeyResult::unavailable; }
    void unregisterHotKey(int) override {}
};
}  // namespace

std::unique_ptr<HotKey> createNullHotKey(QObject* parent) { return std::make_unique<NullHotKey>(parent); }

std::unique_ptr<HotKey> createHotKey(QObject* parent) {
#ifdef BQ_HAVE_X11
    // A null result from createX11HotKey falls through to the null backend too.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (std::unique_ptr<HotKey> x = createX11HotKey(parent)) return x;
#endif
    return createNullHotKey(parent);
}

std::uint8_t virtualKeyOfQtKey(int qtKey) {
    // Each range relies on Qt's codes being consecutive: Qt::Key_C, two past Key_A, gives vk::A +
    // 2.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::uint8_t>(vk::A + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::uint8_t>(vk::Digit0 + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::uint8_t>(vk::F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    // Any other key gets 0, meaning no virtual key.
    default: return 0;
    }
}

}  // namespace bq::platform
