// The X11 tests run the program on a real X server (the one DISPLAY names,
// as ctest's run under xvfb-run gives): the hot key, the external editor's
// window and the keys typed into it. Without a reachable X server every
// test is skipped.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <QApplication>

#include "tests/x11/x11fixture.h"

namespace {
bool displayReachable() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = c && !xcb_connection_has_error(c);
    if (c) xcb_disconnect(c);
    return ok;
}
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    bq::test::x11Display = displayReachable();
    if (!bq::test::x11Display) return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
