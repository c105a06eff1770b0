/*
 * Tests the two-way mapping between shortcut text and ShortCut values, which are a key code ORed
 * with the scShift, scCtrl and scAlt flags. It then tests the rules a key-capture field follows,
 * and finally the shipped key.ini. TextToShortCut parses text and ShortCutToText writes it. Each
 * capture case passes through captureKeyDown, and that text is then fed to captureKeyUp, in the
 * order a field sees press and release.
 */
#include "settings/shortcut.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/inifile.h"
#include "window/commandtable.h"

namespace bq {
namespace {

TEST(ShortCutText, ParsesEveryFormOfPrefixAndKeyName) {
    struct Case {
        const char* text;
        ShortCut value;
    };
    // Parsing ignores case and reads "^" as Ctrl. It accepts prefixes repeated and in any order.
    // Rejected text gives 0: a missing key, an unknown name such as Return or F25, a space, or a
    // prefix after the key. In "Ctrl+Shift" the last word is the key, so Shift becomes vk::Shift
    // rather than a flag.
    const Case cases[] = {
        {"Ctrl+S", scCtrl | 'S'},
        {"ctrl+s", scCtrl | 'S'},
        {"^S", scCtrl | 'S'},
        {"Shift+Ctrl+F5", scShift | scCtrl | (vk::F1 + 4)},
        {"ctrl+SHIFT+f5", scShift | scCtrl | (vk::F1 + 4)},
        {"Alt+Ctrl+^Shift+Alt+Del", scShift | scCtrl | scAlt | vk::Delete},
        {"Alt+F4", scAlt | (vk::F1 + 3)},
        {"Tab", vk::Tab},
        {"BkSp", vk::Back},
        {"Enter", vk::Return},
        {"Esc", vk::Escape},
        {"Space", vk::Space},
        {"PgUp", vk::Prior},
        {"Ctrl+PgDn", scCtrl | vk::Next},
        {"End", vk::End},
        {"Home", vk::Home},
        {"Left", vk::Left},
        {"Up", vk::Up},
        {"Right", vk::Right},
        {"Down", vk::Down},
        {"Ins", vk::Insert},
        {"F24", vk::F1 + 23},
        {"5", vk::Digit0 + 5},  // the main keyboard's digit, never the keypad's
        {"Ctrl+Shift", scCtrl | vk::Shift},
        {"Alt", vk::Menu},
        {"", 0},
        {"Ctrl+", 0},
        {"Shift+Alt+", 0},
        {"^", 0},
        {"Ctrl+Return", 0},
        {"F25", 0},
        {"Ctrl S", 0},
        {"S+Ctrl", 0},
        {" Ctrl+S", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToShortCut(c.text), c.value) << '"' << c.text << '"';
}

// Every code with a name writes text that parses back to it, prefixes in the
// order Shift, Ctrl, Alt; the keypad's digits come back as the main row's.
TEST(ShortCutText, WritesWhatItReads) {
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        // These four sets, from no flag to all three, write each named code bare and with several
        // prefixes.
        for (ShortCut mods : {ShortCut(0), scShift, ShortCut(scCtrl | scAlt), ShortCut(scShift | scCtrl | scAlt)}) {
            const ShortCut value = static_cast<ShortCut>(code | mods);
            const std::string text = ShortCutToText(value);
            // A code with no name writes empty text whatever flags it carries, so it is not parsed
            // back.
            if (keyName(static_cast<std::uint8_t>(code)).empty()) {
                EXPECT_EQ(text, "") << code;
                continue;
            }
            const bool keypad = code >= vk::Numpad0 && code < vk::Numpad0 + 10;
            // A keypad digit writes only the digit, so parsing returns the main row: Shift with
            // Numpad0+5 comes back as Shift with Digit0+5, flags kept.
            EXPECT_EQ(TextToShortCut(text), keypad ? value - vk::Numpad0 + vk::Digit0 : value) << text;
        }
        // This sits outside the modifier loop, so each code is counted once, not four times.
        named += !keyName(static_cast<std::uint8_t>(code)).empty();
    }
    EXPECT_EQ(named, 15 + 10 + 26 + 10 + 24 + 3);
    EXPECT_EQ(ShortCutToText(scShift | scCtrl | scAlt | 'A'), "Shift+Ctrl+Alt+A");
    EXPECT_EQ(ShortCutToText(0), "");
    EXPECT_EQ(ShortCutToKey(scShift | scAlt | vk::Next), (ShortCutKey{vk::Next, true, false, true}));
}

TEST(ShortCutCapture, FieldsShowWhatTheKeyCaptureRulesSay) {
    struct Case {
        ShortCutKey pressed;
        bool functionKeysOnly;
        const char* down;
        const char* afterRelease;
    };
    // Each key is followed by the shift, ctrl and alt flags. A lone modifier, or an uncaptured key
    // with Ctrl, shows "Ctrl+" while held and clears on release. An uncaptured key with no flags,
    // such as the main-row 1, shows nothing. With functionKeysOnly, a letter is refused and
    // Ctrl+F5 shows as plain F5.
    const Case cases[] = {
        {{'S', false, true, false}, false, "Ctrl+S", "Ctrl+S"},
        {{vk::Control, false, true, false}, false, "Ctrl+", ""},
        {{'A', true, true, true}, false, "Shift+Ctrl+Alt+A", "Shift+Ctrl+Alt+A"},
        {{vk::Digit0 + 1, false, false, false}, false, "", ""},
        {{vk::Numpad0 + 1, false, true, false}, false, "Ctrl+", ""},
        {{vk::F1 + 12, false, false, false}, false, "", ""},  // F13 has no captured name
        {{vk::F1 + 3, false, false, true}, false, "Alt+F4", "Alt+F4"},
        {{vk::Next, true, false, false}, false, "Shift+PgDn", "Shift+PgDn"},
        {{'E', false, true, false}, true, "", ""},
        {{vk::F1 + 4, false, true, false}, true, "F5", "F5"},
        {{vk::F1 + 12, false, false, false}, true, "", ""},
    };
    for (const Case& c : cases) {
        const std::string down = captureKeyDown(c.pressed, c.functionKeysOnly);
        EXPECT_EQ(down, c.down) << int(c.pressed.key);
        // captureKeyUp works from the held text alone: a complete shortcut stays, while a bare
        // prefix such as "Ctrl+" is cleared.
        EXPECT_EQ(captureKeyUp(down), c.afterRelease) << int(c.pressed.key);
    }
    std::set<std::string> captured;
    for (int code = 0; code < 256; ++code)
        if (!capturedKeyName(static_cast<std::uint8_t>(code)).empty()) captured.insert(std::string(keyName(code)));
    EXPECT_EQ(captured.size(), 15u + 26u + 12u);
    EXPECT_FALSE(captured.count("F13"));
    EXPECT_FALSE(captured.count("0"));
    EXPECT_FALSE(captured.count("Shift"));
}

// The shipped key.ini, read as start-up reads it: every line binds a menu
// item that exists to a shortcut that parses, and the text is the one the
// program itself would write for it.
TEST(ShortCutText, EveryShippedBindingParsesAndNamesAnItem) {
    const IniFile ini = IniFile::parse(defaultKeyIni());
    const std::vector<std::string> keys = ini.keys("KeyBind");
    // Equal sizes mean parsing lost or merged no line of the default text.
    ASSERT_EQ(keys.size(), defaultKeyBindings().size());
    std::set<ShortCut> used;
    for (const std::string& item : keys) {
        const std::string text = ini.readString("KeyBind", item, "");
        const ShortCut value = TextToShortCut(text);
        EXPECT_NE(value, 0) << item << "=" << text;
        // Writing the parsed value back must give the same text, so each line is already
        // canonical, with prefixes ordered Shift, Ctrl, Alt.
        EXPECT_EQ(ShortCutToText(value), text) << item;
        const CommandItem* command = findCommand(item);
        ASSERT_NE(command, nullptr) << item;
        EXPECT_EQ(command->kind, ItemKind::Item) << item;
        // insert returns false for a repeat, which means two items share one shortcut.
        EXPECT_TRUE(used.insert(value).second) << item << " shares " << text;
    }
}

}  // namespace
}  // namespace bq
