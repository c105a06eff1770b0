#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/qtlanguage.h"

// The session here runs in the C locale, as CI does: Qt's dialogs must still
// come up in Japanese.
TEST(QtLanguage, StandardDialogTextsAreJapaneseInAnyLocale) {
    ASSERT_TRUE(bq::ui::installQtJapanese(*QCoreApplication::instance()))
        << "Qt's Japanese translation (qt6-translations-l10n) is not installed";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QString::fromUtf8("開く"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("キャンセル"));
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
