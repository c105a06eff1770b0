#include "platform/ui/hotkey.h"

#include <QGuiApplication>

#ifdef BQ_HAVE_X11
#include "platform/ui/x11/x11hotkey.h"
#endif

namespace bq::platform {

namespace {
class NullHotKey final : public HotKey {
public:
    using HotKey::HotKey;
    HotKeyResult registerHotKey(int, std::uint8_t, unsigned) override { return HotKeyResult::unavailable; }
    void unregisterHotKey(int) override {}
};
}  // namespace

std::unique_ptr<HotKey> createNullHotKey(QObject* parent) { return std::make_unique<NullHotKey>(parent); }

std::unique_ptr<HotKey> createHotKey(QObject* parent) {
#ifdef BQ_HAVE_X11
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (std::unique_ptr<HotKey> x = createX11HotKey(parent)) return x;
#endif
    return createNullHotKey(parent);
}

}  // namespace bq::platform
