#include "platform/ui/x11/x11hotkey.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <cstdlib>
#include <vector>

#include "platform/ui/x11/x11connection.h"

namespace bq::platform {

namespace {

constexpr std::uint32_t kNumLock = 0xFF7F;
constexpr std::uint32_t kAltL = 0xFFE9;

class X11HotKey final : public HotKey {
public:
    X11HotKey(std::unique_ptr<x11::Connection> x, QObject* parent) : HotKey(parent), x_(std::move(x)) {
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(x_->c()), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &X11HotKey::readEvents);
    }
    ~X11HotKey() override {
        for (const Grab& g : grabs_) ungrab(g);
        xcb_flush(x_->c());
    }

    HotKeyResult registerHotKey(int id, std::uint8_t virtualKey, unsigned modifiers) override {
        unregisterHotKey(id);
        const xcb_keycode_t code = x_->keycode(x11::keysymOfVirtualKey(virtualKey));
        if (code == 0) return HotKeyResult::unavailable;
        Grab g{id, code, 0, {}};
        if (modifiers & kModShift) g.modifiers |= XCB_MOD_MASK_SHIFT;
        if (modifiers & kModCtrl) g.modifiers |= XCB_MOD_MASK_CONTROL;
        if (modifiers & kModAlt) {
            const std::uint16_t alt = x_->modifierMask(kAltL);
            g.modifiers |= alt ? alt : static_cast<std::uint16_t>(XCB_MOD_MASK_1);
        }
        // The same shortcut with Caps Lock or Num Lock on is the same
        // shortcut to the user.
        locks_ = XCB_MOD_MASK_LOCK | x_->modifierMask(kNumLock);
        for (std::uint16_t v : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), x_->modifierMask(kNumLock),
                                std::uint16_t(XCB_MOD_MASK_LOCK | x_->modifierMask(kNumLock))}) {
            bool seen = false;
            for (std::uint16_t have : g.variants) seen = seen || have == v;
            if (!seen) g.variants.push_back(v);
        }
        std::vector<xcb_void_cookie_t> cookies;
        for (std::uint16_t v : g.variants)
            cookies.push_back(xcb_grab_key_checked(x_->c(), 1, x_->root(), g.modifiers | v, code, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
        bool taken = false;
        for (xcb_void_cookie_t cookie : cookies)
            if (xcb_generic_error_t* e = xcb_request_check(x_->c(), cookie)) {
                taken = true;
                std::free(e);
            }
        if (taken) {
            // Another client holds one of the combinations: give back the
            // ones that were had, so that nothing half-works.
            ungrab(g);
            sync();
            readEvents();
            return HotKeyResult::taken;
        }
        grabs_.push_back(g);
        readEvents();
        return HotKeyResult::registered;
    }

    void unregisterHotKey(int id) override {
        for (auto it = grabs_.begin(); it != grabs_.end();) {
            if (it->id == id) {
                ungrab(*it);
                it = grabs_.erase(it);
            } else {
                ++it;
            }
        }
        // Done when this returns: the shortcut is free for whoever asks next.
        sync();
    }

private:
    struct Grab {
        int id;
        xcb_keycode_t code;
        std::uint16_t modifiers;
        std::vector<std::uint16_t> variants;
    };

    void sync() { std::free(xcb_get_input_focus_reply(x_->c(), xcb_get_input_focus(x_->c()), nullptr)); }

    void ungrab(const Grab& g) {
        for (std::uint16_t v : g.variants) xcb_ungrab_key(x_->c(), g.code, x_->root(), g.modifiers | v);
    }

    void readEvents() {
        if (xcb_connection_has_error(x_->c())) {
            notifier_->setEnabled(false);
            return;
        }
        while (xcb_generic_event_t* e = xcb_poll_for_event(x_->c())) {
            const std::uint8_t type = e->response_type & 0x7F;
            if (type == XCB_KEY_PRESS) {
                const auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
                // The press began a grab of the whole keyboard that would
                // last until the key is released: keys typed into the
                // editor meanwhile (the save and quit keys) must reach it.
                xcb_ungrab_keyboard(x_->c(), XCB_CURRENT_TIME);
                xcb_flush(x_->c());
                const std::uint16_t held = k->state & ~locks_ & 0xFF;
                for (const Grab& g : grabs_)
                    if (g.code == k->detail && g.modifiers == held) {
                        // Queued: the handler may wait for a program to
                        // start, and must not do so inside this read.
                        QMetaObject::invokeMethod(
                            this, [this, id = g.id] { emit activated(id); }, Qt::QueuedConnection);
                    }
            } else if (type == XCB_MAPPING_NOTIFY) {
                x_->refreshKeyboard();
            }
            std::free(e);
        }
    }

    std::unique_ptr<x11::Connection> x_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<Grab> grabs_;
    std::uint16_t locks_ = XCB_MOD_MASK_LOCK;
};

}  // namespace

std::unique_ptr<HotKey> createX11HotKey(QObject* parent) {
    std::unique_ptr<x11::Connection> x = x11::Connection::open();
    if (!x) return nullptr;
    return std::make_unique<X11HotKey>(std::move(x), parent);
}

}  // namespace bq::platform
