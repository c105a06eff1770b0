// A connection of the program's own to the X server, one for the hot key and
// one for the external editor's desktop. Not Qt's: a refused grab comes back
// to the request that made it instead of Qt's error log, and the hot key's
// presses are read from its own socket without another user's requests
// pulling them into a queue nobody reads.
#pragma once

#include <xcb/xcb.h>
#include <cstdint>
#include <memory>
#include <string>

struct _XCBKeySymbols;

namespace bq::platform::x11 {

class Connection {
public:
    // To the display Qt uses; nullptr when it cannot be opened.
    static std::unique_ptr<Connection> open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* c() const { return c_; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(const char* name);

    // The key that types `keysym`, 0 when the keyboard has none.
    xcb_keycode_t keycode(std::uint32_t keysym);
    // The modifier bit a key with `keysym` sets (Num Lock, Alt ...), 0 when
    // none does.
    std::uint16_t modifierMask(std::uint32_t keysym);
    // After the keyboard's mapping changed.
    void refreshKeyboard();

private:
    Connection() = default;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    _XCBKeySymbols* syms_ = nullptr;
};

// The keysym a virtual-key code (settings/shortcut.h) stands for; 0 for
// none.
std::uint32_t keysymOfVirtualKey(std::uint8_t code);

}  // namespace bq::platform::x11
