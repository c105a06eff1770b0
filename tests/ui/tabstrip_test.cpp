// The note tab strip, rendered to images and driven with mouse and wheel
// messages over a program run.
#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QWheelEvent>

#include "model/cp932.h"
#include "outline/ui/treehandlers.h"
#include "tests/ui/uifixture.h"
#include "window/ui/qtext.h"
#include "window/ui/tabstrip.h"

namespace bq::test {
namespace {

using ui::TNoteTabStrip;

const QColor kBack(0xE4, 0xE2, 0xDE);
const QColor kGlyph(105, 105, 105);
const QColor kOtherFill(0xDD, 0xE3, 0xEA);  // 15393757

class TabStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        TSetting& s = run->state->Setting;
        s.tabsize = 60;
        s.tabat = 0xFFFFFF;
        s.tabaf = 0x0000FF;  // red text on the current tab
        s.tabbt = 15393757;
        s.tabbf = 0xFF0000;  // blue text on the others
        s.tabwheel = true;
    }
    Document& doc() { return run->state->document; }
    // Notes "N0" ... up to `count` in all.
    void notes(int count) {
        doc().setTitle(0, "N0");
        for (int i = doc().noteCount(); i < count; ++i) doc().addNote("N" + std::to_string(i), run->state->tabcount);
    }
    // A strip of its own, sized by the test, over the run's document.
    std::unique_ptr<TNoteTabStrip> strip(TAlign al, int length) {
        auto s = std::make_unique<TNoteTabStrip>(*run->state);
        s->setPosition(al);
        if (tabstrip::vertical(tabstrip::sideOf(al)))
            s->resize(tabstrip::kThickness, length);
        else
            s->resize(length, tabstrip::kThickness);
        // A hidden widget hears of its new size only when shown.
        QResizeEvent resized(s->size(), QSize());
        QApplication::sendEvent(s.get(), &resized);
        return s;
    }
    static void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void move(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
        mouse(w, QEvent::MouseMove, pos, Qt::NoButton, held);
    }
    static void press(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
        move(w, pos);
        mouse(w, QEvent::MouseButtonPress, pos, b, b);
    }
    static void release(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
        mouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
    }
    static void wheel(QWidget* w, int delta) {
        QWheelEvent e(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // Text ink of a colour, antialiased edges included.
    static bool reddish(const QColor& c) { return c.red() - std::max(c.green(), c.blue()) > 80; }
    static bool bluish(const QColor& c) { return c.blue() - std::max(c.red(), c.green()) > 60; }
    static int ink(const QImage& img, const QRect& r, bool (*is)(const QColor&)) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (is(img.pixelColor(x, y))) ++n;
        return n;
    }
    // Pixels of one colour inside a rectangle.
    static int count(const QImage& img, const QRect& r, const QColor& c) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixelColor(x, y) == c) ++n;
        return n;
    }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
};

TEST_F(TabStripTest, TopStripControlsCoverTheTabsBeneathThem) {
    notes(6);
    doc().setActive(1);
    auto s = strip(TAlign::alTop, 300);
    EXPECT_EQ(s->rects.rLr, (tabstrip::TRect{265, 5, 276, 18}));
    EXPECT_EQ(s->rects.iconback, (tabstrip::TRect{265, 0, 300, 23}));
    const QImage img = s->grab().toImage();
    keepPicture(img, "strip_top");
    ASSERT_EQ(img.size(), QSize(300, 23));

    // Slot 4 runs from x 243 under the controls; only its part before them shows.
    EXPECT_EQ(img.pixelColor(264, 21), kOtherFill);
    EXPECT_EQ(img.pixelColor(243, 20), Qt::black);
    const QRect controls(265, 0, 35, 23);
    EXPECT_EQ(count(img, controls, kBack) + count(img, controls, kGlyph), 35 * 23);
    for (const auto& r : {s->rects.rLr, s->rects.rRr, s->rects.rCr})
        EXPECT_GT(count(img, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), kGlyph), 10);
    // The back glyph points left: its tip column is short, its base tall.
    EXPECT_EQ(count(img, QRect(268, 0, 1, 23), kGlyph), 2);
    EXPECT_EQ(count(img, QRect(271, 0, 1, 23), kGlyph), 8);
    EXPECT_EQ(count(img, QRect(281, 0, 1, 23), kGlyph), 8);  // forward: mirrored
    EXPECT_EQ(count(img, QRect(284, 0, 1, 23), kGlyph), 2);

    // The current tab (slot 1) rises to row 3, the others to row 6.
    EXPECT_EQ(img.pixelColor(90, 3), Qt::black);
    EXPECT_EQ(img.pixelColor(90, 2), kBack);
    EXPECT_EQ(img.pixelColor(90, 5), Qt::white);
    EXPECT_EQ(img.pixelColor(150, 6), Qt::black);
    EXPECT_EQ(img.pixelColor(150, 5), kBack);
    EXPECT_EQ(img.pixelColor(62, 20), Qt::black);  // 1 px wider on each side
    EXPECT_EQ(img.pixelColor(121, 20), Qt::black);
    EXPECT_EQ(img.pixelColor(123, 20), Qt::black);  // next tab's own edge
    EXPECT_EQ(img.pixelColor(122, 20), kBack);
    // Titles in their tab's text colour.
    EXPECT_GT(ink(img, QRect(67, 8, 49, 14), reddish), 5);
    EXPECT_EQ(ink(img, QRect(67, 8, 49, 14), bluish), 0);
    EXPECT_GT(ink(img, QRect(127, 8, 47, 14), bluish), 5);

    // Hover frame in grey along the forward control.
    move(s.get(), {280, 10});
    EXPECT_EQ(s->TabState, TTabState::tRight);
    const QImage hover = s->grab().toImage();
    EXPECT_EQ(hover.pixelColor(276, 5), QColor(128, 128, 128));
    EXPECT_EQ(hover.pixelColor(286, 17), QColor(128, 128, 128));
    EXPECT_EQ(hover.pixelColor(265, 5), kBack);
    s->mouseLeft();
    EXPECT_EQ(s->TabState, TTabState::tNone);
}

TEST_F(TabStripTest, SideStripsTurnTheTitlesAndShowUpDownGlyphs) {
    notes(3);
    // Heavy ink at the start of the title, light at its end.
    doc().setTitle(0, sj("■■") + "......");
    for (TAlign al : {TAlign::alLeft, TAlign::alRight, TAlign::alBottom}) {
        auto s = strip(al, 200);
        const QImage img = s->grab().toImage();
        keepPicture(img, al == TAlign::alLeft ? "strip_left" : al == TAlign::alRight ? "strip_right" : "strip_bottom");
        if (al == TAlign::alBottom) {
            EXPECT_EQ(img.size(), QSize(200, 23));
            EXPECT_EQ(img.pixelColor(30, 19), Qt::black);  // current tab's edge, mirrored
            EXPECT_GT(ink(img, QRect(7, 0, 30, 23), reddish), 3 * ink(img, QRect(37, 0, 23, 23), reddish));
            continue;
        }
        ASSERT_EQ(img.size(), QSize(23, 200));
        // Slot 0 spans y 2..61; the title's start is where the ink is.
        const int low = ink(img, QRect(0, 32, 23, 28), reddish), high = ink(img, QRect(0, 2, 23, 28), reddish);
        if (al == TAlign::alLeft) {
            EXPECT_GT(low, 3 * high) << "reads bottom to top";
            EXPECT_EQ(img.pixelColor(3, 30), Qt::black);  // current tab rises to column 3
        } else {
            EXPECT_GT(high, 3 * low) << "reads top to bottom";
            EXPECT_EQ(img.pixelColor(19, 30), Qt::black);
        }
        // Up and down glyphs at their places; the up one is narrow at the top.
        const auto& r = s->rects;
        const QImage& up = TNoteTabStrip::glyph(3);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (qAlpha(up.pixel(x, y))) {
                    ASSERT_EQ(img.pixelColor(r.rLr.left - 1 + x, r.rLr.top - 2 + y), kGlyph) << x << "," << y;
                }
        EXPECT_LT(count(up, QRect(0, 5, 16, 1), kGlyph), count(up, QRect(0, 8, 16, 1), kGlyph));
        const QImage& down = TNoteTabStrip::glyph(4);
        EXPECT_GT(count(down, QRect(0, 7, 16, 1), kGlyph), count(down, QRect(0, 10, 16, 1), kGlyph));
        EXPECT_GT(count(img, QRect(r.rRr.left, r.rRr.top, 13, 11), kGlyph), 10);
    }
}

TEST_F(TabStripTest, LongJapaneseTitleIsCutBetweenCharacters) {
    const std::string title = sj("日本語でとても長いノートの題名です");
    notes(2);
    doc().setTitle(1, title);
    doc().setActive(1);
    auto s = strip(TAlign::alTop, 300);
    const QImage img = s->grab().toImage();
    keepPicture(img, "strip_japanese");
    // The current tab's title stays within its limit (origin 67, limit 49).
    EXPECT_GT(ink(img, QRect(67, 8, 49, 14), reddish), 20);
    EXPECT_EQ(ink(img, QRect(116, 0, 5, 23), reddish), 0);

    // What was drawn is exactly some whole characters followed by "..".
    auto draw = [&](const std::function<void(QPainter&)>& f) {
        QImage out(120, 20, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.setFont(s->font());
        p.setPen(Qt::black);
        f(p);
        return out;
    };
    const QImage flipped = draw([&](QPainter& p) { s->TextFlip(p, 0, 0, 49, title); });
    int matchedChars = 0;
    std::size_t end = 0;
    for (int k = 1; end < title.size(); ++k) {
        end += tabstrip::charBytes(title, end);
        const QString candidate = ui::fromSj(title.substr(0, end)) + "..";
        const QImage want = draw([&](QPainter& p) { p.drawText(0, p.fontMetrics().ascent(), candidate); });
        if (want == flipped) matchedChars = k;
    }
    EXPECT_GE(matchedChars, 2);
    EXPECT_LT(matchedChars, static_cast<int>(cp932::charCount(title)));
}

TEST_F(TabStripTest, ScrollControlsKeepToTheirLimits) {
    notes(10);
    auto s = strip(TAlign::alTop, 300);
    const QPoint back(270, 10), forward(280, 10);
    press(s.get(), back);
    release(s.get(), back);
    EXPECT_EQ(s->tabshift, 0);
    for (int i = 0; i < 9; ++i) {
        press(s.get(), forward);
        release(s.get(), forward);
    }
    EXPECT_EQ(s->tabshift, 6) << "room for 4 whole tabs";
    press(s.get(), back);
    EXPECT_EQ(s->tabshift, 5);

    // Along a side the height decides: (200 - 37) / 60 = 2 tabs.
    auto side = strip(TAlign::alLeft, 200);
    const QPoint down(10, side->rects.rRr.top + 3);
    for (int i = 0; i < 12; ++i) press(side.get(), down);
    EXPECT_EQ(side->tabshift, 8);
    const QImage img = side->grab().toImage();
    keepPicture(img, "strip_left_scrolled");
    EXPECT_EQ(img.pixelColor(3, 30), kBack);  // N8 is not current: its tab starts lower
    EXPECT_EQ(img.pixelColor(6, 30), Qt::black);

    // A switch to a note out of view brings its tab just before the controls.
    doc().setActive(9);
    EXPECT_EQ(s->tabshift, 6);
    doc().setActive(2);
    EXPECT_EQ(s->tabshift, 2);
}

TEST_F(TabStripTest, OnlyAPressOnTheCurrentTabArmsADrag) {
    notes(4);
    auto s = strip(TAlign::alTop, 300);
    // An inactive tab: switches, and moving with the button held drags nothing.
    press(s.get(), {150, 12});
    EXPECT_EQ(doc().activeIndex(), 2);
    EXPECT_EQ(run->form().notePages().currentIndex(), 2);
    EXPECT_EQ(s->dragnow, -1);
    move(s.get(), {170, 12}, Qt::LeftButton);
    EXPECT_FALSE(s->dragging());
    release(s.get(), {170, 12});

    // The current tab: 5 px is not yet a drag, 6 px is.
    press(s.get(), {150, 12});
    EXPECT_EQ(s->dragnow, 2);
    EXPECT_EQ(s->dragp, 150);
    move(s.get(), {155, 12}, Qt::LeftButton);
    EXPECT_FALSE(s->dragging());
    move(s.get(), {144, 12}, Qt::LeftButton);
    ASSERT_TRUE(s->dragging());
    ASSERT_TRUE(s->dragObject());
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(s->dragObject()->GetDragImages().size(), QSize(64, 23));
    // Escape gives up: nothing moves and the pointer comes back.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(run->form().activeTree(), &esc);
    EXPECT_FALSE(s->dragging());
    EXPECT_EQ(doc().activeIndex(), 2);
    EXPECT_FALSE(run->state->document.edittree);
    QApplication::processEvents();
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(TabStripTest, DroppingMovesTheCurrentNote) {
    notes(4);
    auto s = strip(TAlign::alTop, 300);
    auto drag = [&](QPoint from, std::vector<QPoint> path) {
        press(s.get(), from);
        for (QPoint p : path) move(s.get(), p, Qt::LeftButton);
        release(s.get(), path.back());
    };

    // Back onto its own slot: nothing changes, nothing to save.
    drag({30, 12}, {{40, 12}, {45, 12}, {50, 12}});
    EXPECT_EQ(doc().note(0).title, "N0");
    EXPECT_FALSE(run->state->document.edittree);
    EXPECT_FALSE(s->dragging());

    // Beyond the last tab: the last position, still current.
    press(s.get(), {30, 12});
    for (int x : {40, 60, 200, 290}) move(s.get(), {x, 12}, Qt::LeftButton);
    EXPECT_TRUE(s->markerShown());
    EXPECT_EQ(s->dragnow, 3);  // the marker stops at the last tab
    const QImage marked = s->grab().toImage();
    keepPicture(marked, "strip_dragging");
    EXPECT_EQ(marked.pixelColor(213, 0), Qt::black);  // marker at m = 180 + 30
    EXPECT_EQ(marked.pixelColor(213, 2), Qt::black);
    release(s.get(), {290, 12});
    EXPECT_EQ(doc().note(3).title, "N0");
    EXPECT_EQ(doc().note(0).title, "N1");
    EXPECT_EQ(doc().activeIndex(), 3);
    EXPECT_EQ(run->form().notePages().currentIndex(), 3);
    EXPECT_TRUE(run->state->document.edittree);

    // Dropped off the strip: no move.
    run->state->document.edittree = false;
    drag({210, 12}, {{200, 12}, {100, 12}, {100, 60}});
    EXPECT_EQ(doc().activeIndex(), 3);
    EXPECT_FALSE(run->state->document.edittree);

    // On a left strip the drop follows y.
    auto side = strip(TAlign::alLeft, 300);
    press(side.get(), {12, 200});
    for (int y : {190, 150, 100, 95}) move(side.get(), {12, y}, Qt::LeftButton);
    release(side.get(), {12, 95});
    EXPECT_EQ(doc().note(1).title, "N0");
    EXPECT_EQ(doc().activeIndex(), 1);
}

TEST_F(TabStripTest, WheelSwitchesOneNotePerMessage) {
    notes(3);
    auto s = strip(TAlign::alTop, 300);
    run->state->Setting.tabwheel = false;
    wheel(s.get(), -120);
    EXPECT_EQ(doc().activeIndex(), 0);
    run->state->Setting.tabwheel = true;
    wheel(s.get(), -480);
    EXPECT_EQ(doc().activeIndex(), 1);
    wheel(s.get(), -120);
    wheel(s.get(), -120);
    EXPECT_EQ(doc().activeIndex(), 2) << "none past the last";
    wheel(s.get(), 120);
    EXPECT_EQ(doc().activeIndex(), 1);
    EXPECT_EQ(run->form().notePages().currentIndex(), 1);
}

TEST_F(TabStripTest, RightButtonAsksToRenameTheNoteUnderThePointer) {
    notes(3);
    auto s = strip(TAlign::alTop, 300);
    std::vector<std::pair<int, QPoint>> asked;
    QObject::connect(s.get(), &TNoteTabStrip::renameRequested,
                     [&](int note, QPoint at) { asked.emplace_back(note, at); });
    press(s.get(), {150, 12}, Qt::RightButton);
    EXPECT_EQ(doc().activeIndex(), 0) << "the right button does not switch";
    release(s.get(), {150, 12}, Qt::RightButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 2);
    EXPECT_EQ(asked[0].second, s->mapToGlobal(QPoint(150, 12)));

    // Past the last tab there is nothing to rename.
    release(s.get(), {250, 12}, Qt::RightButton);
    EXPECT_EQ(asked.size(), 1u);
}

// On the window's strip the right button opens the rename popup for the
// note under the pointer; what is typed there and accepted with Enter
// becomes that note's title.
TEST_F(TabStripTest, RightButtonRenamesTheNoteUnderThePointer) {
    notes(3);
    doc().setActive(1);
    run->form().resize(420, 480);
    run->show();
    TNoteTabStrip* strip = &run->form().tabStrip();
    QMenu* popup = run->form().menu(ContainerId::RenamePopup);
    ASSERT_TRUE(popup);
    auto type = [](QWidget* w, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(w, &e);
    };
    auto key = [](QWidget* w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    auto open = [&](int x) -> QLineEdit* {
        release(strip, {x, 12}, Qt::RightButton);
        EXPECT_TRUE(popup->isVisible());
        auto* edit = popup->findChild<QLineEdit*>("pedit");
        EXPECT_TRUE(edit && edit->hasFocus());
        EXPECT_EQ(edit ? edit->width() : 0, 150);
        return edit;
    };
    run->state->document.edittree = false;

    QLineEdit* edit = open(150);  // the third tab, not the current one
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("N2"));
    EXPECT_TRUE(popup->findChild<QLabel*>("plabel"));
    type(edit, QString::fromUtf8("買い物リスト"));  // replaces the selected title
    key(edit, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(doc().note(2).title, sj("買い物リスト"));
    EXPECT_EQ(doc().note(1).title, "N1");
    EXPECT_EQ(doc().activeIndex(), 1) << "renaming does not switch";
    EXPECT_TRUE(run->state->document.edittree) << "a rename is a change to save";

    // Closing the popup without Enter changes nothing; neither does a title
    // CP932 cannot hold, which is reported.
    edit = open(30);
    type(edit, QStringLiteral("dropped"));
    popup->hide();
    EXPECT_EQ(doc().note(0).title, "N0");
    edit = open(30);
    type(edit, QString::fromUtf8("絵😀"));
    key(edit, Qt::Key_Enter);
    EXPECT_EQ(doc().note(0).title, "N0");
    EXPECT_TRUE(run->form().statusText().contains(QString::fromUtf8("😀"))) << run->form().statusText().toStdString();
}

// A small window with a pad: a side strip too short for a whole tab draws
// its tabs shorter, so its controls never cover the current note's tab.
TEST_F(TabStripTest, AShortSideStripKeepsTheFirstTabClearOfItsControls) {
    notes(3);
    run->show();
    if (!run->state->Setting.vsearch) run->form().runHandler(CommandId::vsearchClick);
    TNoteTabStrip* strip = &run->form().tabStrip();
    for (TAlign al : {TAlign::alLeft, TAlign::alRight}) {
        strip->setPosition(al);
        run->form().resize(300, 300);
        QApplication::processEvents();
        const int length = strip->height();
        ASSERT_LT(length, 60 + tabstrip::kControlsRoom) << "the case the test is about";
        int tabEnd = 0;
        for (const tabstrip::TPoint& p :
             tabstrip::tabPolygon(strip->side(), 0, tabstrip::tabLengthFor(60, length), true))
            tabEnd = std::max(tabEnd, p.y);
        EXPECT_LT(tabEnd, strip->rects.iconback.top);
        keepPicture(run->form().grab().toImage(), al == TAlign::alLeft ? "window_short_left" : "window_short_right");
    }
}

TEST_F(TabStripTest, TheWindowsStripStandsOnEachSide) {
    notes(12);
    for (int i = 2; i < 12; i += 3) doc().setTitle(i, sj("長い日本語のノートの題名") + std::to_string(i));
    doc().setActive(4);
    run->form().resize(420, 480);
    run->show();
    TNoteTabStrip* strip = &run->form().tabStrip();
    QWidget* pages = &run->form().notePages();
    struct Case {
        TAlign al;
        const char* shot;
    } cases[] = {{TAlign::alLeft, "window_left"},
                 {TAlign::alRight, "window_right"},
                 {TAlign::alBottom, "window_bottom"},
                 {TAlign::alTop, "window_top"}};
    for (const Case& c : cases) {
        strip->setPosition(c.al);
        QApplication::processEvents();
        const QRect g = strip->geometry(), p = pages->geometry();
        switch (c.al) {
            case TAlign::alLeft:
                EXPECT_EQ(g.width(), 23);
                EXPECT_EQ(g.right() + 1, p.left());
                break;
            case TAlign::alRight:
                EXPECT_EQ(g.width(), 23);
                EXPECT_EQ(p.right() + 1, g.left());
                break;
            case TAlign::alBottom:
                EXPECT_EQ(g.height(), 23);
                EXPECT_EQ(p.bottom() + 1, g.top());
                break;
            default:
                EXPECT_EQ(g.height(), 23);
                EXPECT_EQ(g.bottom() + 1, p.top());
        }
        if (tabstrip::vertical(strip->side()))
            EXPECT_EQ(p.height(), g.height());
        else
            EXPECT_EQ(p.width(), g.width());
        EXPECT_EQ(strip->rects, tabstrip::controlsFor(strip->side(), g.width(), g.height()));
        keepPicture(run->form().grab().toImage(), c.shot);
    }
    // On the window's own strip: a press ends the caption editing and
    // switches with the window's switch handling; a drag's end puts the focus
    // on the current tree.
    TreeNode* memo = newMemo(doc().note(1).tree.Add(nullptr, "memo"));
    doc().note(1).tree.Select(memo);
    press(strip, {90, 12});
    release(strip, {90, 12});
    ASSERT_EQ(doc().activeIndex(), 1);
    EXPECT_TRUE(run->form().windowTitle().endsWith("N1")) << run->form().windowTitle().toStdString();
    run->form().trees().capsetOpen();
    auto* edit2 = run->form().findChild<QLineEdit*>("Edit2");
    ASSERT_TRUE(edit2);
    ASSERT_FALSE(edit2->isHidden());
    edit2->setText("renamed");
    press(strip, {30, 12});
    EXPECT_TRUE(edit2->isHidden());
    EXPECT_EQ(memo->text(), "renamed");
    EXPECT_EQ(doc().activeIndex(), 0);
    release(strip, {30, 12});
    run->form().frame().Panel5->setFocus();
    press(strip, {30, 12});
    for (int x : {40, 60, 100}) move(strip, {x, 12}, Qt::LeftButton);
    release(strip, {100, 12});
    EXPECT_EQ(doc().note(1).title, "N0");
    EXPECT_EQ(run->form().focusWidget(), run->form().activeTree());

    // The right button on a tab opens the rename popup with its title.
    doc().setTitle(2, sj("買い物"));
    QAction* pedit = run->form().action(ItemId::pedit);
    QMenu* popup = run->form().menu(ContainerId::RenamePopup);
    ASSERT_TRUE(pedit && popup);
    release(strip, {150, 12}, Qt::RightButton);
    EXPECT_EQ(pedit->data().toInt(), 2);
    EXPECT_TRUE(popup->isVisible());
    const QLineEdit* edit = popup->findChild<QLineEdit*>();
    EXPECT_EQ(edit ? edit->text() : pedit->text(), QStringLiteral("買い物"));
    popup->hide();

    // The close control deletes the current note, as its command does.
    run->state->Setting.tabdel = true;
    const int before = doc().noteCount();
    press(strip, {strip->rects.rCr.left + 3, strip->rects.rCr.top + 3});
    release(strip, {strip->rects.rCr.left + 3, strip->rects.rCr.top + 3});
    EXPECT_EQ(doc().noteCount(), before - 1);
    run->state->editflg = EditFlag::running;
    press(strip, {strip->rects.rCr.left + 3, strip->rects.rCr.top + 3});
    EXPECT_EQ(doc().noteCount(), before - 1) << "not under edit protection";
    run->state->editflg = EditFlag::none;

    // The position set elsewhere is taken up at the next paint.
    run->state->Setting.al = TAlign::alRight;
    strip->repaint();
    QApplication::processEvents();
    EXPECT_EQ(strip->side(), tabstrip::Side::right);
}

}  // namespace
}  // namespace bq::test
