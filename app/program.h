// One run of the program from a created application to its end: the
// windows, the requests to end from outside, the event loop, destruction.
// `main` calls it; tests run it in a child process to kill or signal.
#pragma once

#include "host/mainhost.h"

class QApplication;

namespace bq::ui {

int runProgram(QApplication& app, const AppEnvironment& env);

}  // namespace bq::ui
