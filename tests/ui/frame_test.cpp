// The main window's frame over a running program: its own edges and title
// bar, following its moves, the pads, the toolbars kept across runs, the
// view commands and the wheel over the trees.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>
#include <climits>
#include <functional>

#include "app/frame.h"
#include "dialogs/ui/cforms.h"
#include "memoview/ui/searchpad.h"
#include "memoview/ui/view.h"
#include "model/document.h"
#include "model/fileio.h"
#include "model/firststart.h"
#include "model/inifile.h"
#include "model/settingstream.h"
#include "outline/ui/treehandlers.h"
#include "tests/ui/uifixture.h"
#include "window/ui/controls.h"
#include "window/ui/labelg.h"
#include "window/ui/tabstrip.h"

namespace bq::test {
namespace {

using ui::forms;

class FrameUi : public ::testing::Test {
protected:
    // Starts the program over settings written for the test: a new user's,
    // changed by `change`.
    void start(const std::function<void(TSetting&)>& change = {}) {
        writeSettings(change);
        run = std::make_unique<ProgramRun>(folder);
        run->show();
        settle();
    }
    void writeSettings(const std::function<void(TSetting&)>& change) {
        QDir().mkpath(folder.settings());
        for (const char* name : {"icon.ini", "key.ini"})
            QFile::copy(QStringLiteral(BQ_SEED_DIR "/") + name, folder.settings() + name);
        TSetting s = firstStartSettings();
        if (change) change(s);
        ASSERT_TRUE(writeFileAtomic((folder.settings() + "outline.dat").toStdString(), writeSettingStream(s)).ok);
    }
    void restart() {
        ASSERT_TRUE(run->close());
        run.reset();  // before the next run: the window list is the program's one
        run = std::make_unique<ProgramRun>(folder);
        run->show();
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // For what a window system does in its own time.
    static bool waitFor(const std::function<bool()>& done, int ms = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    MainState& st() { return *run->state; }
    ui::TForm1& form() { return run->form(); }
    ui::WindowFrame& frame() { return *form().findChild<ui::WindowFrame*>(); }
    QWindow* window() { return form().windowHandle(); }
    Qt::CursorShape windowCursor() { return window()->cursor().shape(); }

    // The pointer as the window system reports it to the window.
    void windowMouse(QEvent::Type t, QPoint at, Qt::MouseButton b = Qt::NoButton) {
        const Qt::MouseButtons held = t == QEvent::MouseButtonPress ? Qt::MouseButtons(b) : Qt::MouseButtons();
        QMouseEvent e(t, QPointF(at), QPointF(form().mapToGlobal(at)), b, held, Qt::NoModifier);
        QApplication::sendEvent(window(), &e);
    }
    void wheel(QWidget* over, QPoint local, int delta) {
        const QPoint at = over->mapTo(&form(), local);
        QWheelEvent e(QPointF(at), QPointF(form().mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window(), &e);
    }
    static void mouse(QWidget* w, QEvent::Type t, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
        const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(b);
        QMouseEvent e(t, QPointF(local), QPointF(w->mapToGlobal(local)), b, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // What the frame asks of the window system's sizing loop; the loop
    // itself is the window system's.
    void recordResizes() {
        frame().startSystemResize = [this](Qt::Edges edges) {
            resizes.push_back(edges);
            return true;
        };
    }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    std::vector<Qt::Edges> resizes;
};

// With its own frame the window's 2-pixel margin shows the sizing cursors
// and a press there hands the window to the window system's sizing loop at
// the matching border; the panels inside show their own cursors.
TEST_F(FrameUi, OwnFrameEdgesShowSizingCursorsAndSizeFromTheirBorder) {
    start([](TSetting& s) { s.winol = true; });
    ASSERT_TRUE(form().windowFlags() & Qt::FramelessWindowHint);
    recordResizes();
    const int cw = form().width(), ch = form().height();
    struct Case {
        QPoint at;
        Qt::CursorShape cursor;
        Qt::Edges edges;
    };
    const Case cases[] = {
        {{0, 0}, Qt::SizeFDiagCursor, Qt::TopEdge | Qt::LeftEdge},
        {{cw - 1, 0}, Qt::SizeBDiagCursor, Qt::TopEdge | Qt::RightEdge},
        {{0, ch - 1}, Qt::SizeBDiagCursor, Qt::BottomEdge | Qt::LeftEdge},
        {{cw - 1, ch - 1}, Qt::SizeFDiagCursor, Qt::BottomEdge | Qt::RightEdge},
        {{1, ch / 2}, Qt::SizeHorCursor, Qt::LeftEdge},
        {{cw - 1, ch / 2}, Qt::SizeHorCursor, Qt::RightEdge},
        {{cw / 2, 0}, Qt::SizeVerCursor, Qt::TopEdge},
        {{cw / 2, ch - 1}, Qt::SizeVerCursor, Qt::BottomEdge},
    };
    const QPoint inPanel = form().frame().Panels->mapTo(&form(), QPoint(30, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.at.x() << ", " << c.at.y() << ")");
        resizes.clear();
        windowMouse(QEvent::MouseMove, c.at);
        EXPECT_EQ(windowCursor(), c.cursor);
        windowMouse(QEvent::MouseButtonPress, c.at, Qt::LeftButton);
        windowMouse(QEvent::MouseButtonRelease, c.at, Qt::LeftButton);
        ASSERT_EQ(resizes.size(), 1u);
        EXPECT_EQ(resizes[0], c.edges);
        // Into a panel: the sizing cursor goes, and comes back on the edge.
        windowMouse(QEvent::MouseMove, inPanel);
        EXPECT_EQ(windowCursor(), Qt::ArrowCursor);
        windowMouse(QEvent::MouseMove, c.at);
        EXPECT_EQ(windowCursor(), c.cursor);
        windowMouse(QEvent::MouseMove, inPanel);
    }
    // A press inside the window sizes nothing.
    resizes.clear();
    windowMouse(QEvent::MouseButtonPress, inPanel, Qt::LeftButton);
    windowMouse(QEvent::MouseButtonRelease, inPanel, Qt::LeftButton);
    EXPECT_TRUE(resizes.empty());
}

// The same window in the window system's frame has no margin of its own.
TEST_F(FrameUi, SystemFrameLeavesEdgesToTheWindowSystem) {
    start();
    ASSERT_FALSE(form().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form().frame().Panel2->isHidden());
    recordResizes();
    windowMouse(QEvent::MouseMove, {0, 0});
    EXPECT_EQ(windowCursor(), Qt::ArrowCursor);
    windowMouse(QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton);
    windowMouse(QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton);
    EXPECT_TRUE(resizes.empty());
    // The body keeps its border inside the window system's frame.
    EXPECT_EQ(form().contentsRect(), form().rect().adjusted(2, 2, -2, -2));
}

// The title bar and its glyphs follow the layout rule at any size; the body
// starts under the title bar inside the grey margin.
TEST_F(FrameUi, OwnTitleBarLayout) {
    start([](TSetting& s) { s.winol = true; });
    const ui::FrameParts& f = form().frame();
    form().resize(401, 333);
    settle();
    EXPECT_FALSE(f.Panel2->isHidden());
    EXPECT_EQ(f.Panel2->geometry(), QRect(2, 2, 397, 20));
    EXPECT_EQ(f.Label1->geometry(), QRect(0, 1, 395, 20));
    EXPECT_EQ(frame().Image2->geometry(), QRect(395 - 14, 3, 14, 14));
    EXPECT_EQ(frame().Image1->geometry(), QRect(395 - 29, 3, 14, 14));
    EXPECT_EQ(form().contentsRect(), QRect(4, 22, 401 - 8, 333 - 26));
    EXPECT_EQ(f.Label1->text(), form().windowTitle());
    // The grey of the margin and the title's gradient show in the picture.
    const QImage shot = form().grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(0, 100)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(shot.pixel(1, 332)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(shot.pixel(2, 3)), ui::colorFromValue(f.Label1->Color()));
    keepPicture(shot, "ownframe");
}

TEST_F(FrameUi, CloseGlyphWaitsForTheExternalEditMinimiseGlyphTakesTheMemoViewAlong) {
    start([](TSetting& s) { s.winol = true; });
    st().editflg = EditFlag::running;
    frame().Image2Click();
    EXPECT_TRUE(form().isVisible());
    st().editflg = EditFlag::none;
    // Minimising takes the memo view along, restoring brings it back.
    ui::TForm2& view = *forms().Form2;
    view.show();
    frame().Image1Click();
    EXPECT_TRUE(waitFor([&] { return form().isMinimized(); }));
    EXPECT_TRUE(waitFor([&] { return !view.isVisible(); }));
    form().showNormal();
    EXPECT_TRUE(waitFor([&] { return view.isVisible(); }));
    frame().Image2Click();
    EXPECT_FALSE(form().isVisible());
}

// The status bar's corner sizes the window in both frame modes; its panel
// leaves the corner free.
TEST_F(FrameUi, StatusBarGripInBothFrameModes) {
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "own frame" : "system frame");
        start([own](TSetting& s) { s.winol = own; });
        recordResizes();
        QStatusBar* bar = form().frame().Status;
        EXPECT_EQ(bar->findChild<QLabel*>("StatusPanel0")->width(), bar->width() - 30);
        EXPECT_EQ(frame().SizeGrip->geometry(), QRect(bar->width() - 15, bar->height() - 15, 15, 15));
        mouse(bar, QEvent::MouseButtonPress, {bar->width() - 20, bar->height() - 3});
        mouse(bar, QEvent::MouseButtonRelease, {bar->width() - 20, bar->height() - 3});
        EXPECT_TRUE(resizes.empty());
        mouse(frame().SizeGrip, QEvent::MouseButtonPress, {10, 10});
        mouse(frame().SizeGrip, QEvent::MouseButtonRelease, {10, 10});
        ASSERT_EQ(resizes.size(), 1u);
        EXPECT_EQ(resizes[0], Qt::BottomEdge | Qt::RightEdge);
        ASSERT_TRUE(run->close());
        run.reset();
        QDir(folder.settings()).removeRecursively();
        resizes.clear();
    }
}

// Dragging the title bar moves the window (here by following the pointer,
// as where the window system has no move loop) and carries the memo view
// along at the offset it had at the press; any other move uses `viewpos`.
// Every move is kept in the settings.
TEST_F(FrameUi, MovesCarryTheMemoViewAndAreStored) {
    start([](TSetting& s) {
        s.winol = true;
        s.memopos = true;
    });
    frame().startSystemMove = [] { return false; };
    ui::TForm2& view = *forms().Form2;
    view.show();
    const QPoint pressOffset(300, 40);
    view.move(form().frameGeometry().topLeft() + pressOffset);
    st().Setting.viewpos = {260, 10};
    settle();

    const QPoint before = form().frameGeometry().topLeft();
    QWidget* title = form().frame().Label1;
    // The pointer's screen positions, whatever the title does under it.
    const QPoint press = title->mapToGlobal(QPoint(40, 8));
    auto pointer = [title](QEvent::Type t, QPoint global) {
        const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, QPointF(title->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(title, &e);
    };
    pointer(QEvent::MouseButtonPress, press);
    pointer(QEvent::MouseMove, press + QPoint(25, 10));
    pointer(QEvent::MouseMove, press + QPoint(50, 30));
    pointer(QEvent::MouseButtonRelease, press + QPoint(50, 30));
    settle();
    const QPoint after = form().frameGeometry().topLeft();
    EXPECT_EQ(after, before + QPoint(50, 30));
    EXPECT_EQ(view.frameGeometry().topLeft(), after + pressOffset);
    EXPECT_EQ(st().Setting.windowLL, after.x());
    EXPECT_EQ(st().Setting.windowTT, after.y());

    // Moved by other means: the stored offset.
    form().move(after + QPoint(-30, 15));
    settle();
    const QPoint moved = form().frameGeometry().topLeft();
    EXPECT_EQ(view.frameGeometry().topLeft(), moved + QPoint(260, 10));
    EXPECT_EQ(st().Setting.windowLL, moved.x());
    EXPECT_EQ(st().Setting.windowTT, moved.y());
    EXPECT_EQ(st().Setting.windowWW, form().width());
    EXPECT_EQ(st().Setting.windowHH, form().height());
    // Where it followed to is where the next start puts it.
    EXPECT_EQ(st().Setting.memol, view.x());
    EXPECT_EQ(st().Setting.memot, view.y());

    // Without `memopos` the memo view stays where it is.
    st().Setting.memopos = false;
    const QPoint viewBefore = view.frameGeometry().topLeft();
    form().move(moved + QPoint(40, 0));
    settle();
    EXPECT_EQ(view.frameGeometry().topLeft(), viewBefore);
    EXPECT_EQ(st().Setting.windowLL, form().frameGeometry().x());

    // The next start keeps the offset the memo view had at exit.
    const QPoint offset = view.frameGeometry().topLeft() - form().frameGeometry().topLeft();
    restart();
    EXPECT_EQ(forms().Form2->frameGeometry().topLeft() - form().frameGeometry().topLeft(), offset);
}

// The window's place is stored as it is restored: a dozen starts leave the
// window where the first one put it.
TEST_F(FrameUi, RestartsDoNotMoveTheWindow) {
    start([](TSetting& s) {
        s.windowLL = 120;
        s.windowTT = 90;
        s.windowWW = 320;
        s.windowHH = 410;
    });
    const QPoint first = form().frameGeometry().topLeft();
    const QSize client = form().size();
    EXPECT_EQ(first, QPoint(120, 90));
    EXPECT_EQ(client, QSize(320, 410));
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        restart();
        EXPECT_EQ(form().frameGeometry().topLeft(), first);
        EXPECT_EQ(form().size(), client);
    }
    EXPECT_EQ(st().Setting.windowLL, 120);
    EXPECT_EQ(st().Setting.windowTT, 90);
}

// A place no screen shows, or a size no screen holds, is brought onto the
// screen, for the main window and the memo view alike, and the user is told.
TEST_F(FrameUi, RestoredPlacesAreFittedToTheScreen) {
    start([](TSetting& s) {
        s.windowLL = 9000;
        s.windowTT = -4000;
        s.windowWW = INT_MAX;
        s.windowHH = 500;
        s.memol = -30000;
        s.memot = 200;
        s.memow = 300;
        s.memoh = INT_MAX;
    });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form().frameGeometry())) << form().frameGeometry().x();
    EXPECT_LE(form().width(), screen.width());
    ui::TForm2& view = *forms().Form2;
    EXPECT_TRUE(screen.contains(view.frameGeometry()));
    EXPECT_EQ(view.width(), 300);
    EXPECT_EQ(st().Setting.memoh, view.height());
    // Said, and still there after the status bar's hints had their turns.
    waitFor([] { return false; }, 500);
    const QString status = form().statusText();
    EXPECT_TRUE(status.contains(QString::fromUtf8("ウィンドウが画面に収まるよう"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QString::fromUtf8("メモビューが画面に収まるよう"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("(9000, -4000)"))) << status.toStdString();
}

// A new user's memo view stands beside the main window, not over its menus;
// also when the default folder has no settings file at all.
TEST_F(FrameUi, FirstStartPutsTheMemoViewBesideTheWindow) {
    for (bool seeded : {true, false}) {
        SCOPED_TRACE(seeded ? "seeded settings" : "no settings file");
        ProgramFolder fresh;
        if (!seeded) QFile::remove(fresh.path() + "opt/default/outline.dat");
        ProgramRun r(fresh);
        r.show();
        settle();
        ui::TForm2& view = *forms().Form2;
        view.show();
        settle();
        EXPECT_FALSE(view.frameGeometry().intersects(r.form().frameGeometry()));
        EXPECT_GE(view.x(), r.form().frameGeometry().right());
        EXPECT_EQ(view.y(), r.form().frameGeometry().y());
        // The settings dialog's first values.
        EXPECT_TRUE(r.state->Setting.memopos);
        EXPECT_EQ(r.state->Setting.alpha, 220);
        EXPECT_EQ(r.state->Setting.viewpos.x, view.x() - r.form().frameGeometry().x());
    }
}

// Dragging a pad's header up by 40 px makes it 40 px taller, up to two
// thirds of the pads' area as it was at the last press on the window's edge
// or status bar; the height is kept for the next start.
TEST_F(FrameUi, PadHeaderDragWithinTwoThirds) {
    start([](TSetting& s) { s.padhei = 0; });
    form().action(ItemId::vsearch)->trigger();
    settle();
    const ui::FrameParts& f = form().frame();
    ASSERT_TRUE(f.Panel5->isVisible());
    EXPECT_EQ(f.Panel5->height(), 60);  // no height kept: the least
    QWidget* header = f.LabelG2;
    auto drag = [&](int dy) {
        mouse(header, QEvent::MouseButtonPress, {50, 8});
        mouse(header, QEvent::MouseMove, {50, 8 + dy / 2});
        mouse(header, QEvent::MouseMove, {50, 8 + dy});
        mouse(header, QEvent::MouseButtonRelease, {50, 8 + dy});
        settle();
    };
    drag(-40);
    EXPECT_EQ(f.Panel5->height(), 100);
    EXPECT_EQ(st().Setting.padhei, 100);
    drag(25);
    EXPECT_EQ(f.Panel5->height(), 75);
    drag(1000);
    EXPECT_EQ(f.Panel5->height(), 60);
    // Moving with no button pressed on the header does nothing.
    mouse(header, QEvent::MouseMove, {50, -100}, Qt::NoButton);
    EXPECT_EQ(f.Panel5->height(), 60);

    const int cap = f.Panels->height() / 3 * 2;
    drag(-2000);
    EXPECT_EQ(f.Panel5->height(), cap);
    EXPECT_EQ(st().Setting.padhei, cap);
    // A taller window alone does not raise the cap; a press on the status
    // bar does.
    form().resize(form().width(), form().height() + 150);
    settle();
    drag(-2000);
    EXPECT_EQ(f.Panel5->height(), cap);
    mouse(f.Status, QEvent::MouseButtonPress, {10, 5});
    mouse(f.Status, QEvent::MouseButtonRelease, {10, 5});
    drag(-2000);
    EXPECT_EQ(f.Panel5->height(), f.Panels->height() / 3 * 2);
    EXPECT_GT(f.Panel5->height(), cap);

    // The Memo Pad's header works alike, with its own least height.
    const int kept = st().Setting.padhei;
    form().action(ItemId::vmemo)->trigger();
    settle();
    header = f.LabelG1;
    drag(3000);
    EXPECT_EQ(f.Panel4->height(), 20);

    st().Setting.padhei = kept;
    restart();
    EXPECT_EQ(form().frame().Panel4->height(), std::min(kept, form().findChild<ui::WindowFrame*>()->padMaximum()));
}

// Showing one pad hides the other, from the menu and the toolbar alike, and
// the settings say which shows, for the next start too.
TEST_F(FrameUi, PadTogglesExcludeEachOtherAndAreStored) {
    start();
    // The window of the run now: the test restarts the program.
    auto shown = [&] { return std::make_pair(form().frame().Panel5->isVisible(), form().frame().Panel4->isVisible()); };
    auto checked = [&] {
        return std::make_pair(form().action(ItemId::vsearch)->isChecked(), form().action(ItemId::vmemo)->isChecked());
    };
    auto stored = [&] { return std::make_pair(st().Setting.vsearch, st().Setting.vmemo); };
    const auto none = std::make_pair(false, false), search = std::make_pair(true, false),
               memo = std::make_pair(false, true);
    EXPECT_EQ(shown(), none);
    struct Step {
        ItemId item;
        std::pair<bool, bool> after;
    } const steps[] = {
        {ItemId::vmemo, memo},  {ItemId::tvsearch, search}, {ItemId::vmemo, memo},
        {ItemId::tvmemo, none}, {ItemId::vsearch, search},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(commandItem(s.item).name);
        form().action(s.item)->trigger();
        EXPECT_EQ(shown(), s.after);
        EXPECT_EQ(checked(), s.after);
        EXPECT_EQ(stored(), s.after);
    }
    restart();
    EXPECT_EQ(shown(), search);
    EXPECT_EQ(checked(), search);
}

// Where the user put the toolbars, and which show, comes back at the next
// start: two rows in the bottom dock in their order from the edge, one
// hidden toolbar in the left dock.
TEST_F(FrameUi, ToolbarLayoutIsKeptAcrossARestart) {
    start();
    QToolBar* file = form().toolbar(ContainerId::FileToolbar);
    QToolBar* view = form().toolbar(ContainerId::ViewToolbar);
    QToolBar* memo = form().toolbar(ContainerId::MemoToolbar);
    form().addToolBar(Qt::BottomToolBarArea, memo);
    form().addToolBarBreak(Qt::BottomToolBarArea);
    form().addToolBar(Qt::BottomToolBarArea, file);
    form().addToolBar(Qt::LeftToolBarArea, view);
    settle();
    const bool memoNearerTheEdge = memo->y() > file->y();
    form().action(ItemId::vview)->trigger();  // hides the view toolbar
    EXPECT_TRUE(view->isHidden());
    restart();
    const auto& d = st().Setting.tooldock;
    ASSERT_EQ(d.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 4),
              (std::vector<std::string>{"menu1", "0", "0", "TBDock1"}));

    file = form().toolbar(ContainerId::FileToolbar);
    view = form().toolbar(ContainerId::ViewToolbar);
    memo = form().toolbar(ContainerId::MemoToolbar);
    EXPECT_EQ(form().toolBarArea(file), Qt::BottomToolBarArea);
    EXPECT_EQ(form().toolBarArea(memo), Qt::BottomToolBarArea);
    EXPECT_EQ(form().toolBarArea(view), Qt::LeftToolBarArea);
    EXPECT_NE(memo->y(), file->y());
    EXPECT_EQ(memo->y() > file->y(), memoNearerTheEdge);
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(file->isHidden());
    // Movable but not floatable, and the lock holds them.
    EXPECT_FALSE(file->isFloatable());
    EXPECT_TRUE(file->isMovable());
    form().action(ItemId::toolbarset)->trigger();
    EXPECT_TRUE(st().Setting.toolbarv);
    for (QToolBar* tb : {file, view, memo}) EXPECT_FALSE(tb->isMovable());
    restart();
    EXPECT_TRUE(form().action(ItemId::toolbarset)->isChecked());
    EXPECT_FALSE(form().toolbar(ContainerId::MemoToolbar)->isMovable());
}

// "icon.ini" gets the toolbars as they show at exit.
TEST_F(FrameUi, IconIniTakesTheToolbarsAsTheyShowAtExit) {
    start();
    form().action(ItemId::vtfile)->trigger();
    form().action(ItemId::vtmemo)->trigger();
    form().action(ItemId::vtmemo)->trigger();
    ASSERT_TRUE(run->close());
    const FileReadResult r = readWholeFile((folder.settings() + "icon.ini").toStdString());
    ASSERT_TRUE(r.ok);
    const IniFile ini = IniFile::parse(r.bytes);
    EXPECT_EQ(ini.get("toolbar", "vtfilet"), "0");
    EXPECT_EQ(ini.get("toolbar", "vtmemot"), "1");
}

// The wheel over a note's tree scrolls its scroll box 16 px a message,
// whatever the message's rotation; over the tab strip it switches notes.
TEST_F(FrameUi, WheelOverATreeScrollsSixteenPixelsAMessage) {
    start();
    Document& doc = st().document;
    for (int i = 0; i < 80; ++i) newMemo(doc.active().tree.Add(nullptr, "memo " + std::to_string(i)));
    form().trees().scrolls(-1);
    settle();
    ui::TTreeViewNone* tree = form().activeTree();
    QScrollBar* bar = form().activePage()->ScrollBox->verticalScrollBar();
    QWidget* viewport = form().activePage()->ScrollBox->viewport();
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(100);
    form().treeHandlers().dragnode = doc.active().tree.root(0);
    struct Case {
        int delta;
        int change;
    } const cases[] = {{-120, 16}, {-720, 16}, {-1, 16}, {120, -16}, {960, -16}, {7, -16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        const int before = bar->value();
        // A point of the tree in view.
        ASSERT_EQ(form().childAt(tree->mapTo(&form(), tree->mapFrom(viewport, QPoint(20, 20)))), tree);
        wheel(tree, tree->mapFrom(viewport, QPoint(20, 20)), c.delta);
        EXPECT_EQ(bar->value(), before + c.change);
    }
    EXPECT_EQ(form().treeHandlers().dragnode, nullptr);

    // The Memo Pad's tree too.
    form().action(ItemId::vmemo)->trigger();
    settle();
    auto* padBox = form().findChild<QScrollArea*>("memoScroll");
    ASSERT_TRUE(padBox);
    for (int i = 0; i < 30; ++i) newMemo(doc.memoPad.AddChild(doc.memoPad.root(0), "deleted " + std::to_string(i)));
    doc.memoPad.root(0)->setExpanded(true);
    form().trees().scrolls2();
    settle();
    QScrollBar* padBar = padBox->verticalScrollBar();
    ASSERT_GT(padBar->maximum(), 32);
    wheel(form().memoPadTree(), {10, 5}, -240);
    EXPECT_EQ(padBar->value(), 16);

    // The strip takes the wheel as note switching.
    st().Setting.tabwheel = true;
    doc.addNote(sj("two"), st().tabcount);
    settle();
    ASSERT_EQ(doc.activeIndex(), 0);
    wheel(&form().tabStrip(), {20, 5}, -120);
    EXPECT_EQ(doc.activeIndex(), 1);
}

// Over the hit list the wheel reaches the Search Pad, which moves its
// scroll box a row a message; the trees' step does not apply there.
TEST_F(FrameUi, WheelOverTheHitListGoesToTheSearchPad) {
    start();
    form().action(ItemId::vsearch)->trigger();
    auto* pad = form().findChild<ui::SearchPad*>();
    ASSERT_TRUE(pad);
    TreeNode* many = newMemo(st().document.active().tree.Add(nullptr, "many"));
    for (int i = 0; i < 200; ++i) many->data()->FText.push_back("q");
    pad->Edit1->setText(QStringLiteral("q"));
    pad->searchb->click();
    ASSERT_TRUE(waitFor([pad] { return !pad->searching(); }));
    settle();
    QScrollBar* bar = pad->sc->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 3 * ui::SearchPad::kRowHeight);
    QWidget* list = pad->ListBox1->viewport();
    wheel(list, {10, 10}, -120);
    wheel(list, {10, 10}, -720);
    EXPECT_EQ(bar->value(), 2 * ui::SearchPad::kRowHeight);
    wheel(list, {10, 10}, 1);
    EXPECT_EQ(bar->value(), ui::SearchPad::kRowHeight);
}

// Auto-hide docking: the window goes to the screen's top-left corner and
// takes the work area's height; unchecking changes nothing.
TEST_F(FrameUi, AutoHideDocksTheWindowAtTheScreenEdge) {
    start();
    const QRect work = form().screen()->availableGeometry();
    form().action(ItemId::hmode)->trigger();
    settle();
    EXPECT_TRUE(form().action(ItemId::hmode)->isChecked());
    EXPECT_EQ(form().frameGeometry().topLeft(), work.topLeft());
    EXPECT_EQ(form().frameGeometry().height(), work.height());
    const QRect docked = form().frameGeometry();
    form().action(ItemId::hmode)->trigger();
    settle();
    EXPECT_EQ(form().frameGeometry(), docked);
}

}  // namespace
}  // namespace bq::test
