#include "app/program.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#include <unistd.h>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/form1.h"
#include "app/forms.h"
#include "files/ui/filecommands.h"
#include "files/ui/recovery.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "platform/ui/endrequests.h"

namespace bq::ui {

int runProgram(QApplication& app, const AppEnvironment& env) {
    // Listening before the windows exist: a request that comes during
    // start-up waits in the event loop's queue.
    platform::EndRequests* ends = platform::EndRequests::install(&app);

    MainState state;
    createForms(state, env);
    TForm1* main = forms().Form1;
    QObject::connect(main, &QObject::destroyed, &app, &QApplication::quit);
    // Closing the main window ends the loop; destruction then saves.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    app.setQuitOnLastWindowClosed(true);
    QObject::connect(ends, &platform::EndRequests::endRequested, main, [main](int) { main->endByRequest(); });
    // A request the event loop cannot take up in time (a long operation on
    // its thread): the document is the busy thread's, so nothing of it can
    // be written; a recovery copy being written is let finish.
    if (auto* recovery = main->findChild<Recovery*>(QStringLiteral("Recovery")))
        ends->setLastResort([recovery] {
            recovery->holdWrites(std::chrono::seconds(10));
            std::fprintf(stderr, "bquill: %s\n", msg::kEndedDuringLongOperation);
        });
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest, main,
                     [main](QSessionManager&) { main->commitSession(); });
#endif
    // For the start-up benchmark and the install check: the first time the
    // event loop waits with the window (or a message box of the start-up) on
    // screen, say so on standard output and end at once, leaving every file
    // as it was. With the value "document", first tell the window's caption,
    // how many memos the notes hold and the text of a message box that is
    // open, so that a check can see what became of the file it named. "hold"
    // ends only when standard input does, so the benchmark can look at the
    // process first; "new" runs the New command at that moment and reports
    // (and holds) once it is done, saying "shown" before it starts. "wait"
    // says it and goes on running its event loop untouched, so the
    // benchmark can see what an idle program costs, until standard input
    // ends.
    if (qEnvironmentVariableIsSet("BQ_REPORT_IDLE")) {
        const QByteArray mode = qgetenv("BQ_REPORT_IDLE");
        const bool document = mode == "document";
        const bool hold = mode == "hold" || mode == "new";
        const bool waiting = mode == "wait";
        auto wait = std::make_shared<bool>(waiting);
        auto runNew = std::make_shared<bool>(mode == "new");
        QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, main,
            [main, document, hold, runNew, wait, waiting, &state] {
                auto onScreen = [](QWidget* w) { return w && w->windowHandle() && w->windowHandle()->isExposed(); };
                QWidget* box = QApplication::activeModalWidget();
                if (!onScreen(main) && !onScreen(box)) return;
                if (*runNew) {
                    *runNew = false;
                    std::fputs("shown\n", stdout);
                    std::fflush(stdout);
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
                if (*wait) {
                    *wait = false;
                    std::fputs("idle\n", stdout);
                    std::fflush(stdout);
                    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, main);
                    QObject::connect(input, &QSocketNotifier::activated, main, [main] {
                        char c;
                        if (::read(STDIN_FILENO, &c, 1) > 0) return;
                        if (auto* files = main->findChild<FileCommands*>())
                            files->adoptDocumentFile(std::string(), std::nullopt);
                        std::_Exit(0);
                    });
                    return;
                }
                if (waiting) return;
                std::fputs("idle\n", stdout);
                std::fflush(stdout);
                if (hold)
                    while (std::fgetc(stdin) != EOF) {
                    }
                // Not even the lock beside the document stays behind.
                if (auto* files = main->findChild<FileCommands*>())
                    files->adoptDocumentFile(std::string(), std::nullopt);
                std::_Exit(0);
            });
    }
    main->show();
    const int rc = app.exec();
    ends->standDown();
    ends->setLastResort({});
    destroyForms();
    delete ends;
    return rc;
}

}  // namespace bq::ui
