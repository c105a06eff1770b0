#pragma once

#include <memory>

#include "platform/ui/clipboardtext.h"

namespace bq::platform {

// The clipboard's text over a connection of its own, read on a thread of
// its own; nullptr when no X server can be reached.
std::unique_ptr<ClipboardTextReader> createX11ClipboardTextReader(QObject* parent, qsizetype headBytes);

}  // namespace bq::platform
