/*
 * Keeps the key-binding page's rows, one per command with a shortcut, and works out which bindings
 * cannot take effect. bindingsOf and writeRows read and write the rows' section of the settings
 * file. rebuild makes the rows from the command chooser and addOrChange edits them. shadowingNames
 * runs keyWinners over the rows to find, for each one, the menu-bar mnemonic or other command that
 * takes the same key first; shadowedKeyText and keyUsedMessage put such captions into shown text.
 * Captions and key text are CP932, so message pieces are converted from UTF-8 before joining.
 */
#include "settings/keybinding.h"

#include <algorithm>

#include "model/cp932.h"
#include "model/messages.h"
#include "window/commandtable.h"

namespace bq::keybinding {

namespace {

// Only ASCII capitals change, so bytes above 0x7F compare exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` begins with `prefix`, single-byte letters compared without
// regard to case; a double-byte character must match byte for byte (its
// second byte may look like a letter).
bool startsWithText(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size();) {
        // A lead byte that is the prefix's last byte has no partner within the prefix, so it is
        // compared as a single byte.
        if (cp932::isLeadByte(static_cast<unsigned char>(prefix[i])) && i + 1 < prefix.size()) {
            if (text[i] != prefix[i] || text[i + 1] != prefix[i + 1]) return false;
            i += 2;
            continue;
        }
        if (lower(text[i]) != lower(prefix[i])) return false;
        ++i;
    }
    return true;
}

}  // namespace

std::vector<std::pair<std::string, ShortCut>> bindingsOf(const IniFile& ini) {
    std::vector<std::pair<std::string, ShortCut>> out;
    // One pair per key, in the order ini.keys gives; keyWinners breaks ties by this order.
    for (const std::string& key : ini.keys(kSection))
        out.emplace_back(key, TextToShortCut(ini.readString(kSection, key, "")));
    return out;
}

std::vector<std::pair<std::string, ShortCut>> menuBarKeys() {
    std::vector<std::pair<std::string, ShortCut>> keys;
    for (const CommandItem* menu : childrenOf(kMenuBar)) {
        const std::string_view caption = menu->caption;
        // The mnemonic is the character after "(&", so "File(&F)" gives "Alt+F". A caption without
        // "(&", or ending right after it, gives no key. So does text that TextToShortCut turns
        // into 0.
        const std::size_t amp = caption.find("(&");
        if (amp == std::string_view::npos || amp + 2 >= caption.size()) continue;
        if (const ShortCut key = TextToShortCut("Alt+" + std::string(1, caption[amp + 2])))
            keys.emplace_back(menu->name, key);
    }
    return keys;
}

std::vector<std::string> keyWinners(const std::vector<std::pair<std::string, ShortCut>>& bindings) {
    // Built once on the first call and kept, since it depends on no argument.
    static const std::vector<std::pair<std::string, ShortCut>> menus = menuBarKeys();
    std::vector<std::string> winner(bindings.size());
    // winner[i] stays empty when binding i has no key or wins its own key.
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const ShortCut key = bindings[i].second;
        if (key == 0) continue;
        // A menu-bar mnemonic beats every command bound to the same key.
        const auto menu = std::find_if(menus.begin(), menus.end(), [key](const auto& m) { return m.second == key; });
        if (menu != menus.end()) {
            winner[i] = menu->first;
            continue;
        }
        // Otherwise the binding whose item comes first by menuOrder wins. Suppose Ctrl+S is bound
        // at 0 to an item of order 5 and at 1 to one of order 2. Then winner[0] names the second
        // item and winner[1] stays empty.
        std::size_t best = i;
        for (std::size_t j = 0; j < bindings.size(); ++j) {
            if (bindings[j].second != key) continue;
            const int a = menuOrder(bindings[j].first), b = menuOrder(bindings[best].first);
            // Ties (one item bound twice, unknown names) go to the earlier binding.
            if (a < b || (a == b && j < best)) best = j;
        }
        if (best != i) winner[i] = bindings[best].first;
    }
    return winner;
}

std::vector<Row> rebuild(const std::vector<catalogue::ChooserItem>& chooser,
                         const std::function<ShortCut(std::string_view menu)>& shortcutOf) {
    std::vector<Row> rows;
    for (const catalogue::ChooserItem& item : chooser) {
        // Only bindable commands whose menu item has a shortcut give rows, in chooser order.
        if (item.data.Fkey != 1) continue;
        const std::string text = ShortCutToText(shortcutOf(item.data.Fmenu));
        if (text.empty()) continue;
        rows.push_back({item.name, text, item.data.Fmenu, item.imageIndex});
    }
    return rows;
}

int findRowStartingWith(const std::vector<Row>& rows, std::string_view name) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (startsWithText(rows[i].caption, name)) return static_cast<int>(i);
    return -1;
}

AddOutcome addOrChange(std::vector<Row>& rows, bool noCommand, std::string_view caption, std::string_view menu,
                       std::string_view keyText, int image) {
    AddOutcome out;
    // Without a command or a key the default outcome comes back and rows stay as they were.
    if (noCommand || keyText.empty()) return out;
    // The first row sharing either the menu or the key decides. If an earlier row holds the key,
    // Conflict is reported even when a later row is this command's own, and that row keeps its old
    // key.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].menu == menu) {
            rows[i].keyText = std::string(keyText);
            out.kind = AddOutcome::Changed;
            out.row = static_cast<int>(i);
            return out;
        }
        if (rows[i].keyText == keyText) {
            out.kind = AddOutcome::Conflict;
            out.row = static_cast<int>(i);
            out.usedBy = rows[i].caption;
            return out;
        }
    }
    // New rows go at the end, so among tied bindings the one added earlier wins.
    rows.push_back({std::string(caption), std::string(keyText), std::string(menu), image});
    out.kind = AddOutcome::Appended;
    out.row = static_cast<int>(rows.size()) - 1;
    return out;
}

std::vector<std::string> shadowingNames(const std::vector<Row>& rows) {
    std::vector<std::pair<std::string, ShortCut>> bindings;
    bindings.reserve(rows.size());
    // Rows become bindings by menu item name, so the winners come back as names that must be
    // turned into captions.
    for (const Row& r : rows) bindings.emplace_back(r.menu, TextToShortCut(r.keyText));
    std::vector<std::string> names = keyWinners(bindings);
    for (std::string& name : names) {
        if (name.empty()) continue;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.menu == name; });
        // A winner among the rows shows that row's caption. One found only in the command table
        // shows its caption cut before "(&", converted to CP932. A name found in neither stays as
        // it is.
        if (row != rows.end()) {
            name = row->caption;
        } else if (const CommandItem* item = findCommand(name)) {
            const std::string_view caption = item->caption;
            name = cp932::fromUtf8(caption.substr(0, caption.find("(&")));
        }
    }
    return names;
}

std::string shadowedKeyText(const Row& row, std::string_view winner) {
    // winner is joined as given, so it must already be CP932, as shadowingNames returns it.
    return row.keyText + cp932::fromUtf8(msg::kKeyShadowedOpen) + std::string(winner) +
           cp932::fromUtf8(msg::kKeyShadowedClose);
}

std::string keyUsedMessage(std::string_view caption) {
    return cp932::fromUtf8(msg::kKeyUsedByOpen) + std::string(caption) + cp932::fromUtf8(msg::kKeyUsedByClose);
}

void writeRows(IniFile& ini, const std::vector<Row>& rows) {
    // Erasing first keeps a removed row's old key out of the file.
    ini.eraseSection(kSection);
    for (const Row& r : rows) ini.set(kSection, r.menu, r.keyText);
}

}  // namespace bq::keybinding
