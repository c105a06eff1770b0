#include "platform/ui/x11/x11connection.h"

#include <xcb/xcb_keysyms.h>
#include <cstdlib>
#include <cstring>

#include "settings/shortcut.h"

namespace bq::platform::x11 {

std::unique_ptr<Connection> Connection::open() {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    std::unique_ptr<Connection> conn(new Connection);
    conn->c_ = c;
    conn->root_ = it.data->root;
    conn->syms_ = xcb_key_symbols_alloc(c);
    return conn;
}

Connection::~Connection() {
    if (syms_) xcb_key_symbols_free(syms_);
    if (c_) xcb_disconnect(c_);
}

xcb_atom_t Connection::atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

xcb_keycode_t Connection::keycode(std::uint32_t keysym) {
    if (!syms_ || keysym == 0) return 0;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms_, keysym);
    const xcb_keycode_t k = codes ? codes[0] : 0;
    std::free(codes);
    return k;
}

std::uint16_t Connection::modifierMask(std::uint32_t keysym) {
    const xcb_keycode_t code = keycode(keysym);
    if (code == 0) return 0;
    xcb_get_modifier_mapping_reply_t* r = xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr);
    if (!r) return 0;
    std::uint16_t mask = 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(r);
    const int per = r->keycodes_per_modifier;
    for (int mod = 0; mod < 8 && !mask; ++mod)
        for (int i = 0; i < per; ++i)
            if (codes[mod * per + i] == code) {
                mask = static_cast<std::uint16_t>(1u << mod);
                break;
            }
    std::free(r);
    return mask;
}

void Connection::refreshKeyboard() {
    if (syms_) xcb_key_symbols_free(syms_);
    syms_ = xcb_key_symbols_alloc(c_);
}

std::uint32_t keysymOfVirtualKey(std::uint8_t code) {
    if (code >= vk::A && code < vk::A + 26) return 0x61 + (code - vk::A);  // the lower-case letter's
    if (code >= vk::Digit0 && code < vk::Digit0 + 10) return 0x30 + (code - vk::Digit0);
    if (code >= vk::Numpad0 && code < vk::Numpad0 + 10) return 0xFFB0 + (code - vk::Numpad0);
    if (code >= vk::F1 && code < vk::F1 + 24) return 0xFFBE + (code - vk::F1);
    switch (code) {
        case vk::Back:
            return 0xFF08;
        case vk::Tab:
            return 0xFF09;
        case vk::Return:
            return 0xFF0D;
        case vk::Escape:
            return 0xFF1B;
        case vk::Space:
            return 0x20;
        case vk::Prior:
            return 0xFF55;
        case vk::Next:
            return 0xFF56;
        case vk::End:
            return 0xFF57;
        case vk::Home:
            return 0xFF50;
        case vk::Left:
            return 0xFF51;
        case vk::Up:
            return 0xFF52;
        case vk::Right:
            return 0xFF53;
        case vk::Down:
            return 0xFF54;
        case vk::Insert:
            return 0xFF63;
        case vk::Delete:
            return 0xFFFF;
        case vk::Shift:
            return 0xFFE1;  // Shift_L
        case vk::Control:
            return 0xFFE3;  // Control_L
        case vk::Menu:
            return 0xFFE9;  // Alt_L
        default:
            return 0;
    }
}

}  // namespace bq::platform::x11
