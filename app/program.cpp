#include "app/program.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "app/form1.h"
#include "app/forms.h"
#include "model/mainstate.h"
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
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest, main,
                     [main](QSessionManager&) { main->commitSession(); });
#endif
    main->show();
    // For the start-up benchmark: the first time the event loop waits with
    // the window on screen, say so on standard output and end at once,
    // leaving every file as it was.
    if (qEnvironmentVariableIsSet("BQ_REPORT_IDLE")) {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, main, [main] {
            if (!main->windowHandle() || !main->windowHandle()->isExposed()) return;
            std::fputs("idle\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        });
    }
    const int rc = app.exec();
    destroyForms();
    delete ends;
    return rc;
}

}  // namespace bq::ui
