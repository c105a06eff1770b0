// The program's icon, the same picture the desktop entry shows.
#pragma once

#include <QIcon>

namespace bq::ui {

// Every drawn size, from the program's resources.
QIcon programIcon();

}  // namespace bq::ui
