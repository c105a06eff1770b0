// Pictures the program paints for itself at start-up: the nine memo icons
// (14x14) and the toolbar and menu images.
#pragma once

#include <QIcon>
#include <QString>
#include <vector>

namespace bq::ui {

inline constexpr int kMemoIconCount = 9;
const std::vector<QIcon>& memoIcons();
// Image for a command item by its component name; a null icon when the
// command has no picture.
QIcon commandIcon(const QString& name);
// Whether a menu shows the item's picture beside its caption. Menus show
// none but these two: returning a deleted memo to the note, and copying a
// memo, whose pictures tell them from their neighbours.
bool showsIconInMenu(const QString& name);

}  // namespace bq::ui
