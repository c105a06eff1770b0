/*
 * Keeps one name table for virtual-key codes, built on first use, and uses it for both directions
 * of the shortcut-text conversion and for the key-capture fields. TextToShortCut strips modifier
 * prefixes without regard to case, then searches the table from the lowest code. ShortCutToText
 * joins fixed prefixes to the low byte's name. captureKeyDown and captureKeyUp build and settle a
 * capture field's text, writing only names flagged as captured.
 */
#include "settings/shortcut.h"

#include <array>

namespace bq {

namespace {

// Both arrays are indexed by virtual-key code. An empty name means the code has no key name, and
// captured marks the names the capture fields may write.
struct KeyNames {
    std::array<std::string, 256> name;
    std::array<bool, 256> captured{};
};

const KeyNames& keyNames() {
    // Built on the first call through a function-local static, so every later call shares one
    // table.
    static const KeyNames names = [] {
        KeyNames k;
        auto set = [&k](std::uint8_t code, std::string name, bool captured) {
            k.name[code] = std::move(name);
            k.captured[code] = captured;
        };
        set(vk::Back, "BkSp", true);
        set(vk::Tab, "Tab", true);
        set(vk::Return, "Enter", true);
        set(vk::Escape, "Esc", true);
        set(vk::Space, "Space", true);
        set(vk::Prior, "PgUp", true);
        set(vk::Next, "PgDn", true);
        set(vk::End, "End", true);
        set(vk::Home, "Home", true);
        set(vk::Left, "Left", true);
        set(vk::Up, "Up", true);
        set(vk::Right, "Right", true);
        set(vk::Down, "Down", true);
        set(vk::Insert, "Ins", true);
        set(vk::Delete, "Del", true);
        // Both digit rows get the same names "0" to "9", so one name belongs to two codes. Neither
        // row is captured.
        for (int i = 0; i < 10; ++i) {
            set(static_cast<std::uint8_t>(vk::Digit0 + i), std::string(1, static_cast<char>('0' + i)), false);
            set(static_cast<std::uint8_t>(vk::Numpad0 + i), std::string(1, static_cast<char>('0' + i)), false);
        }
        for (int i = 0; i < 26; ++i)
            set(static_cast<std::uint8_t>(vk::A + i), std::string(1, static_cast<char>('A' + i)), true);
        // F1 to F24 are all named, but only F1 to F12 (i < 12) are captured.
        for (int i = 0; i < 24; ++i) set(static_cast<std::uint8_t>(vk::F1 + i), "F" + std::to_string(i + 1), i < 12);
        set(vk::Shift, "Shift", false);
        set(vk::Control, "Ctrl", false);
        set(vk::Menu, "Alt", false);
        return k;
    }();
    return names;
}

// Folds ASCII A-Z only; every other byte must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Removes prefix from the front of text in place, and only on a match; otherwise text is left as
// it was.
bool strip(std::string_view& text, std::string_view prefix) {
    if (text.size() < prefix.size() || !sameText(text.substr(0, prefix.size()), prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

std::string prefixes(bool shift, bool ctrl, bool alt) {
    std::string s;
    if (shift) s += "Shift+";
    if (ctrl) s += "Ctrl+";
    if (alt) s += "Alt+";
    return s;
}

}  // namespace

std::string_view keyName(std::uint8_t code) { return keyNames().name[code]; }

std::string_view capturedKeyName(std::uint8_t code) {
    return keyNames().captured[code] ? std::string_view(keyNames().name[code]) : std::string_view();
}

ShortCut TextToShortCut(std::string_view text) {
    ShortCut modifiers = 0;
    // Example: "ctrl+shift+a" strips Ctrl, then Shift, and leaves "a", which matches code 65: 65 |
    // 0x4000 | 0x2000 = 0x6041. A repeated prefix ORs the same bit again, so "Ctrl+Ctrl+A" equals
    // "Ctrl+A".
    for (;;) {
        if (strip(text, "Shift+"))
            modifiers |= scShift;
        else if (strip(text, "Ctrl+") || strip(text, "^"))
            modifiers |= scCtrl;
        else if (strip(text, "Alt+"))
            modifiers |= scAlt;
        else
            break;
    }
    if (text.empty()) return 0;
    const KeyNames& k = keyNames();
    // Scanning upward from 8 meets Digit0 (48) before Numpad0 (96), so "5" reads as 53 and never
    // as 101.
    for (int code = 8; code < 256; ++code)
        if (!k.name[code].empty() && sameText(k.name[code], text)) return static_cast<ShortCut>(code | modifiers);
    return 0;
}

std::string ShortCutToText(ShortCut value) {
    // Bits other than the three modifiers are ignored. A numpad value such as 101 writes "5",
    // which reads back as 53.
    const std::string_view name = keyName(static_cast<std::uint8_t>(value & 0xFF));
    if (name.empty()) return {};
    return prefixes(value & scShift, value & scCtrl, value & scAlt) + std::string(name);
}

ShortCutKey ShortCutToKey(ShortCut value) {
    return {static_cast<std::uint8_t>(value & 0xFF), (value & scShift) != 0, (value & scCtrl) != 0,
            (value & scAlt) != 0};
}

std::string captureKeyDown(ShortCutKey pressed, bool functionKeysOnly) {
    // F1 to F12 are codes 112 to 123.
    const bool functionKey = pressed.key >= vk::F1 && pressed.key < vk::F1 + 12;
    // Modifiers are dropped in this mode, and any other key leaves the field empty.
    if (functionKeysOnly) return functionKey ? std::string(capturedKeyName(pressed.key)) : std::string();
    // A modifier pressed alone has no captured name. So pressing Ctrl, then Shift, gives just
    // "Shift+Ctrl+", which captureKeyUp later clears.
    return prefixes(pressed.shift, pressed.ctrl, pressed.alt) + std::string(capturedKeyName(pressed.key));
}

// Removes every exact, case-sensitive "Shift+", "Ctrl+" and "Alt+", then tests what is left. The
// text kept is the original, prefixes included. Example: "Shift+Ctrl+" gives "", while "Ctrl+S"
// stays "Ctrl+S".
std::string captureKeyUp(std::string_view fieldText) {
    std::string rest;
    for (std::size_t i = 0; i < fieldText.size();) {
        bool removed = false;
        for (std::string_view p : {std::string_view("Shift+"), std::string_view("Ctrl+"), std::string_view("Alt+")})
            if (fieldText.substr(i, p.size()) == p) {
                i += p.size();
                removed = true;
                break;
            }
        if (!removed) rest += fieldText[i++];
    }
    return rest.empty() ? std::string() : std::string(fieldText);
}

}  // namespace bq
