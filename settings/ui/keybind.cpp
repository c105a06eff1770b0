/*
 * Ties ShortCut values to Qt actions. Each action's dynamic property "bqShortCut" holds its
 * binding, while its Qt key sequences and the key text after a tab in its caption show what is in
 * force. setShortCut stores and shows one binding. settleKeys then asks keybinding::keyWinners
 * which items lose their key and blanks their sequences, leaving the stored value alone.
 * applyKeyIni runs these in that order; itemOfKey and shortCutOf read the stored values back.
 */
#include "settings/ui/keybind.h"

#include <QAction>
#include <QVariant>

#include "host/mainhost.h"
#include "model/fileio.h"
#include "model/inifile.h"
#include "settings/keybinding.h"
#include "window/commandtable.h"

namespace bq::ui {

namespace {

constexpr const char* kValueProperty = "bqShortCut";

struct KeyPair {
    std::uint8_t vk;
    int qt;
};

// The named keys whose Qt codes do not follow from an offset. Digits, letters and function keys
// are computed in qtKeyOfVk and vkOfQtKey instead.
constexpr KeyPair kKeys[] = {
    {vk::Back, Qt::Key_Backspace}, {vk::Tab, Qt::Key_Tab},       {vk::Return, Qt::Key_Return},
    {vk::Escape, Qt::Key_Escape},  {vk::Space, Qt::Key_Space},   {vk::Prior, Qt::Key_PageUp},
    {vk::Next, Qt::Key_PageDown},  {vk::End, Qt::Key_End},       {vk::Home, Qt::Key_Home},
    {vk::Left, Qt::Key_Left},      {vk::Up, Qt::Key_Up},         {vk::Right, Qt::Key_Right},
    {vk::Down, Qt::Key_Down},      {vk::Insert, Qt::Key_Insert}, {vk::Delete, Qt::Key_Delete},
};

Qt::KeyboardModifiers modifiersOf(ShortCut value) {
    Qt::KeyboardModifiers m;
    if (value & scShift) m |= Qt::ShiftModifier;
    if (value & scCtrl) m |= Qt::ControlModifier;
    if (value & scAlt) m |= Qt::AltModifier;
    return m;
}

}  // namespace

// Returns 0 for a code with no Qt key, the modifier codes included. keypad is set only for Numpad0
// to Numpad0 + 9, which share Qt::Key_0 and up with the main row.
int qtKeyOfVk(std::uint8_t code, bool* keypad) {
    if (keypad) *keypad = false;
    for (const KeyPair& k : kKeys)
        if (k.vk == code) return k.qt;
    if (code >= vk::Digit0 && code <= vk::Digit0 + 9) return Qt::Key_0 + (code - vk::Digit0);
    if (code >= vk::A && code <= vk::A + 25) return Qt::Key_A + (code - vk::A);
    if (code >= vk::Numpad0 && code <= vk::Numpad0 + 9) {
        if (keypad) *keypad = true;
        return Qt::Key_0 + (code - vk::Numpad0);
    }
    if (code >= vk::F1 && code <= vk::F1 + 23) return Qt::Key_F1 + (code - vk::F1);
    return 0;
}

std::uint8_t vkOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    switch (qtKey) {
        // Qt reports Shift+Tab as Backtab and the keypad's Enter as Key_Enter; both fold onto the
        // single code the table holds.
        case Qt::Key_Backtab:
            return vk::Tab;
        case Qt::Key_Enter:
            return vk::Return;
        case Qt::Key_Shift:
            return vk::Shift;
        case Qt::Key_Control:
            return vk::Control;
        case Qt::Key_Alt:
            return vk::Menu;
        default:
            break;
    }
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey) return k.vk;
    // The keypad modifier picks the digit row: Qt::Key_5 with it gives 96 + 5 = 101, without it 48
    // + 5 = 53.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<std::uint8_t>(((modifiers & Qt::KeypadModifier) ? vk::Numpad0 : vk::Digit0) +
                                         (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::uint8_t>(vk::A + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::uint8_t>(vk::F1 + (qtKey - Qt::Key_F1));
    return 0;
}

QList<QKeySequence> qtSequences(ShortCut value) {
    bool keypad = false;
    const int key = qtKeyOfVk(static_cast<std::uint8_t>(value & 0xFF), &keypad);
    if (!key) return {};
    Qt::KeyboardModifiers m = modifiersOf(value);
    if (keypad) m |= Qt::KeypadModifier;
    QList<QKeySequence> seqs{QKeySequence(QKeyCombination(m, static_cast<Qt::Key>(key)))};
    // A Return binding also gets Key_Enter, so the keypad's Enter fires it too.
    if (key == Qt::Key_Return) seqs << QKeySequence(QKeyCombination(m, Qt::Key_Enter));
    return seqs;
}

// The caption without the key text that showKey appends after a tab.
QString plainCaption(const QAction* item) {
    const QString t = item->text();
    const qsizetype tab = t.indexOf(u'\t');
    return tab < 0 ? t : t.left(tab);
}

namespace {

// The key sequences and the menu's key text; the binding itself is the
// property.
void showKey(QAction* item, ShortCut value) {
    // A value with no Qt key gives no sequences and no key text. Sequences and caption are set
    // only when they differ from the current ones.
    const QList<QKeySequence> seqs = qtSequences(value);
    const std::string text = seqs.isEmpty() ? std::string() : ShortCutToText(value);
    if (item->shortcuts() != seqs) item->setShortcuts(seqs);
    const QString caption = plainCaption(item);
    const QString shown = text.empty() ? caption : caption + u'\t' + QString::fromLatin1(text);
    if (item->text() != shown) item->setText(shown);
}

}  // namespace

void setShortCut(QAction* item, ShortCut value) {
    if (!item) return;
    // Stores 0 for a value Qt cannot express, then shows the stored value, so the property and the
    // display agree. The key is shown even when another item outranks this one; settleKeys must
    // run afterwards.
    item->setProperty(kValueProperty, qtSequences(value).isEmpty() ? 0 : static_cast<int>(value));
    showKey(item, shortCutOf(item));
}

void settleKeys(const CommandService& host) {
    std::vector<std::pair<std::string, ShortCut>> bindings;
    std::vector<QAction*> items;
    for (const CommandItem& c : commandItems()) {
        QAction* a = host.action(c.id);
        // Only items with a stored binding take part, so winner lines up index by index with
        // items.
        if (shortCutOf(a) == 0) continue;
        bindings.emplace_back(c.name, shortCutOf(a));
        items.push_back(a);
    }
    const std::vector<std::string> winner = keybinding::keyWinners(bindings);
    // A shadowed item is shown with 0, losing its sequences and key text. Its property keeps the
    // binding, so a later settle can give the key back.
    for (std::size_t i = 0; i < items.size(); ++i) showKey(items[i], winner[i].empty() ? bindings[i].second : 0);
}

QAction* itemOfKey(const CommandService& host, ShortCut value) {
    if (value == 0) return nullptr;
    QAction* found = nullptr;
    for (const CommandItem& c : commandItems()) {
        QAction* a = host.action(c.id);
        // Items that settleKeys blanked have no sequences and are passed over. Among the rest, the
        // lowest menuOrder wins, with the found item's name read from its objectName.
        if (shortCutOf(a) != value || a->shortcuts().isEmpty()) continue;
        if (!found || menuOrder(c.name) < menuOrder(found->objectName().toStdString())) found = a;
    }
    return found;
}

ShortCut shortCutOfEvent(int qtKey, Qt::KeyboardModifiers modifiers) {
    const std::uint8_t code = vkOfQtKey(qtKey, modifiers);
    // A modifier pressed alone makes no shortcut. Example: Ctrl+Shift+F5 gives code 116, then 116
    // | 0x4000 | 0x2000 = 0x6074.
    if (code == 0 || code == vk::Shift || code == vk::Control || code == vk::Menu) return 0;
    ShortCut value = code;
    if (modifiers & Qt::ShiftModifier) value |= scShift;
    if (modifiers & Qt::ControlModifier) value |= scCtrl;
    if (modifiers & Qt::AltModifier) value |= scAlt;
    return value;
}

ShortCut shortCutOf(const QAction* item) {
    // A null item, or an action without the property, reads as 0, since an invalid QVariant
    // converts to 0.
    return item ? static_cast<ShortCut>(item->property(kValueProperty).toInt()) : ShortCut(0);
}

std::string applyKeyIni(const CommandService& host, const std::string& path) {
    const IniLoadResult r = loadIniFile(path);
    // A missing or unreadable file returns loadIniFile's error text and leaves every binding as it
    // is.
    if (!r.ok || !r.found) return r.error;
    // Names that match no item are skipped, and items the file does not name keep their bindings.
    // Settling only after all are set lets conflicts be judged on the full set.
    for (const auto& [name, value] : keybinding::bindingsOf(r.ini))
        if (QAction* a = itemNamed(host, name)) setShortCut(a, value);
    settleKeys(host);
    return {};
}

}  // namespace bq::ui
