// Shortcut values (settings/shortcut.h) on Qt's side: the keys of Qt's key
// events and key sequences, and the bindings carried by the main window's
// items.
//
// An item's binding is kept as its shortcut value beside Qt's key sequences,
// so that it reads back exactly as "key.ini" gave it; Qt could not name
// "BkSp" or "PgDn" and would show "Ctrl+Shift+Return" where the program says
// "Shift+Ctrl+Enter". The menus show the program's text: an item's text
// carries it after a tab, which Qt's menus put in the shortcut column in
// place of their own.
#pragma once

#include <QKeySequence>
#include <QList>
#include <cstdint>
#include <string>

#include "settings/shortcut.h"

class QAction;

namespace bq::ui {

class CommandService;

// The Qt key of a virtual-key code, 0 for none (the modifier keys have none
// as shortcuts). Keypad digits come with Qt::KeypadModifier in `keypad`.
int qtKeyOfVk(std::uint8_t vk, bool* keypad = nullptr);

// The virtual-key code of a key event's key, 0 for a key without one.
std::uint8_t vkOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The key sequences that answer a shortcut: "Enter" is the main keyboard's
// Return and the keypad's Enter alike.
QList<QKeySequence> qtSequences(ShortCut value);

// Binds an item: its key sequences, its value, and the program's text in
// menus. 0 removes the binding.
void setShortCut(QAction* item, ShortCut value);

// One key runs one command: of the main window's items bound to one key,
// only the first in menu order keeps Qt's key sequences and shows the key in
// its menu (two items on one key would each be "ambiguous" to Qt, and
// neither would run). The others keep their binding (shortCutOf, key.ini,
// the binding list) and take the key back once it is theirs alone. Run
// after the bindings change.
void settleKeys(const CommandService& host);

// The item a key runs in the main window after settleKeys, or nullptr.
QAction* itemOfKey(const CommandService& host, ShortCut value);

// A key event as a shortcut value (its key and its Shift, Ctrl and Alt);
// 0 for a key without a name.
ShortCut shortCutOfEvent(int qtKey, Qt::KeyboardModifiers modifiers);
ShortCut shortCutOf(const QAction* item);
// The item's caption without the shortcut text.
QString plainCaption(const QAction* item);

// Start-up: the bindings of "key.ini" in the settings folder, in file
// order; names that are no item of the main window are ignored. A missing
// or unreadable file binds nothing.
// Returns why the file could not be read (empty when it was, or is missing).
std::string applyKeyIni(const CommandService& host, const std::string& path);

}  // namespace bq::ui
