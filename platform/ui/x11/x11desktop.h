#pragma once

#include <memory>

#include "memoview/externaledit.h"

namespace bq::platform {

// The external editor's desktop on an X server: its window found by
// _NET_WM_PID, raised with _NET_ACTIVE_WINDOW (or given the focus directly
// when no window manager offers that), keys typed with XTest; nullptr when
// no X server can be reached.
std::unique_ptr<extedit::Desktop> createX11Desktop();

}  // namespace bq::platform
