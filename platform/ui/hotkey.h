// A system-wide hot key: a shortcut that reaches the program whichever
// window has the keyboard focus. Qt has no such thing, so each windowing
// system gets its own implementation; the null one does nothing.
#pragma once

#include <QObject>
#include <memory>

namespace bq::platform {

// Modifier flags as the program stores them with a hot key.
enum HotKeyModifier : unsigned { kModAlt = 1, kModCtrl = 2, kModShift = 4 };

class HotKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // `key` is a Qt::Key; failure (another program holds the shortcut) is
    // reported by the result and otherwise ignored by the caller.
    virtual bool registerHotKey(int id, int key, unsigned modifiers) = 0;
    virtual void unregisterHotKey(int id) = 0;

signals:
    void activated(int id);
};

// The best implementation for the running platform (X11 when available).
std::unique_ptr<HotKey> createHotKey(QObject* parent = nullptr);
std::unique_ptr<HotKey> createNullHotKey(QObject* parent = nullptr);

}  // namespace bq::platform
