// The screens' work areas as the core's frame rules see them.
#pragma once

#include <QString>

#include "window/frame.h"

namespace bq::ui {

// A place restored from the settings, fitted onto the screens there are now.
frame::Fitted fitToAvailableScreens(const frame::WindowPlace& place, const frame::FrameExtent& extent, int minWidth,
                                    int minHeight);
// What was changed, for the status bar: `sentence` (UTF-8), then the place
// before and after.
QString fittedMessage(const char* sentence, const frame::WindowPlace& before, const frame::WindowPlace& after);

}  // namespace bq::ui
