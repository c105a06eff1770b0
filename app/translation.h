// Qt's own texts (the standard file and colour dialogs, the editors'
// context menus) in Japanese, to match the rest of the interface.
#pragma once

#include <QString>

class QCoreApplication;

namespace bq::ui {

// Installs Qt's Japanese translation from `folder` (Qt's own translations
// folder when empty) into `app`, whatever the system's language: the
// program speaks Japanese everywhere. False when the folder has none; the
// dialogs then stay in Qt's English, which is all that can be done.
bool installQtJapanese(QCoreApplication& app, const QString& folder = {});

}  // namespace bq::ui
