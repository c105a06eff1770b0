// Qt's own texts (file choosers, standard buttons) in the program's language.
#pragma once

class QCoreApplication;

namespace bq::ui {

// Installs Qt's Japanese translation on `app`, whatever the session's
// language, since the rest of the interface is Japanese. False when the
// translation is not installed on this system (Qt then speaks English).
bool installQtJapanese(QCoreApplication& app);

}  // namespace bq::ui
