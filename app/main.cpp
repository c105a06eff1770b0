// bquill: the program.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/appicon.h"
#include "app/program.h"
#include "app/translation.h"
#include "files/notefile.h"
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
    // Read and built while the windows are built, with the shipped settings'
    // options; start-up takes it when it would read the file so.
    if (!args.isEmpty()) {
        bq::LoadOptions options;
        options.treeselect = true;
        options.treeexp = true;
        env.noteFileAhead = std::make_shared<bq::NoteFileAhead>(
            QFile::encodeName(QFileInfo(args.constFirst()).absoluteFilePath()).toStdString(), options);
    }

    return bq::ui::runProgram(app, env);
}
