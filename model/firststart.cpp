/*
 * Builds the record a first start uses in a fixed order: the built-in defaults from DefaulfConf,
 * then the settings dialog's first values over them, then the memo view's place beside the main
 * window, then the pad height. Each later step overwrites only the fields it names.
 */
#include "model/firststart.h"

namespace bq {

void applySettingsDialogInitialValues(TSetting& s) {
    s.tabat = 0xFFFFFF;
    s.tabaf = 0;
    s.tabbt = 0xEAE3DD;
    s.tabbf = 0;
    s.tabsize = 60;
    s.tabwheel = true;
    s.tabdel = false;
    s.memovis = false;
    s.windowPos = true;
    s.windowSet = false;
    s.treeexp = true;
    s.treeselect = true;
    s.saved = false;
    s.bootopen = false;
    s.openexp = false;
    s.delmemo = true;
    s.selexp = false;
    s.memopos = true;
    s.memopop = true;
    s.memoshow = false;
    s.memohide = false;
    s.memopx = 5;
    s.windowT = 200;
    s.windowL = 300;
    s.windowW = 250;
    s.windowH = 400;
    s.alpha = 220;
    s.winol = false;
}

void placeMemoViewBesideMainWindow(TSetting& s) {
    s.memol = s.windowLL + s.windowWW + kMemoViewGap;
    s.memot = s.windowTT;
    s.memow = kMemoViewWidth;
    s.memoh = kMemoViewHeight;
    // viewpos is the memo view's offset from the main window, so it always comes out as (windowWW
    // + kMemoViewGap, 0).
    s.viewpos = {s.memol - s.windowLL, s.memot - s.windowTT};
}

TSetting firstStartSettings(const SettingEnvironment& env) {
    TSetting s;
    s.DefaulfConf(env);
    applySettingsDialogInitialValues(s);
    placeMemoViewBesideMainWindow(s);
    s.padhei = kFirstPadHeight;
    return s;
}

}  // namespace bq
