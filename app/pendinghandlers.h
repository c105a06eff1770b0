// Handlers the command table names that no part of the program installs yet.
// Their items do nothing until the work that builds one installs it and takes
// its name off this list; a test checks the list against the handlers
// installed at start-up in both directions, so the list empties as the
// remaining commands are built.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

namespace bq::ui {

inline constexpr std::string_view kPendingHandlers[] = {
    // The external editor.
    "editsClick", "setoutClick",
};

inline bool isPendingHandler(std::string_view handlerName) {
    return std::find(std::begin(kPendingHandlers), std::end(kPendingHandlers), handlerName) !=
           std::end(kPendingHandlers);
}

}  // namespace bq::ui
