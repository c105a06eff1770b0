/*
 * Carries a command's Outcome into the window. The modified mark comes first, then the hit list,
 * the memo view, repainting and refitting the trees, and finally the status bar and message box.
 * Each flag acts on its own, so an outcome can ask for any mix of them.
 */
#include "outline/ui/outcome.h"

#include "host/mainhost.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "outline/ui/treeviewnone.h"
#include "window/ui/qtext.h"

namespace bq::ui {

void applyOutcome(MainHost& host, const Outcome& out, TreeNode* shown) {
    MainState& st = host.state();
    if (out.modified) st.document.edittree = true;
    if (out.clearHits) host.emptyHitList();
    if (TForm2* view = host.memoView()) {
        // reloadEditor1 only takes effect together with a shown node. Without one, control falls
        // through to the clearEditor1 test, which reshows the active note's selected memo.
        if (out.reloadEditor1 && shown) {
            view->showMemo(shown);
            view->ArrowMove();
        } else if (out.clearEditor1) {
            view->showMemo(st.document.active().tree.Selected());
        }
    }
    if (out.repaintTree)
        if (TTreeViewNone* v = host.activeTree()) v->update();
    // -1 refits the active note's tree.
    if (out.refitTree) host.trees().scrolls(-1);
    if (out.refitMemoPad) host.trees().scrolls2();
    if (!out.captionLost.empty())
        host.showStatus(QString::fromUtf8(msg::kFileNameCaptionLost) + describeUnmappable(out.captionLost));
    if (!out.message.empty()) {
        QString m = QString::fromUtf8(out.message);
        // The detail goes after a CRLF line break, below the message.
        if (!out.detail.empty()) m += QStringLiteral("\r\n") + QString::fromStdString(out.detail);
        host.MsgBox(m, 2);
    }
}

}  // namespace bq::ui
