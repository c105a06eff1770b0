// A system-wide hot key: a shortcut that reaches the program whichever
// window has the keyboard focus. Qt has no such thing, so each windowing
// system gets its own implementation; the null one registers nothing.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

namespace bq::platform {

// Modifier flags as the program stores them with a hot key.
enum HotKeyModifier : unsigned { kModAlt = 1, kModCtrl = 2, kModShift = 4 };

enum class HotKeyResult {
    registered,
    taken,        // another program holds the shortcut
    unavailable,  // this windowing system offers no hot keys
};

class HotKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // `virtualKey` is a virtual-key code of settings/shortcut.h. A key
    // already registered under `id` is given up first. On any failure
    // nothing stays registered under `id`.
    virtual HotKeyResult registerHotKey(int id, std::uint8_t virtualKey, unsigned modifiers) = 0;
    virtual void unregisterHotKey(int id) = 0;

signals:
    void activated(int id);
};

// The best implementation for the running platform: X11 when the program
// runs on an X server (Qt's "xcb" platform), the null one elsewhere.
std::unique_ptr<HotKey> createHotKey(QObject* parent = nullptr);
std::unique_ptr<HotKey> createNullHotKey(QObject* parent = nullptr);

}  // namespace bq::platform
