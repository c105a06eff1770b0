#pragma once

#include <memory>

#include "platform/ui/hotkey.h"

namespace bq::platform {

// The hot key as a key grab on the X server's root window; nullptr when no
// X server can be reached.
std::unique_ptr<HotKey> createX11HotKey(QObject* parent);

}  // namespace bq::platform
