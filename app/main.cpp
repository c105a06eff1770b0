// bquill: the program.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/form1.h"
#include "app/forms.h"
#include "model/mainstate.h"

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
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("BranchQuill"));
    app.setQuitOnLastWindowClosed(false);

    bq::ui::AppEnvironment env;
    env.programDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + '/';
    QStringList args = app.arguments();
    args.removeFirst();
    env.args = args;

    bq::MainState state;
    bq::ui::createForms(state, env);
    bq::ui::TForm1* main = bq::ui::forms().Form1;
    QObject::connect(main, &QObject::destroyed, &app, &QApplication::quit);
    // Closing the main window ends the loop; destruction then saves.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    app.setQuitOnLastWindowClosed(true);
    main->show();
    // For the start-up benchmark: the first time the event loop waits with
    // the window on screen, say so on standard output and end at once,
    // leaving every file as it was. "hold" ends only when standard input
    // does, so the benchmark can look at the process first; "new" runs the
    // New command at that moment and reports (and holds) once it is done.
    if (qEnvironmentVariableIsSet("BQ_REPORT_IDLE")) {
        const QByteArray mode = qgetenv("BQ_REPORT_IDLE");
        const bool hold = mode == "hold" || mode == "new";
        auto runNew = std::make_shared<bool>(mode == "new");
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, main,
                         [main, hold, runNew] {
                             if (!main->windowHandle() || !main->windowHandle()->isExposed()) return;
                             if (*runNew) {
                                 *runNew = false;
                                 if (auto* a = main->findChild<QAction*>(QStringLiteral("NewFile")))
                                     QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
                                 return;
                             }
                             std::fputs("idle\n", stdout);
                             std::fflush(stdout);
                             if (hold)
                                 while (std::fgetc(stdin) != EOF) {
                                 }
                             std::_Exit(0);
                         });
    }
    const int rc = app.exec();
    bq::ui::destroyForms();
    return rc;
}
