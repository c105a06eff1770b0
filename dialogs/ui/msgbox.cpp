/*
 * Shows a message box built on the TCForms frame, with the title strip only. MsgBox stores the
 * message and type, then arrange measures the text line by line and asks msgBoxGeometry for every
 * size and position. arrange then shows the button set, sizes the box and centres it on the owner
 * or the primary screen. MessageLabel draws the lines with the same font metrics that were
 * measured, so the text fits the label exactly. A nonzero scriptedAnswer is returned without the
 * box ever being shown.
 */
#include "dialogs/ui/msgbox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <string_view>

#include "dialogs/msgboxlayout.h"
#include "window/ui/fonts.h"

namespace bq::ui {

namespace {

std::vector<QString> linesOf(const QString& mes) {
    // The view is laid directly over the QString's UTF-16 data, without a copy. messageLines
    // splits at CR LF, lone CR and lone LF.
    const std::u16string_view view(reinterpret_cast<const char16_t*>(mes.utf16()),
                                   static_cast<std::size_t>(mes.size()));
    std::vector<QString> out;
    for (const std::u16string& l : messageLines(view)) out.push_back(QString::fromStdU16String(l));
    return out;
}

// Draws the message one line under the other at the font's height, exactly
// as it was measured.
class MessageLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setFont(font());
        g.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics fm(font());
        int y = 0;
        for (const QString& line : linesOf(text())) {
            // Each line's baseline sits at y + ascent, and y grows by the font height per line.
            // This matches h = lines × height in arrange.
            g.drawText(0, y + fm.ascent(), line);
            y += fm.height();
        }
    }
};

}  // namespace

TCForms2::TCForms2(QWidget* parent) : TCForms(parent) {
    setObjectName("CForms2");
    setFont(uiFont(UiFace::Gothic, 12));
    setTitleBarVisible(false);
    setTitleStripVisible(true);
    QFont small = Label2->font();
    small.setPixelSize(9);
    Label2->setFont(small);
    Label2->setText(QString());
    // Sets the window's minimum width to 265, the outer width that msgBoxGeometry never goes
    // below.
    setMinimumWidth(kMsgBoxMinOuterWidth);

    Panel = new QWidget(this);
    Panel->setObjectName("Panel");
    QPalette pp = Panel->palette();
    pp.setColor(QPalette::Window, buttonFace());
    Panel->setPalette(pp);
    Panel->setAutoFillBackground(true);

    TBXLabel1 = new MessageLabel(Panel);
    TBXLabel1->setObjectName("TBXLabel1");
    TBXLabel1->setFont(uiFont(UiFace::Gothic, 12));
    // Plain text keeps markup-like text from being interpreted.
    TBXLabel1->setTextFormat(Qt::PlainText);
    TBXLabel1->move(20, kMsgLabelTop);

    TBXButton1 = new QPushButton(QStringLiteral("はい(&Y)"), Panel);
    TBXButton2 = new QPushButton(QStringLiteral("いいえ(&N)"), Panel);
    TBXButton3 = new QPushButton(QStringLiteral("取消(&C)"), Panel);
    TBXButton1->setObjectName("TBXButton1");
    TBXButton2->setObjectName("TBXButton2");
    TBXButton3->setObjectName("TBXButton3");
    int x = 20;
    // Starting places x = 20, 90 and 160 at y = 80; arrange moves every button.
    for (QPushButton* b : {TBXButton1, TBXButton2, TBXButton3}) {
        b->setGeometry(x, 80, kMsgButtonWidth, kMsgButtonHeight);
        x += kMsgButtonPitch;
    }
    setTabOrder(TBXButton1, TBXButton2);
    setTabOrder(TBXButton2, TBXButton3);
    connect(TBXButton1, &QPushButton::clicked, this, &TCForms2::TBXButton1Click);
    connect(TBXButton2, &QPushButton::clicked, this, &TCForms2::TBXButton2Click);
    connect(TBXButton3, &QPushButton::clicked, this, &TCForms2::TBXButton3Click);

    setContentPanel(Panel);
    // Initial client size; arrange replaces it for each message.
    setClientSize(270, 209);
}

void TCForms2::arrange(const QString& mes, int typ, QWidget* owner) {
    // 1-2: the label takes the size of the text: widest line by all lines.
    const QFontMetrics fm(TBXLabel1->font());
    const std::vector<QString> lines = linesOf(mes);
    int w = 0;
    // Example: two lines, the widest 150 px, at a height of 12 give w = 150 and h = 24. With typ 1
    // the client area is max(190, 261) = 261 by 98, yesLeft = (265 - 130)/2 - 5 = 62, noLeft = 132
    // and buttonTop = 84 - 30 = 54.
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    const int h = static_cast<int>(lines.size()) * fm.height();
    const MsgBoxGeometry g = msgBoxGeometry(w, h, typ);
    TBXLabel1->setText(mes);

    // 3-4: the buttons of the set, the box's own size.
    TBXButton2->setVisible(g.showNo);
    TBXButton3->setVisible(g.showCancel);
    // setClientSize runs FormResize, so the content panel is sized before the buttons are placed
    // in it.
    setClientSize(g.clientWidth, g.clientHeight);

    // 5: centred on the owner by the owner's outer size.
    QRect o;
    if (owner)
        o = outerGeometry(owner);
    else if (QScreen* s = QGuiApplication::primaryScreen())
        o = s->availableGeometry();
    // The box is centred by its client size. An owner at (0,0) of 800 x 600 and a client area of
    // 261 x 98 put it at (269, 251).
    const Point p = msgBoxPosition(o.x(), o.y(), o.width(), o.height(), g.clientWidth, g.clientHeight);
    move(p.x, p.y);

    // 6-7: buttons and label inside the content panel.
    TBXButton1->move(g.yesLeft, g.buttonTop);
    TBXButton2->move(g.noLeft, g.buttonTop);
    TBXButton3->move(g.cancelLeft, g.buttonTop);
    TBXLabel1->setGeometry(g.labelLeft, g.labelTop, g.labelWidth, g.labelHeight);
}

int TCForms2::MsgBox(const QString& mes, int typ, QWidget* owner) {
    lastMessage = mes;
    lastType = typ;
    arrange(mes, typ, owner);
    // A nonzero scriptedAnswer returns without showing the box, although the box has already been
    // arranged.
    if (scriptedAnswer) return scriptedAnswer;
    const int r = exec();
    // Only results 1 and 7 pass through. Anything else, including the close glyph's done(2) and
    // rejecting the dialog, comes back as 2.
    return r == 1 || r == 7 ? r : 2;
}

void TCForms2::showEvent(QShowEvent* e) {
    TCForms::showEvent(e);
    // Yes takes the focus on every showing, after the base class has shown the box.
    TBXButton1->setFocus();
}

void TCForms2::keyPressEvent(QKeyEvent* e) {
    // The access keys answer without Alt too, as in any message box.
    if (e->modifiers() == Qt::NoModifier) {
        QPushButton* b = nullptr;
        switch (e->key()) {
            case Qt::Key_Y:
                b = TBXButton1;
                break;
            case Qt::Key_N:
                b = TBXButton2;
                break;
            case Qt::Key_C:
                b = TBXButton3;
                break;
            default:
                break;
        }
        if (b && !b->isHidden()) {
            b->click();
            return;
        }
    }
    TCForms::keyPressEvent(e);
}

}  // namespace bq::ui
