// The desktop the external editor runs on: starting it, finding, watching
// and raising its window, and typing into it.
#pragma once

#include <memory>

#include "memoview/externaledit.h"

namespace bq::platform {

// X11 when the program runs on an X server (Qt's "xcb" platform); elsewhere
// the portable one, which knows no windows of other programs: it watches
// the editor's process instead, so an edit ends when the editor ends, and
// it can neither raise the editor nor type into it.
std::unique_ptr<extedit::Desktop> createDesktop();
std::unique_ptr<extedit::Desktop> createPortableDesktop();

// Lets the event loop run for `ms` milliseconds, so that a wait does not
// freeze the windows.
void waitWithEvents(int ms);

}  // namespace bq::platform
