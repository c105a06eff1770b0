// Shortcuts: a key with Shift, Ctrl and Alt, as one 16-bit value and as the
// text "key.ini", the settings record and the key-capture fields use
// ("Ctrl+S", "Shift+Ctrl+F5", "Alt+F4", "Tab").
//
// The value's low byte is the key's virtual-key code, the numbering the
// files were written with on the original platform; 0x2000 adds Shift,
// 0x4000 Ctrl, 0x8000 Alt; 0 is no shortcut. Mapping codes to the keys of
// a toolkit is the user interface's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bq {

using ShortCut = std::uint16_t;

inline constexpr ShortCut scShift = 0x2000;
inline constexpr ShortCut scCtrl = 0x4000;
inline constexpr ShortCut scAlt = 0x8000;

// Virtual-key codes of the keys that have names.
namespace vk {
inline constexpr std::uint8_t Back = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t Return = 13;
inline constexpr std::uint8_t Shift = 16;
inline constexpr std::uint8_t Control = 17;
inline constexpr std::uint8_t Menu = 18;  // Alt
inline constexpr std::uint8_t Escape = 27;
inline constexpr std::uint8_t Space = 32;
inline constexpr std::uint8_t Prior = 33;  // PgUp
inline constexpr std::uint8_t Next = 34;   // PgDn
inline constexpr std::uint8_t End = 35;
inline constexpr std::uint8_t Home = 36;
inline constexpr std::uint8_t Left = 37;
inline constexpr std::uint8_t Up = 38;
inline constexpr std::uint8_t Right = 39;
inline constexpr std::uint8_t Down = 40;
inline constexpr std::uint8_t Insert = 45;
inline constexpr std::uint8_t Delete = 46;
inline constexpr std::uint8_t Digit0 = 48;   // ... Digit0 + 9
inline constexpr std::uint8_t A = 65;        // ... A + 25
inline constexpr std::uint8_t Numpad0 = 96;  // ... Numpad0 + 9
inline constexpr std::uint8_t F1 = 112;      // ... F1 + 23 for F24
}  // namespace vk

// The key's name ("BkSp", "PgDn", "A", "F13", "0" for both digit rows ...),
// or empty for a code without one.
std::string_view keyName(std::uint8_t code);

// The name the key-capture fields write for the key, or empty: they name
// the editing and moving keys, the letters and F1 to F12, but not the
// digits, F13 and up or the modifier keys themselves.
std::string_view capturedKeyName(std::uint8_t code);

// Text to value. Modifier prefixes are stripped from the front in any order
// and as often as they come, without regard to letter case: "Shift+",
// "Ctrl+" or "^", "Alt+". The rest, compared without regard to letter case,
// names the key; the lowest code of that name wins (so a digit is the main
// keyboard's). Nothing left, or a name that is no key's, gives 0.
ShortCut TextToShortCut(std::string_view text);

// Value to text: "Shift+", "Ctrl+", "Alt+" for the bits present, in that
// order, then the key's name; empty when the low byte has no name.
std::string ShortCutToText(ShortCut value);

struct ShortCutKey {
    std::uint8_t key = 0;  // virtual-key code
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool operator==(const ShortCutKey&) const = default;
};

// Splits a value into its key and modifier flags.
ShortCutKey ShortCutToKey(ShortCut value);

// What a key-capture field shows while `key` is down with the modifiers
// held: the prefixes in order, then the key's captured name (or nothing).
// `functionKeysOnly` is the field of the text-edit command, whose shortcut
// becomes a system-wide hot key: it takes F1 to F12 alone, no modifiers.
std::string captureKeyDown(ShortCutKey pressed, bool functionKeysOnly = false);

// What the field keeps once keys are released: its text, or nothing when
// the text holds only prefixes.
std::string captureKeyUp(std::string_view fieldText);

}  // namespace bq
