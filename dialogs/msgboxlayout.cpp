#include "dialogs/msgboxlayout.h"

#include <algorithm>

namespace bq {

FrameLayout frameLayout(int panel2Width, int panel1Width) {
    FrameLayout f{};
    f.label1Width = panel2Width - 2;
    f.label2Width = panel1Width - 2;
    f.image2Left = f.label1Width - kGlyphSize;
    f.image1Left = f.label1Width - 2 * kGlyphSize - 1;
    f.image3Left = f.label2Width - kSmallGlyphSize;
    return f;
}

MsgBoxGeometry msgBoxGeometry(int measuredWidth, int measuredHeight, int typ) {
    MsgBoxGeometry g{};
    g.labelWidth = measuredWidth;
    g.labelHeight = measuredHeight;
    g.labelTop = kMsgLabelTop;
    // The window never gets narrower than its minimum, whatever the client
    // width asked for; everything below follows the width it really has.
    g.clientWidth = std::max(measuredWidth + 40, kMsgBoxMinOuterWidth - 2 * kFrameBorder);
    g.clientHeight = measuredHeight + 74;
    g.outerWidth = g.clientWidth + 2 * kFrameBorder;
    g.outerHeight = g.clientHeight + 2 * kFrameBorder;
    g.panelWidth = g.clientWidth;
    g.panelHeight = g.clientHeight - kTitleStripHeight;
    g.buttonTop = g.panelHeight - 30;
    if (typ != 1 && typ != 3) typ = 2;
    g.showNo = typ != 2;
    g.showCancel = typ == 3;
    switch (typ) {
        case 1:
            g.yesLeft = (g.outerWidth - 2 * kMsgButtonWidth) / 2 - 5;
            break;
        case 3:
            g.yesLeft = (g.outerWidth - 3 * kMsgButtonWidth) / 2 - 5;
            break;
        default:
            g.yesLeft = (g.panelWidth - kMsgButtonWidth) / 2;
            break;
    }
    g.noLeft = g.yesLeft + kMsgButtonPitch;
    g.cancelLeft = g.noLeft + kMsgButtonPitch;
    g.labelLeft = (g.panelWidth - measuredWidth) / 2;
    return g;
}

Point msgBoxPosition(int ownerLeft, int ownerTop, int ownerWidth, int ownerHeight, int clientWidth, int clientHeight) {
    // Built-in division truncates toward zero, also for an owner smaller
    // than the box.
    return {ownerLeft + (ownerWidth - clientWidth) / 2, ownerTop + (ownerHeight - clientHeight) / 2};
}

}  // namespace bq
