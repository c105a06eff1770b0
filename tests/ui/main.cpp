// The UI tests share one QApplication on the offscreen platform. A warning
// about a handler name wired against the command table fails the test that
// caused it, unless that test collects such warnings itself.
#include <gtest/gtest.h>
#include <QApplication>

#include "tests/ui/uifixture.h"

namespace {

QtMessageHandler passOn = nullptr;

void checkMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && qstrcmp(context.category, bq::test::HandlerWarnings::kCategory) == 0) {
        if (bq::test::HandlerWarnings::collecting)
            bq::test::HandlerWarnings::collecting->messages << message;
        else
            ADD_FAILURE() << message.toStdString();
        return;
    }
    if (passOn) passOn(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    passOn = qInstallMessageHandler(checkMessage);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
