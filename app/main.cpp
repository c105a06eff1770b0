// bquill: the program.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdlib>
#include <exception>

#include "app/program.h"
#include "platform/heap.h"

namespace {

// An error no command handled ends the program with its message, saving
// nothing: every file the program writes is replaced atomically, so what is
// on disk stays whole.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override {
        try {
            return QApplication::notify(receiver, e);
        } catch (const std::exception& ex) {
            fatal(QString::fromLocal8Bit(ex.what()));
        } catch (...) {
            fatal(QStringLiteral("unknown error"));
        }
        return false;
    }
    [[noreturn]] static void fatal(const QString& text) {
        QMessageBox::critical(nullptr, QStringLiteral("BranchQuill"), text);
        std::_Exit(1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    bq::platform::prepareHeapForLargeDocuments();
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("BranchQuill"));
    app.setQuitOnLastWindowClosed(false);

    bq::ui::AppEnvironment env;
    env.programDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + '/';
    QStringList args = app.arguments();
    args.removeFirst();
    env.args = args;

    return bq::ui::runProgram(app, env);
}
