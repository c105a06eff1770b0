#include "platform/ui/hotkey.h"

namespace bq::platform {

namespace {
class NullHotKey final : public HotKey {
public:
    using HotKey::HotKey;
    bool registerHotKey(int, int, unsigned) override { return false; }
    void unregisterHotKey(int) override {}
};
}  // namespace

std::unique_ptr<HotKey> createNullHotKey(QObject* parent) { return std::make_unique<NullHotKey>(parent); }

// Until the X11 implementation lands every platform gets the null one.
std::unique_ptr<HotKey> createHotKey(QObject* parent) { return createNullHotKey(parent); }

}  // namespace bq::platform
