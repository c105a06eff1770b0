// Dialogs come before the floating memo view on a real X server: a modal
// dialog is never left under it, whichever of the two came onto the screen
// last.
#include <gtest/gtest.h>
#include <QFileDialog>
#include <QTimer>

#include "dialogs/ui/msgbox.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"
#include "tests/ui/uifixture.h"
#include "tests/x11/x11fixture.h"

namespace bq::test {
namespace {

// The top-level window that holds `w` (a window manager may have put a
// frame of its own around it).
xcb_window_t topLevelOf(XUser& user, xcb_window_t w) {
    for (;;) {
        xcb_query_tree_reply_t* r = xcb_query_tree_reply(user.c, xcb_query_tree(user.c, w), nullptr);
        if (!r) return w;
        const xcb_window_t parent = r->parent;
        std::free(r);
        if (parent == user.root || parent == XCB_NONE) return w;
        w = parent;
    }
}

// Whether `upper` is stacked above `lower` among the screen's windows.
bool stackedAbove(XUser& user, const QWidget& upper, const QWidget& lower) {
    const xcb_window_t u = topLevelOf(user, static_cast<xcb_window_t>(upper.winId()));
    const xcb_window_t l = topLevelOf(user, static_cast<xcb_window_t>(lower.winId()));
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(user.c, xcb_query_tree(user.c, user.root), nullptr);
    if (!r) return false;
    const xcb_window_t* children = xcb_query_tree_children(r);
    int iu = -1, il = -1;  // bottom to top
    for (int i = 0; i < xcb_query_tree_children_length(r); ++i) {
        if (children[i] == u) iu = i;
        if (children[i] == l) il = i;
    }
    std::free(r);
    return iu >= 0 && il >= 0 && iu > il;
}

bool viewable(XUser& user, const QWidget& w) {
    xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
        user.c, xcb_get_window_attributes(user.c, static_cast<xcb_window_t>(w.winId())), nullptr);
    const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return v;
}

TEST(MemoViewStackingX11, ModalDialogsStayAboveTheMemoView) {
    BQ_NEED_X11();
    ProgramFolder folder;
    ProgramRun run(folder);
    run.show();
    XUser user;
    ui::TForm2& view = *run.form().memoView();
    // Over the main window, where the dialogs come up.
    view.move(run.form().pos());
    view.show();
    ASSERT_TRUE(waitFor([&] { return viewable(user, view); }));

    // The program's own question, then the save dialog over it, each while
    // the memo view is shown again (as the end of an external edit or the
    // main window restored show it).
    ui::TCForms2& box = *ui::forms().CForms2;
    box.scriptedAnswer = 0;
    bool boxChecked = false, dialogChecked = false;
    QTimer::singleShot(0, &box, [&] {
        EXPECT_TRUE(waitFor([&] { return viewable(user, box); }));
        EXPECT_TRUE(waitFor([&] { return stackedAbove(user, box, view); }, 2000)) << "shown over the memo view";
        view.hide();
        view.show();
        EXPECT_TRUE(waitFor([&] { return viewable(user, view) && stackedAbove(user, box, view); }, 2000))
            << "the memo view shown again";
        boxChecked = true;

        QFileDialog files(&box);
        files.setOption(QFileDialog::DontUseNativeDialog);
        QTimer::singleShot(0, &files, [&] {
            EXPECT_TRUE(waitFor([&] { return viewable(user, files); }));
            view.hide();
            view.show();
            EXPECT_TRUE(waitFor(
                [&] {
                    return viewable(user, view) && stackedAbove(user, files, view) && stackedAbove(user, box, view) &&
                           stackedAbove(user, files, box);
                },
                2000))
                << "two dialogs: the one waiting for its answer on top";
            dialogChecked = true;
            files.reject();
        });
        files.exec();
        box.TBXButton2Click();
    });
    run.form().MsgBox(QStringLiteral("question"), 1);
    EXPECT_TRUE(boxChecked);
    EXPECT_TRUE(dialogChecked);
    run.state->document.edittree = false;
}

}  // namespace
}  // namespace bq::test
