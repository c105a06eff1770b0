// The one way a command's outcome reaches the window: the modified mark,
// the hit list, the memo view, the trees' fitting and what the user is told.
#pragma once

#include "model/outcome.h"

namespace bq {
class TreeNode;
}

namespace bq::ui {

class MainHost;

// `shown` is the memo whose text grew (Outcome::reloadEditor1): Editor1
// shows it from then on, so what the editor holds and where its edits go
// stay one memo.
void applyOutcome(MainHost& host, const Outcome& out, TreeNode* shown = nullptr);

}  // namespace bq::ui
