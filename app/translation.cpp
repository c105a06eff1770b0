#include "app/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace bq::ui {

bool installQtJapanese(QCoreApplication& app, const QString& folder) {
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* translator = new QTranslator(&app);
    // "qt_ja" gathers the modules' catalogues; a system that ships only the
    // base module's still has the dialogs.
    for (const char* name : {"qt_ja", "qtbase_ja"}) {
        if (translator->load(QString::fromLatin1(name), from) && app.installTranslator(translator)) return true;
    }
    delete translator;
    return false;
}

}  // namespace bq::ui
