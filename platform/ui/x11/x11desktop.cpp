#include "platform/ui/x11/x11desktop.h"

#include <xcb/xtest.h>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/ui/desktop.h"
#include "platform/ui/process.h"
#include "platform/ui/x11/x11connection.h"

namespace bq::platform {

namespace {

class X11Desktop final : public extedit::Desktop {
public:
    explicit X11Desktop(std::unique_ptr<x11::Connection> x) : x_(std::move(x)) {
        wmPid_ = x_->atom("_NET_WM_PID");
        clientList_ = x_->atom("_NET_CLIENT_LIST_STACKING");
        activeWindow_ = x_->atom("_NET_ACTIVE_WINDOW");
        supported_ = x_->atom("_NET_SUPPORTED");
        netWmName_ = x_->atom("_NET_WM_NAME");
    }

    extedit::ProcessId start(const std::vector<std::string>& argv, std::string& error) override {
        return startProgram(argv, error);
    }

    bool running(extedit::ProcessId process) override { return programRunning(process); }

    bool seesWindows() override { return true; }

    std::vector<extedit::WindowId> windowsOf(extedit::ProcessId process) override {
        std::vector<std::uint32_t> pids{static_cast<std::uint32_t>(process)};
        for (ProcessId p : descendantsOf(process)) pids.push_back(static_cast<std::uint32_t>(p));
        const std::vector<xcb_window_t> top = topLevelWindows();
        std::vector<xcb_get_property_cookie_t> cookies;
        cookies.reserve(top.size());
        for (xcb_window_t w : top) cookies.push_back(xcb_get_property(x_->c(), 0, w, wmPid_, XCB_ATOM_CARDINAL, 0, 1));
        std::vector<extedit::WindowId> found;
        for (std::size_t i = 0; i < top.size(); ++i) {
            xcb_get_property_reply_t* r = xcb_get_property_reply(x_->c(), cookies[i], nullptr);
            if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4) {
                const std::uint32_t pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(r));
                if (std::find(pids.begin(), pids.end(), pid) != pids.end()) found.push_back(top[i]);
            }
            std::free(r);
        }
        drainErrors();
        return found;
    }

    std::vector<extedit::WindowId> windowsNaming(std::string_view name) override {
        std::vector<extedit::WindowId> found;
        if (name.empty()) return found;
        const std::vector<xcb_window_t> top = topLevelWindows();
        std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
        cookies.reserve(top.size());
        for (xcb_window_t w : top)
            cookies.emplace_back(xcb_get_property(x_->c(), 0, w, netWmName_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                 xcb_get_property(x_->c(), 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024));
        auto holds = [&](xcb_get_property_cookie_t cookie) {
            xcb_get_property_reply_t* r = xcb_get_property_reply(x_->c(), cookie, nullptr);
            bool yes = false;
            if (r && r->format == 8) {
                const std::string_view title(static_cast<const char*>(xcb_get_property_value(r)),
                                             static_cast<std::size_t>(xcb_get_property_value_length(r)));
                yes = title.find(name) != std::string_view::npos;
            }
            std::free(r);
            return yes;
        };
        for (std::size_t i = 0; i < top.size(); ++i) {
            // Both replies are taken, so none is left waiting.
            const bool a = holds(cookies[i].first);
            const bool b = holds(cookies[i].second);
            if (a || b) found.push_back(top[i]);
        }
        drainErrors();
        return found;
    }

    bool windowExists(extedit::WindowId window) override {
        if (window == 0) return false;
        xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
            x_->c(), xcb_get_window_attributes(x_->c(), static_cast<xcb_window_t>(window)), nullptr);
        const bool exists = r != nullptr && r->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(r);
        drainErrors();
        return exists || isManaged(static_cast<xcb_window_t>(window));
    }

    bool bringToFront(extedit::WindowId window) override {
        const auto w = static_cast<xcb_window_t>(window);
        if (window == 0) return false;
        if (managerActivates()) {
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = w;
            ev.type = activeWindow_;
            ev.data.data32[0] = 2;  // asked for by the user, as a pager would
            ev.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(x_->c(), 0, x_->root(),
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&ev));
        } else {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(x_->c(), w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_set_input_focus(x_->c(), XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
        }
        xcb_flush(x_->c());
        const bool inFront = focusWithin(w);
        drainErrors();
        return inFront;
    }

    bool programActive() override {
        std::vector<xcb_window_t> ours;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->handle()) ours.push_back(static_cast<xcb_window_t>(w->winId()));
        for (xcb_window_t w = focus(); w != 0 && w != x_->root(); w = parentOf(w))
            if (std::find(ours.begin(), ours.end(), w) != ours.end()) return true;
        return false;
    }

    void key(std::uint8_t code, bool down) override {
        const xcb_keycode_t k = x_->keycode(x11::keysymOfVirtualKey(code));
        if (k == 0) return;
        xcb_test_fake_input(x_->c(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(x_->c());
    }

    void pause(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::int64_t clockMs() override { return steadyMs(); }

private:
    std::vector<xcb_window_t> windowList(xcb_window_t owner, xcb_atom_t property) {
        std::vector<xcb_window_t> list;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            x_->c(), xcb_get_property(x_->c(), 0, owner, property, XCB_ATOM_WINDOW, 0, 1 << 16), nullptr);
        if (r && r->format == 32 && r->type == XCB_ATOM_WINDOW) {
            const auto* v = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
            list.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return list;
    }

    std::vector<xcb_window_t> children(xcb_window_t w) {
        std::vector<xcb_window_t> list;
        if (xcb_query_tree_reply_t* r = xcb_query_tree_reply(x_->c(), xcb_query_tree(x_->c(), w), nullptr)) {
            const xcb_window_t* c = xcb_query_tree_children(r);
            list.assign(c, c + xcb_query_tree_children_length(r));
            std::free(r);
        }
        return list;
    }

    xcb_window_t parentOf(xcb_window_t w) {
        xcb_window_t parent = 0;
        if (xcb_query_tree_reply_t* r = xcb_query_tree_reply(x_->c(), xcb_query_tree(x_->c(), w), nullptr)) {
            parent = r->parent;
            std::free(r);
        }
        return parent;
    }

    bool shown(xcb_window_t w) {
        xcb_get_window_attributes_reply_t* r =
            xcb_get_window_attributes_reply(x_->c(), xcb_get_window_attributes(x_->c(), w), nullptr);
        const bool s = r && !r->override_redirect && r->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(r);
        return s;
    }

    // The shown top-level windows, the topmost first: the window manager's
    // managed windows when it lists them (an iconified one included), else
    // the mapped windows on the root and, below frames, their clients.
    // Hidden helper windows some toolkits make (a group leader) are never
    // among them.
    std::vector<xcb_window_t> topLevelWindows() {
        std::vector<xcb_window_t> managed = windowList(x_->root(), clientList_);
        if (!managed.empty()) return {managed.rbegin(), managed.rend()};
        std::vector<xcb_window_t> out;
        std::vector<xcb_window_t> top = children(x_->root());
        for (auto it = top.rbegin(); it != top.rend(); ++it) {
            if (!shown(*it)) continue;
            out.push_back(*it);
            for (xcb_window_t c : children(*it)) out.push_back(c);
        }
        drainErrors();
        return out;
    }

    bool isManaged(xcb_window_t w) {
        const std::vector<xcb_window_t> managed = windowList(x_->root(), clientList_);
        return std::find(managed.begin(), managed.end(), w) != managed.end();
    }

    bool managerActivates() {
        for (xcb_window_t a : atomList(x_->root(), supported_))
            if (a == activeWindow_) return true;
        return false;
    }

    std::vector<xcb_atom_t> atomList(xcb_window_t owner, xcb_atom_t property) {
        std::vector<xcb_atom_t> list;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            x_->c(), xcb_get_property(x_->c(), 0, owner, property, XCB_ATOM_ATOM, 0, 1 << 12), nullptr);
        if (r && r->format == 32) {
            const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            list.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return list;
    }

    xcb_window_t focus() {
        xcb_window_t f = 0;
        if (xcb_get_input_focus_reply_t* r =
                xcb_get_input_focus_reply(x_->c(), xcb_get_input_focus(x_->c()), nullptr)) {
            f = r->focus;
            std::free(r);
        }
        return f == XCB_INPUT_FOCUS_POINTER_ROOT ? 0 : f;
    }

    bool focusWithin(xcb_window_t w) {
        for (xcb_window_t f = focus(); f != 0 && f != x_->root(); f = parentOf(f))
            if (f == w) return true;
        return false;
    }

    // Requests on windows that went away meanwhile come back as errors in
    // the event queue; nothing else arrives there.
    void drainErrors() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(x_->c())) std::free(e);
    }

    std::unique_ptr<x11::Connection> x_;
    xcb_atom_t wmPid_ = 0, clientList_ = 0, activeWindow_ = 0, supported_ = 0, netWmName_ = 0;
};

}  // namespace

std::unique_ptr<extedit::Desktop> createX11Desktop() {
    std::unique_ptr<x11::Connection> x = x11::Connection::open();
    if (!x) return nullptr;
    return std::make_unique<X11Desktop>(std::move(x));
}

}  // namespace bq::platform
