#include "model/firststart.h"

#include <gtest/gtest.h>

#include "model/settingstream.h"

namespace bq {
namespace {

// A new user's settings: what the settings dialog starts with, over the
// built-in defaults, and the memo view beside the main window, not over it.
TEST(FirstStart, DialogValuesOverDefaultsAndTheMemoViewBesideTheWindow) {
    const SettingEnvironment env{"C:\\WINDOWS\\system32", "C:\\bq\\", '\\'};
    const TSetting s = firstStartSettings(env);
    TSetting defaults;
    defaults.DefaulfConf(env);

    EXPECT_TRUE(s.memopos);
    EXPECT_FALSE(s.memohide);
    EXPECT_EQ(s.memopx, 5);
    EXPECT_EQ(s.alpha, 220);
    EXPECT_EQ(s.windowL, 300);
    EXPECT_EQ(s.windowT, 200);
    EXPECT_TRUE(s.windowPos);
    EXPECT_FALSE(s.windowSet);
    // Text fields the dialog starts empty leave the defaults.
    EXPECT_EQ(s.savekey, defaults.savekey);
    EXPECT_EQ(s.quitkey, defaults.quitkey);
    EXPECT_EQ(s.editpath, defaults.editpath);
    EXPECT_EQ(s.tempdir, defaults.tempdir);
    // What the dialog does not show stays as the defaults have it.
    EXPECT_EQ(s.windowLL, defaults.windowLL);
    EXPECT_EQ(s.windowWW, defaults.windowWW);
    EXPECT_EQ(s.padhei, kFirstPadHeight);  // the pads show rows, not only headers
    EXPECT_EQ(s.tabvis, defaults.tabvis);

    // The memo view stands right of the main window, level with its top, at
    // a size it can be used at; its offset says the same.
    EXPECT_GE(s.memol, s.windowLL + s.windowWW);
    EXPECT_EQ(s.memot, s.windowTT);
    EXPECT_GE(s.memow, 200);
    EXPECT_GE(s.memoh, 200);
    EXPECT_EQ(s.viewpos.x, s.memol - s.windowLL);
    EXPECT_EQ(s.viewpos.y, 0);

    // It is a record the stream holds as it is.
    TSetting read;
    EXPECT_TRUE(readSettingStream(writeSettingStream(s), read).clean());
    read.viewpos = s.viewpos;  // not stored
    EXPECT_EQ(read, s);
}

}  // namespace
}  // namespace bq
