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

}  // namespace bq::ui
