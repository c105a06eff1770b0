#pragma once

#include <memory>

#include "memoview/externaledit.h"

namespace bq::platform {

// The external editor's desktop on an X server: the editor's windows found
// by the _NET_WM_PID of its process and of the processes it started (or, for
// a file handed to another program, by their title), raised with
// _NET_ACTIVE_WINDOW (or given the focus directly when no window manager
// offers that), keys typed with XTest; nullptr when no X server can be
// reached.
std::unique_ptr<extedit::Desktop> createX11Desktop();

}  // namespace bq::platform
