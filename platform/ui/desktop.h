// The desktop the external editor runs on: starting it, following its
// process and windows, raising them, and typing into them.
#pragma once

#include <memory>

#include "memoview/externaledit.h"

namespace bq::platform {

// X11 when the program runs on an X server (Qt's "xcb" platform); elsewhere
// the portable one, which knows no windows of other programs: an edit
// follows the editor's process alone, and the editor can neither be raised
// nor typed into.
std::unique_ptr<extedit::Desktop> createDesktop();
std::unique_ptr<extedit::Desktop> createPortableDesktop();

// Milliseconds of the steady clock.
std::int64_t steadyMs();

}  // namespace bq::platform
