// The program's fonts: the faces of the design, each followed by what a
// Linux desktop has in their place, in one list per face.
#pragma once

#include <QFont>

namespace bq::ui {

enum class UiFace {
    Gothic,   // the fixed-pitch Japanese gothic: main window, editors, message text
    PGothic,  // the proportional Japanese gothic: dialogs, the memo view's title
    Tahoma,   // the Latin face of title bars, pad headers and note tabs; Japanese
              // titles fall back to the proportional gothic
};

QFont uiFont(UiFace face, int pixelSize);

}  // namespace bq::ui
