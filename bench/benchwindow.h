// The program's windows for a benchmark, with their settings and temporary
// files in a folder of the benchmark's own.
#pragma once

#include <QTemporaryDir>

#include "app/forms.h"
#include "model/mainstate.h"

namespace bq::bench {

inline void createForms(MainState& state, const QTemporaryDir& dir) {
    ui::AppEnvironment env;
    env.programDir = dir.path() + '/';
    env.userName = "bench";
    env.fallbackBase = dir.path() + "/fallback/";
    env.tempBase = dir.path() + "/runtime/";
    ui::createForms(state, env);
}

}  // namespace bq::bench
