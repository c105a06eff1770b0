// A throw-away program folder with the shipped "opt/default/" seed, and the
// windows created over it the way the program creates them.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/form1.h"
#include "app/forms.h"
#include "model/mainstate.h"

namespace bq::test {

// Pictures for a look with an image viewer: saved into the folder BQ_SHOTS
// names, and nowhere when it is not set.
inline void keepPicture(const QImage& img, const char* name) {
    const QString dir = qEnvironmentVariable("BQ_SHOTS");
    if (!dir.isEmpty()) img.save(dir + '/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

class ProgramFolder {
public:
    ProgramFolder() {
        QDir().mkpath(dir.path() + "/opt/default");
        for (const char* name : {"outline.dat", "icon.ini", "key.ini", "icon.dat"})
            QFile::copy(QStringLiteral(BQ_SEED_DIR "/") + name, dir.path() + "/opt/default/" + name);
    }
    QString path() const { return dir.path() + '/'; }
    QString settings() const { return path() + "opt/tester/"; }
    QTemporaryDir dir;
};

// Collects the warnings about handler names (run, installed or installed
// twice against the command table) for as long as it lives; outside one, such
// a warning fails the test (tests/ui/main.cpp).
class HandlerWarnings {
public:
    static constexpr const char* kCategory = "bq.handlers";
    static inline HandlerWarnings* collecting = nullptr;
    HandlerWarnings() : outer_(collecting) { collecting = this; }
    ~HandlerWarnings() { collecting = outer_; }
    HandlerWarnings(const HandlerWarnings&) = delete;
    HandlerWarnings& operator=(const HandlerWarnings&) = delete;
    QStringList messages;

private:
    HandlerWarnings* outer_;
};

// One run of the program: windows created, optionally shown, then closed
// and destroyed as the program does on exit.
class ProgramRun {
public:
    explicit ProgramRun(const ProgramFolder& folder, QStringList args = {},
                        const std::function<void(ui::AppEnvironment&)>& adjust = {}) {
        env.programDir = folder.path();
        env.userName = QStringLiteral("tester");
        env.fallbackBase = folder.path() + "fallback/";
        env.tempBase = folder.path() + "runtime/";
        env.args = args;
        if (adjust) adjust(env);
        state = std::make_unique<MainState>();
        ui::createForms(*state, env);
    }
    ~ProgramRun() { finish(); }
    ui::TForm1& form() { return *ui::forms().Form1; }
    void show() {
        form().show();
        QApplication::processEvents();
    }
    // Close as the user does, then destroy the windows.
    bool close() {
        const bool closed = form().close();
        if (closed) finish();
        return closed;
    }
    void finish() {
        if (!ui::forms().Form1) return;
        ui::destroyForms();
        QApplication::processEvents();
    }
    ui::AppEnvironment env;
    std::unique_ptr<MainState> state;
};

}  // namespace bq::test
