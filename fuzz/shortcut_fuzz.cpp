// Shortcut texts on any bytes, as key.ini and the settings hold them: the
// value a text names must write as a text that names it again, and what the
// key-capture fields show must be such a text.
//
// Input: two bytes of a value (key code, modifier bits), then the text.
#include <cstdint>
#include <string>

#include "fuzz/fuzzinput.h"
#include "settings/shortcut.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bq;
    if (size < 2) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const ShortCut read = TextToShortCut(text);
    const std::string written = ShortCutToText(read);
    fuzz::require(TextToShortCut(written) == read, "a text's shortcut writes as another");
    fuzz::require(read == 0 || !written.empty(), "a shortcut read from a text writes as none");

    const ShortCut value = static_cast<ShortCut>(data[0] | (data[1] << 8));
    const std::string valueText = ShortCutToText(value);
    fuzz::require(ShortCutToText(TextToShortCut(valueText)) == valueText, "a value's text reads as another");
    const ShortCutKey key = ShortCutToKey(value);
    fuzz::require(key.key == (value & 0xFF), "the key code changed");

    for (bool functionKeysOnly : {false, true}) {
        const std::string shown = captureKeyDown(key, functionKeysOnly);
        const std::string kept = captureKeyUp(shown);
        if (kept.empty()) continue;
        const ShortCut captured = TextToShortCut(kept);
        fuzz::require(captured != 0, "a captured key names no shortcut");
        fuzz::require(ShortCutToKey(captured) == key || functionKeysOnly, "a captured key names another shortcut");
    }
    return 0;
}
