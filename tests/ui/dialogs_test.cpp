// The dialog frame, the message box, the about box and the small controls
// of the program, driven on the real widgets.
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>
#include <QTimer>
#include <functional>

#include "dialogs/msgboxlayout.h"
#include "dialogs/ui/cforms.h"
#include "dialogs/ui/info.h"
#include "dialogs/ui/msgbox.h"
#include "model/cp932.h"
#include "model/messages.h"
#include "outline/ui/treeviewnone.h"
#include "settings/ui/setform.h"
#include "tests/ui/uifixture.h"
#include "window/labelg.h"
#include "window/ui/controls.h"
#include "window/ui/fonts.h"
#include "window/ui/labelg.h"

namespace bq::test {
namespace {

using ui::TCForms;
using ui::TCForms2;
using ui::TCForms3;

// Sends a press and then a release straight to the widget's centre, so no cursor or window system
// is involved; the global point comes from mapToGlobal so handlers that read it agree with the
// local one, and the release carries NoButton because the left button is no longer held.
void click(QWidget* w) {
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Opens a modal dialog with `open` and runs `act` inside its loop, the way a
// user would answer it. A dialog that stays open fails the test instead of
// hanging it.
int whileOpen(QDialog* d, const std::function<int()>& open, const std::function<void()>& act) {
    // ran proves act really ran inside the dialog's loop; stuck records that the guard, not the
    // test, had to end the dialog.
    bool ran = false, stuck = false;
    // A zero-delay single shot only fires once an event loop runs, and the first one to run is the
    // dialog's own loop started by open, so act sees the dialog already shown; with d as context
    // the call is dropped if d is destroyed first.
    QTimer::singleShot(0, d, [&] {
        ran = true;
        EXPECT_TRUE(d->isVisible());
        act();
    });
    QTimer guard;
    guard.setSingleShot(true);
    // After 5000 ms the guard ends the loop with -99, a result none of the tests expect from a
    // real answer, so a dialog that ignores act fails instead of blocking the run.
    QObject::connect(&guard, &QTimer::timeout, d, [&] {
        stuck = true;
        d->done(-99);
    });
    guard.start(5000);
    // open blocks until the dialog's loop ends, whichever of act or the guard ended it.
    const int r = open();
    guard.stop();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(stuck) << "the dialog did not close";
    return r;
}

// ------------------------------------------------------------- TLabelG

QRgb pixel(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

// With start 0x000000 and end 0xFFFFFF over 100 columns, column 0 is the start colour, column 50
// lands on 0x80 in each channel and the last column, 99, is exactly the end colour.
TEST(LabelG, PaintsTheGradientColumnByColumnOrRowByRow) {
    ui::TLabelG l;
    l.setColor(0x000000);
    l.setGradationColor(0xFFFFFF);
    l.resize(100, 20);
    QImage img = l.render();
    EXPECT_EQ(pixel(img, 0, 0), 0x000000u);
    EXPECT_EQ(pixel(img, 50, 19), 0x808080u);
    EXPECT_EQ(pixel(img, 99, 10), 0xFFFFFFu);

    // Top to bottom: every row one colour, the last row the end colour.
    l.lineX = false;
    // lineX false turns the gradient vertical, so two pixels of one row, (0,50) and (29,50), must
    // match.
    l.resize(30, 100);
    img = l.render();
    EXPECT_EQ(pixel(img, 0, 50), 0x808080u);
    EXPECT_EQ(pixel(img, 29, 50), 0x808080u);
    EXPECT_EQ(pixel(img, 15, 99), 0xFFFFFFu);

    // One column: the start colour, not the end colour.
    l.lineX = true;
    l.setColor(0x3366CC);  // 0xBBGGRR: red CC, green 66, blue 33
    l.resize(1, 20);
    img = l.render();
    EXPECT_EQ(qRed(img.pixel(0, 10)), 0xCC);
    EXPECT_EQ(qGreen(img.pixel(0, 10)), 0x66);
    EXPECT_EQ(qBlue(img.pixel(0, 10)), 0x33);
}

// Renders the same caption twice, top-placed and centred, and checks that the centred picture is
// the top one shifted down by the offset labelTextPos gives.
TEST(LabelG, CentreLayoutMovesTheCaptionByTheComputedOffset) {
    // An even background so that only the text differs between layouts.
    ui::TLabelG l;
    l.setColor(0x808080);
    l.setGradationColor(0x808080);
    QFont f = ui::uiFont(ui::UiFace::Tahoma, 11);
    l.setFont(f);
    l.setText(QStringLiteral("　BranchQuill"));
    l.resize(200, 40);
    const QImage top = l.render();
    l.centreLayout = true;
    const QImage centre = l.render();
    const QFontMetrics fm(f);
    // Only the y of the computed position is used; the width and height passed match the label's
    // 200 by 40 and the font the label was given.
    const int dy =
        labelTextPos(200, 40, fm.horizontalAdvance(l.text()), fm.height(), LabelAlign::Left, LabelLayout::Center).y;
    // A zero offset would make the row comparison below pass on identical pictures, so the test
    // stops here instead.
    ASSERT_GT(dy, 0);
    EXPECT_NE(top, centre);
    // Row y of the top layout must equal row y + dy of the centred one, for every row that still
    // fits inside the 40-pixel height.
    for (int y = 0; y + dy < 40; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(top.pixel(x, y), centre.pixel(x, y + dy)) << x << "," << y;
}

// --------------------------------------------------------- dialog frame

TEST(DialogFrame, LayoutRuleBorderAndGlyphs) {
    TCForms d;
    auto* content = new QWidget;
    d.setContentPanel(content);
    d.setClientSize(300, 200);
    // A 2-pixel border on each side: client 300 by 200 gives an outer size of 304 by 204.
    EXPECT_EQ(d.size(), QSize(304, 204));
    // The title bar is 23 high, so the content starts at y 25 (2 + 23) and keeps 200 - 23 = 177 of
    // the client height.
    EXPECT_EQ(d.Panel2->geometry(), QRect(2, 2, 300, 23));
    EXPECT_EQ(d.Label1->geometry(), QRect(1, 1, 298, 20));
    // The close glyph sits flush right in the 298-wide label; the minimise glyph sits 15 pixels
    // left of it, one glyph width plus one pixel.
    EXPECT_EQ(d.Image2->geometry(), QRect(298 - 14, 3, 14, 14));
    EXPECT_EQ(d.Image1->geometry(), QRect(298 - 29, 3, 14, 14));
    // By default only the bar and its close glyph show; the minimise glyph and the strip are
    // hidden.
    EXPECT_TRUE(d.Image1->isHidden());
    EXPECT_TRUE(d.Panel1->isHidden());
    EXPECT_EQ(content->geometry(), QRect(2, 25, 300, 200 - 23));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("　BranchQuill"));
    EXPECT_EQ(d.Label1->GradationColor(), 12432275u);

    // The strip instead of the bar, as the message box and about box show it.
    d.setTitleBarVisible(false);
    // The strip is 14 high, so the content starts at y 16 and keeps 200 - 14 = 186.
    d.setTitleStripVisible(true);
    EXPECT_EQ(d.Panel1->geometry(), QRect(2, 2, 300, 14));
    EXPECT_EQ(d.Label2->geometry(), QRect(1, 1, 298, 12));
    EXPECT_EQ(d.Image3->geometry(), QRect(288, 2, 10, 10));
    EXPECT_EQ(content->geometry(), QRect(2, 16, 300, 186));

    // Every later resize of the shown dialog keeps the rule.
    d.show();
    // Outer 400 by 150 leaves a client of 396 by 146: the strip label is 396 - 2 = 394 wide, its
    // 10-pixel glyph sits at 394 - 10 = 384 and the content height is 146 - 14 = 132.
    d.resize(400, 150);
    EXPECT_EQ(d.Label2->width(), 394);
    EXPECT_EQ(d.Image3->x(), 384);
    EXPECT_EQ(content->geometry(), QRect(2, 16, 396, 132));

    const QImage shot = d.grab().toImage();
    // Corners, the right border column at 398 and the bottom border row at 148 are all the frame
    // colour; a point inside the content, (200,100), is not.
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(399, 149), QPoint(398, 75), QPoint(200, 148)})
        EXPECT_EQ(pixel(shot, p.x(), p.y()), 0x808080u) << p.x() << "," << p.y();
    EXPECT_NE(pixel(shot, 200, 100), 0x808080u);
}

// Each glyph is a square, 10 pixels for the small close and 14 for the others, with transparent
// corners, the same dark value at the top middle and the same light value at (1,1).
TEST(DialogFrame, GlyphPictures) {
    for (auto kind : {ui::TGlyph::Close, ui::TGlyph::Minimise, ui::TGlyph::SmallClose}) {
        const QImage g = ui::TGlyph::image(kind);
        const int s = kind == ui::TGlyph::SmallClose ? 10 : 14;
        ASSERT_EQ(g.size(), QSize(s, s));
        for (const QPoint c : {QPoint(0, 0), QPoint(s - 1, 0), QPoint(0, s - 1), QPoint(s - 1, s - 1)})
            EXPECT_EQ(qAlpha(g.pixel(c)), 0) << "corner " << c.x() << "," << c.y();
        EXPECT_EQ(g.pixel(s / 2, 0), qRgb(0x4C, 0x56, 0x58));
        EXPECT_EQ(g.pixel(1, 1), qRgb(0xE4, 0xE2, 0xDC));
    }
    // The cross goes through the middle; the bar lies in the lower part.
    EXPECT_EQ(ui::TGlyph::image(ui::TGlyph::Close).pixel(6, 6), qRgb(0x4C, 0x56, 0x58));
    const QImage min = ui::TGlyph::image(ui::TGlyph::Minimise);
    EXPECT_EQ(min.pixel(6, 6), qRgb(0xE4, 0xE2, 0xDC));
    EXPECT_EQ(min.pixel(6, 10), qRgb(0x4C, 0x56, 0x58));
}

// Clicking the close glyph of either the bar or the strip ends a modal dialog with 2.
TEST(DialogFrame, CloseGlyphsEndAModalDialogWithTwo) {
    TCForms d;
    d.setClientSize(200, 100);
    EXPECT_EQ(whileOpen(
                  &d, [&] { return d.exec(); }, [&] { click(d.Image2); }),
              2);
    d.setTitleStripVisible(true);
    EXPECT_EQ(whileOpen(
                  &d, [&] { return d.exec(); }, [&] { click(d.Image3); }),
              2);
}

TEST(DialogFrame, DraggingTheTitleMovesTheWindow) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "the window system moves the window itself here";
    TCForms d;
    d.setClientSize(200, 100);
    d.move(100, 100);
    d.show();
    // Lets the show take effect so d.pos() and mapToGlobal read the placed window.
    QApplication::processEvents();
    for (QWidget* label : {static_cast<QWidget*>(d.Label1), static_cast<QWidget*>(d.Label2)}) {
        // Each pass shows only one title, the bar or the strip, so the drag is sent to the label
        // that is actually visible.
        d.setTitleStripVisible(label == d.Label2);
        d.setTitleBarVisible(label == d.Label1);
        const QPoint start = d.pos();
        const QPointF p(20, 5);
        const QPointF g = label->mapToGlobal(p);
        QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        // The move keeps LeftButton held; the window must follow the global delta, (30,20), not
        // any local coordinate.
        QMouseEvent move(QEvent::MouseMove, p + QPointF(30, 20), g + QPointF(30, 20), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, p + QPointF(30, 20), g + QPointF(30, 20), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
        EXPECT_EQ(d.pos(), start + QPoint(30, 20));
        // A later move without a button does nothing.
        QMouseEvent hover(QEvent::MouseMove, p, g + QPointF(90, 90), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &hover);
        EXPECT_EQ(d.pos(), start + QPoint(30, 20));
    }
}

TEST(DialogFrame, TitleColourFollowsActivation) {
    TCForms d;
    // The title starts in the inactive colour and then follows each activate or deactivate call.
    EXPECT_EQ(d.Label1->Color(), labelg::kDialogTitleInactive);
    d.ApplicationEvents1Activate();
    EXPECT_EQ(d.Label1->Color(), 8086858u);
    d.ApplicationEvents1Deactivate();
    EXPECT_EQ(d.Label1->Color(), 11836803u);
}

// ---------------------------------------------------------- message box

struct Owner {
    // A shown owner at a known place and size, so the centring arithmetic in the message box
    // checks has fixed numbers; processEvents lets the window get its frame first.
    Owner() {
        w.setGeometry(120, 90, 700, 500);
        w.show();
        QApplication::processEvents();
    }
    QWidget w;
};

// Checks the box against the arithmetic, from the label's own size.
void expectLaidOut(TCForms2& box, const QWidget& owner, int typ) {
    // For a label 100 by 16 the box is max(265, 144) = 265 wide and 94 high, the Panel 261 by 76
    // at (2,16), the label at x (261 - 100) / 2 = 80 and the buttons at y 76 - 30 = 46.
    const QSize label = box.TBXLabel1->size();
    const int outerW = box.width(), clientW = box.width() - 4;
    EXPECT_GE(outerW, 265);
    EXPECT_EQ(outerW, std::max(265, label.width() + 44));
    EXPECT_EQ(box.height(), label.height() + 78);
    EXPECT_EQ(box.Panel->geometry(), QRect(2, 16, clientW, label.height() + 60));
    const QRect o = owner.frameGeometry();
    // The box centres its client width and the label height plus 74 on the owner's frame geometry,
    // not on its inner rect.
    EXPECT_EQ(box.pos(), QPoint(o.x() + (o.width() - clientW) / 2, o.y() + (o.height() - (label.height() + 74)) / 2));
    EXPECT_EQ(box.TBXLabel1->pos(), QPoint((clientW - label.width()) / 2, 16));
    const int top = box.Panel->height() - 30;
    for (QPushButton* b : {box.TBXButton1, box.TBXButton2, box.TBXButton3}) EXPECT_EQ(b->size(), QSize(65, 20));
    EXPECT_EQ(box.TBXButton1->y(), top);
    EXPECT_TRUE(box.TBXButton1->isVisible());
    EXPECT_EQ(box.TBXButton2->isVisible(), typ != 2);
    EXPECT_EQ(box.TBXButton3->isVisible(), typ == 3);
    // Buttons are 65 wide and 70 apart; for width 265, type 1 puts them at 62 and 132, type 2 at
    // (261 - 65) / 2 = 98, and type 3 at 30, 100 and 170.
    switch (typ) {
        case 1:
            EXPECT_EQ(box.TBXButton1->x(), (outerW - 130) / 2 - 5);
            EXPECT_EQ(box.TBXButton2->pos(), QPoint(box.TBXButton1->x() + 70, top));
            break;
        case 2:
            EXPECT_EQ(box.TBXButton1->x(), (clientW - 65) / 2);
            break;
        case 3:
            EXPECT_EQ(box.TBXButton1->x(), (outerW - 195) / 2 - 5);
            EXPECT_EQ(box.TBXButton2->pos(), QPoint(box.TBXButton1->x() + 70, top));
            EXPECT_EQ(box.TBXButton3->pos(), QPoint(box.TBXButton1->x() + 140, top));
            break;
    }
}

TEST(MessageBox, GeometryOfOneWordAndThreeLinesInEverySet) {
    Owner owner;
    TCForms2 box(&owner.w);
    const QFontMetrics fm(box.TBXLabel1->font());
    const QString word = QStringLiteral("削除");
    // CR LF separators give three lines, so the label is as wide as the longest line and three
    // line heights tall.
    const QString three = QStringLiteral("メモが変更されています\r\n保存しますか？\r\nもう一行の長めのメッセージです");
    for (int typ : {1, 2, 3}) {
        SCOPED_TRACE(typ);
        int oneLineHeight = 0;
        whileOpen(
            &box, [&] { return box.MsgBox(word, typ, &owner.w); },
            [&] {
                EXPECT_EQ(box.TBXLabel1->size(), QSize(fm.horizontalAdvance(word), fm.height()));
                EXPECT_EQ(box.width(), 265);
                expectLaidOut(box, owner.w, typ);
                // Kept from the one-word box of the same type, so the three-line box can be
                // checked to grow by exactly two line heights.
                oneLineHeight = box.height();
                box.TBXButton1->click();
            });
        whileOpen(
            &box, [&] { return box.MsgBox(three, typ, &owner.w); },
            [&] {
                EXPECT_EQ(
                    box.TBXLabel1->size(),
                    QSize(fm.horizontalAdvance(QStringLiteral("もう一行の長めのメッセージです")), 3 * fm.height()));
                EXPECT_EQ(box.height() - oneLineHeight, 2 * fm.height());
                EXPECT_EQ(box.Panel->height() - box.TBXButton1->y(), 30);
                expectLaidOut(box, owner.w, typ);
                box.TBXButton1->click();
            });
    }
}

TEST(MessageBox, ALongLineWidensTheBoxPastTheMinimum) {
    Owner owner;
    TCForms2 box(&owner.w);
    const QString mes = QString::fromUtf8(msg::kPasteLayeredAtEnd);
    whileOpen(
        &box, [&] { return box.MsgBox(mes, 3, &owner.w); },
        [&] {
            EXPECT_GT(box.width(), 265);
            // Once the width is label + 44, the label's x is ((label + 40) - label) / 2 = 20,
            // which holds only past the 265 minimum.
            EXPECT_EQ(box.TBXLabel1->x(), 20);
            expectLaidOut(box, owner.w, 3);
            box.TBXButton3->click();
        });
}

TEST(MessageBox, AnswersOfEveryButtonTheCloseGlyphAndTheKeys) {
    Owner owner;
    TCForms2 box(&owner.w);
    auto answer = [&](int typ, const std::function<void()>& act) {
        return whileOpen(
            &box, [&] { return box.MsgBox(QStringLiteral("質問"), typ, &owner.w); }, act);
    };
    for (int typ : {1, 2, 3}) {
        SCOPED_TRACE(typ);
        // For every type, Yes answers 1 while the strip's close glyph and Escape answer 2.
        EXPECT_EQ(answer(typ, [&] { box.TBXButton1->click(); }), 1);
        EXPECT_EQ(answer(typ, [&] { click(box.Image3); }), 2);
        EXPECT_EQ(answer(typ,
                         [&] {
                             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                             QApplication::sendEvent(&box, &esc);
                         }),
                  2);
    }
    // No answers 7 and Cancel answers 2, for whichever type shows those buttons.
    EXPECT_EQ(answer(1, [&] { box.TBXButton2->click(); }), 7);
    EXPECT_EQ(answer(3, [&] { box.TBXButton2->click(); }), 7);
    EXPECT_EQ(answer(3, [&] { box.TBXButton3->click(); }), 2);

    // Access keys: Y, N and C answer; a key of a hidden button does not.
    auto key = [&](int typ, Qt::Key k) {
        return answer(typ, [&, k] {
            QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(&box, &e);
            // A key that did not close the box, such as N with no No button shown, leaves it open;
            // clicking Yes then ends it with 1 instead of letting the guard fire.
            if (box.isVisible()) box.TBXButton1->click();
        });
    };
    EXPECT_EQ(key(3, Qt::Key_N), 7);
    EXPECT_EQ(key(3, Qt::Key_C), 2);
    EXPECT_EQ(key(1, Qt::Key_Y), 1);
    EXPECT_EQ(key(2, Qt::Key_N), 1);  // no No button: Yes still to press
    EXPECT_EQ(box.TBXButton1->text(), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(box.TBXButton2->text(), QStringLiteral("いいえ(&N)"));
    EXPECT_EQ(box.TBXButton3->text(), QStringLiteral("取消(&C)"));
}

// With the real program running, the settings form and the main window both ask through the one
// shared message box, and each call centres it on its own caller.
TEST(MessageBox, MainAndSettingsCopiesCentreOnTheirOwnOwner) {
    ProgramFolder folder;
    ProgramRun run(folder);
    run.form().setGeometry(40, 30, 900, 700);
    ui::TCForms1* settings = ui::forms().CForms1;
    settings->move(500, 400);
    TCForms2* box = ui::forms().CForms2;
    for (int typ : {1, 2, 3}) {
        SCOPED_TRACE(typ);
        whileOpen(
            box, [&] { return settings->MsgBox(QStringLiteral("設定を初期化してBranchQuillを終了します"), typ); },
            [&] {
                expectLaidOut(*box, *settings, typ);
                box->TBXButton1->click();
            });
        whileOpen(
            box, [&] { return run.form().MsgBox(QStringLiteral("空のノートは保存できません"), typ); },
            [&] {
                expectLaidOut(*box, run.form(), typ);
                // The main window takes no input meanwhile.
                EXPECT_EQ(QApplication::activeModalWidget(), box);
                EXPECT_TRUE(box->isModal());
                box->TBXButton1->click();
            });
    }
    // The main window's own routine goes through the same box.
    EXPECT_EQ(whileOpen(
                  box, [&] { return run.form().MsgBox(QStringLiteral("質問"), 1); }, [&] { box->TBXButton2->click(); }),
              7);
}

// ------------------------------------------------------------ about box

TEST(AboutBox, LayoutLinksAndClosing) {
    Owner owner;
    TCForms3 about(&owner.w);
    std::vector<QUrl> opened;
    // The replacement records each URL and reports success, so clicking a link opens nothing
    // outside the test.
    about.openUrl = [&](const QUrl& u) {
        opened.push_back(u);
        return true;
    };
    whileOpen(
        &about, [&] { return about.exec(); },
        [&] {
            // Outer 239 by 155 is a 235 by 151 client plus the border; with the bar hidden, the
            // strip takes 14 and the panel the other 137.
            EXPECT_EQ(about.size(), QSize(239, 155));
            EXPECT_TRUE(about.Panel2->isHidden());
            EXPECT_EQ(about.Panel1->geometry(), QRect(2, 2, 235, 14));
            EXPECT_EQ(about.TBXAlignmentPanel1->geometry(), QRect(2, 16, 235, 137));
            const QRect o = owner.w.frameGeometry();
            EXPECT_EQ(about.pos(), QPoint(o.x() + (o.width() - 239) / 2, o.y() + (o.height() - 155) / 2));
            EXPECT_EQ(about.ProductName->text(), QStringLiteral("BranchQuill"));
            EXPECT_EQ(about.ProductName->pos(), QPoint(16, 16));
            EXPECT_EQ(about.VersionText->text(), QStringLiteral("Version 0.22"));
            EXPECT_EQ(about.VersionText->pos(), QPoint(16, 32));
            EXPECT_EQ(about.TBXLink1->geometry(), QRect(16, 88, 129, 14));
            EXPECT_EQ(about.TBXLink2->geometry(), QRect(16, 104, 161, 14));
            for (QLabel* l : {static_cast<QLabel*>(about.TBXLink1), static_cast<QLabel*>(about.TBXLink2)})
                EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
            EXPECT_EQ(about.vclose->geometry(), QRect(136, 20, 76, 20));
            EXPECT_EQ(about.vclose->text(), QStringLiteral("閉じる"));
            EXPECT_EQ(about.focusWidget(), about.vclose);
            // One click on a link both opens it and closes the box, since the dialog is checked as
            // no longer visible after exec returns.
            click(about.TBXLink1);
        });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(about.TBXLink1->text()));
    EXPECT_FALSE(about.isVisible());

    whileOpen(
        &about, [&] { return about.exec(); }, [&] { click(about.TBXLink2); });
    ASSERT_EQ(opened.size(), 2u);
    // The second link opens the fixed contact page constant, not its own text as the first link
    // does.
    EXPECT_EQ(opened[1], QUrl(QString::fromLatin1(TCForms3::kContactPage)));

    whileOpen(
        &about, [&] { return about.exec(); }, [&] { about.vclose->click(); });
    whileOpen(
        &about, [&] { return about.exec(); }, [&] { click(about.Image3); });
    // Closing by the button or the strip's glyph opens no link.
    EXPECT_EQ(opened.size(), 2u);
}

TEST(AboutBox, OpenedByTheVersionCommand) {
    ProgramFolder folder;
    ProgramRun run(folder);
    TCForms3* about = ui::forms().CForms3;
    whileOpen(
        about,
        [&] {
            // versionClick opens the shared about box modally and its result is not used, so open
            // returns a fixed 0; whileOpen still checks that the box opened and was closed.
            run.form().versionClick();
            return 0;
        },
        [&] { about->vclose->click(); });
}

// ------------------------------------------------------------- controls

TEST(Controls, TreesAndListsNeverShowScrollBars) {
    // Two hundred captions, each far wider than the 80 by 60 views, so both views would overflow
    // in both directions.
    TreeView core;
    for (int i = 0; i < 200; ++i)
        core.Add(nullptr,
                 cp932::fromUtf8(QStringLiteral("とても長いメモの見出し %1 ").repeated(5).arg(i).toStdString()));
    ui::TTreeViewNone tree;
    tree.setTree(&core);
    tree.resize(80, 60);
    QStringList rows;
    for (int i = 0; i < 200; ++i) rows << QStringLiteral("検索結果の長い一行 %1 ").repeated(5).arg(i);
    QStringListModel model(rows);
    ui::TListBoxNone list;
    list.setModel(&model);
    list.resize(80, 60);
    tree.show();
    list.show();
    QApplication::processEvents();
    // The tree is a plain widget: there is nothing it could scroll with.
    EXPECT_TRUE(tree.findChildren<QScrollBar*>().isEmpty());
    // The list does own scroll bars, but neither is shown even though its content overflows.
    EXPECT_FALSE(list.verticalScrollBar()->isVisible());
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
}

TEST(Controls, ScrollBoxReportsHorizontalAlwaysAndVerticalWhileTracking) {
    ui::TMyScrollBox box;
    auto* inner = new QWidget;
    inner->setFixedSize(2000, 2000);
    box.setWidget(inner);
    box.resize(200, 200);
    box.show();
    QApplication::processEvents();
    std::vector<std::pair<int, int>> h, v;
    box.OnHScroll = [&](QObject* sender, int code, int& pos) {
        EXPECT_EQ(sender, &box);
        h.push_back({code, pos});
        // pos is passed by reference, and a value the handler writes there is where the scroll
        // goes: the bar ends at 500 and the content at x -500.
        if (code == ui::scPageDown) pos = 500;  // the handler overrides where it goes
    };
    box.OnVScroll = [&](QObject*, int code, int& pos) { v.push_back({code, pos}); };

    QScrollBar* hb = box.horizontalScrollBar();
    QScrollBar* vb = box.verticalScrollBar();
    hb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].first, ui::scLineDown);
    // The reported position is the value after the step, one single step from 0.
    EXPECT_EQ(h[0].second, hb->singleStep());
    hb->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[1].first, ui::scPageDown);
    EXPECT_EQ(hb->value(), 500);
    EXPECT_EQ(inner->x(), -500);

    // Vertical steps scroll the content but call no handler; only the slider drag below reports.
    vb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    vb->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_TRUE(v.empty());
    EXPECT_GT(vb->value(), 0);  // yet it scrolled
    // A press, a drag to 300 and a release give one report, scTrack with position 300.
    vb->setSliderDown(true);
    vb->setSliderPosition(300);
    vb->setSliderDown(false);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], std::make_pair(static_cast<int>(ui::scTrack), 300));
}

// ----------------------------------------------------------- pictures

// With BQ_SHOTS=<folder> the message box and the about box are saved
// as pictures for a person to look at (under xcb they come from the screen).
TEST(DialogPictures, SavedOnRequest) {
    const QString dir = qEnvironmentVariable("BQ_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "BQ_SHOTS not set";
    Owner owner;
    auto shoot = [&](QWidget* w, const QString& name) {
        QApplication::processEvents();
        QPixmap p;
        // Under xcb the picture is taken from the screen at the widget's position; elsewhere the
        // widget renders itself.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            p = QGuiApplication::primaryScreen()->grabWindow(0, w->x(), w->y(), w->width(), w->height());
        else
            p = w->grab();
        EXPECT_TRUE(p.save(dir + '/' + name));
    };
    TCForms2 box(&owner.w);
    whileOpen(
        &box, [&] { return box.MsgBox(QString::fromUtf8(msg::kSaveChanges), 3, &owner.w); },
        [&] {
            // The 300 ms wait lets the box paint before the picture is taken; act returns at once,
            // and the inner timer fires later inside the same dialog loop, still under the guard.
            QTimer::singleShot(300, &box, [&] {
                shoot(&box, "msgbox.png");
                box.TBXButton3->click();
            });
        });
    TCForms frame(&owner.w);
    frame.setClientSize(300, 80);
    // Shows the minimise glyph and the active title colour, so the picture has the full title bar.
    frame.Image1->show();
    frame.ApplicationEvents1Activate();
    whileOpen(
        &frame, [&] { return frame.exec(); },
        [&] {
            QTimer::singleShot(300, &frame, [&] {
                shoot(&frame, "frame.png");
                // Image2Click ends the frame as clicking its close glyph would.
                frame.Image2Click();
            });
        });
    TCForms3 about(&owner.w);
    whileOpen(
        &about, [&] { return about.exec(); },
        [&] {
            QTimer::singleShot(300, &about, [&] {
                shoot(&about, "about.png");
                about.vclose->click();
            });
        });
}

}  // namespace
}  // namespace bq::test
