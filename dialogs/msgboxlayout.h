// The arithmetic of the dialog frame and the message box, apart from any
// toolkit: where every part goes for a given text size and owner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bq {

// Fixed sizes of the dialog frame.
inline constexpr int kFrameBorder = 2;        // grey border on every side
inline constexpr int kTitleBarHeight = 23;    // Panel2
inline constexpr int kTitleStripHeight = 14;  // Panel1
inline constexpr int kGlyphSize = 14;         // Image1, Image2
inline constexpr int kSmallGlyphSize = 10;    // Image3

struct FrameLayout {
    int label1Width;
    int label2Width;
    int image2Left;
    int image1Left;
    int image3Left;
};
// The frame layout rule for a title bar and a title strip of the given widths.
FrameLayout frameLayout(int panel2Width, int panel1Width);

// Message box.
inline constexpr int kMsgBoxMinOuterWidth = 265;
inline constexpr int kMsgButtonWidth = 65;
inline constexpr int kMsgButtonHeight = 20;
inline constexpr int kMsgButtonPitch = 70;
inline constexpr int kMsgLabelTop = 16;

struct MsgBoxGeometry {
    int clientWidth;  // inside the border
    int clientHeight;
    int outerWidth;  // the window itself
    int outerHeight;
    int panelWidth;  // content panel, below the title strip
    int panelHeight;
    int labelLeft;  // message label, in the content panel
    int labelTop;
    int labelWidth;
    int labelHeight;
    int buttonTop;  // every button, in the content panel
    bool showNo;
    bool showCancel;
    int yesLeft;
    int noLeft;  // meaningful only when shown
    int cancelLeft;
};

// `typ` 1: Yes/No, 2: Yes alone, 3: Yes/No/Cancel; any other value is
// answered like 2 so that the box always has a button.
MsgBoxGeometry msgBoxGeometry(int measuredWidth, int measuredHeight, int typ);

struct Point {
    int x;
    int y;
};
// Top-left of the box on an owner of the given outer rectangle.
Point msgBoxPosition(int ownerLeft, int ownerTop, int ownerWidth, int ownerHeight, int clientWidth, int clientHeight);

// The lines of a message as they are shown: CR LF, lone CR and lone LF each
// end a line; a break at the very end starts no further line. Works on
// CP932 bytes (no trail byte is a CR or LF) as well as on UTF-16.
template <class C>
std::vector<std::basic_string<C>> messageLines(std::basic_string_view<C> mes) {
    std::vector<std::basic_string<C>> lines;
    std::basic_string<C> cur;
    bool open = true;  // a line has begun that still has to be stored
    for (std::size_t i = 0; i < mes.size(); ++i) {
        const C c = mes[i];
        if (c == C('\r') || c == C('\n')) {
            lines.push_back(cur);
            cur.clear();
            if (c == C('\r') && i + 1 < mes.size() && mes[i + 1] == C('\n')) ++i;
            open = false;
            continue;
        }
        cur += c;
        open = true;
    }
    if (open) lines.push_back(cur);
    return lines;
}
inline std::vector<std::string> messageLines(std::string_view mes) { return messageLines<char>(mes); }

}  // namespace bq
