// bquill: the program.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/appicon.h"
#include "app/form1.h"
#include "app/forms.h"
#include "app/translation.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "model/settingsfolder.h"

// Where an installed copy's data folder lies, seen from the program's folder
// (set by the build from the install folders).
#ifndef BQ_DATA_FROM_BIN
#define BQ_DATA_FROM_BIN "../share/branchquill"
#endif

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
            fatal(QString());
        }
        return false;
    }
    // The system's own words, when there are any, follow a sentence of ours.
    [[noreturn]] static void fatal(const QString& detail) {
        QString text = QString::fromUtf8(bq::msg::kUnexpectedError);
        if (!detail.isEmpty()) text += QStringLiteral("\r\n") + detail;
        QMessageBox::critical(nullptr, QStringLiteral("BranchQuill"), text);
        std::_Exit(1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("BranchQuill"));
    // Ties the windows to the desktop entry (its icon and name in task bars).
    app.setDesktopFileName(QStringLiteral(BQ_APP_ID));
    app.setWindowIcon(bq::ui::programIcon());
    bq::ui::installQtJapanese(app);
    app.setQuitOnLastWindowClosed(false);

    bq::ui::AppEnvironment env;
    env.programDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + '/';
    const std::string dataDir = bq::installedDataDir(QFile::encodeName(env.programDir).toStdString(), BQ_DATA_FROM_BIN);
    env.dataDir = QFile::decodeName(QByteArray::fromStdString(dataDir));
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
    // For the start-up benchmark and the install check: the first time the
    // event loop waits with the window (or a message box of the start-up) on
    // screen, say so on standard output and end at once, leaving every file
    // as it was. With the value "document", first tell the window's caption,
    // how many memos the notes hold and the text of a message box that is
    // open, so that a check can see what became of the file it named. "hold"
    // ends only when standard input does, so the benchmark can look at the
    // process first; "new" runs the New command at that moment and reports
    // (and holds) once it is done.
    if (qEnvironmentVariableIsSet("BQ_REPORT_IDLE")) {
        const QByteArray mode = qgetenv("BQ_REPORT_IDLE");
        const bool document = mode == "document";
        const bool hold = mode == "hold" || mode == "new";
        auto runNew = std::make_shared<bool>(mode == "new");
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, main,
                         [main, document, hold, runNew, &state] {
            auto onScreen = [](QWidget* w) { return w && w->windowHandle() && w->windowHandle()->isExposed(); };
            QWidget* box = QApplication::activeModalWidget();
            if (!onScreen(main) && !onScreen(box)) return;
            if (*runNew) {
                *runNew = false;
                if (auto* a = main->findChild<QAction*>(QStringLiteral("NewFile")))
                    QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
                return;
            }
            if (document) {
                int memos = 0;
                for (int i = 0; i < state.document.noteCount(); ++i) memos += state.document.note(i).tree.Count();
                std::printf("caption: %s\nmemos: %d\n", main->windowTitle().toUtf8().constData(), memos);
                if (box)
                    for (const QLabel* label : box->findChildren<QLabel*>())
                        if (!label->text().isEmpty())
                            std::printf("message: %s\n", label->text().simplified().toUtf8().constData());
            }
            std::fputs("idle\n", stdout);
            std::fflush(stdout);
            if (hold)
                while (std::fgetc(stdin) != EOF) {
                }
            std::_Exit(0);
        });
    }
    main->show();
    const int rc = app.exec();
    bq::ui::destroyForms();
    return rc;
}
