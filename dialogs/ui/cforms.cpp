/*
 * Draws the frameless frame every dialog uses. TCForms paints a grey border, stacks an optional
 * title bar (Panel2) and title strip (Panel1) from the top, and gives the rest of the client area
 * to a content panel that a derived dialog sets. Every change of size or bar visibility ends in
 * FormResize, which places the bars and the content, then uses frameLayout to size the labels and
 * line the glyphs up at the right ends. TGlyph paints its own pixel art and emits clicked after a
 * left press and release inside it. Presses on either label start a window move, and application
 * activation switches the title colour.
 */
#include "dialogs/ui/cforms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "dialogs/msgboxlayout.h"
#include "window/labelg.h"
#include "window/ui/fonts.h"
#include "window/ui/labelg.h"

namespace bq::ui {

namespace {

const QColor kBorder(128, 128, 128);
const QColor kGlyphLine(0x4C, 0x56, 0x58);
const QColor kGlyphFace(0xE4, 0xE2, 0xDC);
const QColor kTitleBar(0xD4, 0xD0, 0xC8);

// Child widgets paint no background of their own, so the palette's Window colour shows only with
// autoFillBackground switched on.
void fillBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

QColor buttonFace() { return QColor(0xD4, 0xD0, 0xC8); }

// For a visible window with a native handle, the frame margins are read from the window system now
// and added around geometry(). Otherwise frameGeometry() is used as Qt has it.
QRect outerGeometry(const QWidget* widget) {
    const QWidget* w = widget->window();
    if (QWindow* handle = w->windowHandle(); handle && w->isVisible()) {
        const QMargins m = handle->frameMargins();
        return w->geometry().adjusted(-m.left(), -m.top(), m.right(), m.bottom());
    }
    return w->frameGeometry();
}

// ------------------------------------------------------------------ glyphs

QImage TGlyph::image(Kind kind) {
    // SmallClose is 10 pixels square; Close and Minimise are 14.
    const int s = kind == SmallClose ? kSmallGlyphSize : kGlyphSize;
    QImage img(s, s, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const QRgb line = kGlyphLine.rgb(), face = kGlyphFace.rgb();
    const int last = s - 1;
    // A box with its four corner pixels left out, so that it looks rounded.
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // With s = 14 and last = 13, pixels (0,0), (13,0), (0,13) and (13,13) stay
            // transparent. The other edge pixels take the line colour and the inside takes the
            // face colour.
            const bool edgeX = x == 0 || x == last, edgeY = y == 0 || y == last;
            if (edgeX && edgeY) continue;
            img.setPixel(x, y, edgeX || edgeY ? line : face);
        }
    switch (kind) {
        case Close:
            // A cross two pixels thick, centred on the face.
            for (int i = 0; i < 6; ++i) {
                img.setPixel(4 + i, 4 + i, line);
                img.setPixel(4 + i, 9 - i, line);
                if (i < 5) {
                    img.setPixel(5 + i, 4 + i, line);
                    img.setPixel(4 + i, 8 - i, line);
                }
            }
            break;
        case Minimise:
            // A bar two rows high (rows 9 and 10) across columns 4 to 9.
            for (int x = 4; x <= 9; ++x) {
                img.setPixel(x, 9, line);
                img.setPixel(x, 10, line);
            }
            break;
        case SmallClose:
            // A one-pixel cross from (3,3) to (6,6) and from (3,6) to (6,3).
            for (int i = 0; i < 4; ++i) {
                img.setPixel(3 + i, 3 + i, line);
                img.setPixel(3 + i, 6 - i, line);
            }
            break;
    }
    return img;
}

TGlyph::TGlyph(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    const int s = kind == SmallClose ? kSmallGlyphSize : kGlyphSize;
    resize(s, s);
    // The transparent corners let the parent show through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void TGlyph::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.drawImage(0, 0, image(kind_));
}

void TGlyph::mousePressEvent(QMouseEvent* e) {
    // Only a left press arms the click; any other button clears it.
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void TGlyph::mouseReleaseEvent(QMouseEvent* e) {
    // A click needs a left press and a left release with the pointer still inside. Releasing after
    // dragging off the glyph gives none, and pressed_ is cleared either way.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    if (click) emit clicked();
}

// ------------------------------------------------------------------- frame

TCForms::TCForms(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setFont(uiFont(UiFace::PGothic, 12));
    fillBackground(this, buttonFace());

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    fillBackground(Panel2, kTitleBar);
    Label1 = new TLabelG(Panel2);
    Label1->setObjectName("Label1");
    Label1->setText(QStringLiteral("\u3000BranchQuill"));
    Label1->setFont(uiFont(UiFace::Tahoma, 11));
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(lp);
    Label1->centreLayout = true;
    Label1->lineX = true;
    Label1->setColor(labelg::kDialogTitleInactive);
    Label1->setGradationColor(labelg::kDialogTitleGradation);
    // Width 0 for now; FormResize sets the real width.
    Label1->setGeometry(1, 1, 0, 20);
    Image2 = new TGlyph(TGlyph::Close, Panel2);
    Image2->setObjectName("Image2");
    // The x position is set by FormResize from the panel width.
    Image2->move(0, 3);
    Image1 = new TGlyph(TGlyph::Minimise, Panel2);
    Image1->setObjectName("Image1");
    Image1->move(0, 3);
    Image1->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Label2 = new QLabel(QStringLiteral("\u3000"), Panel1);
    Label2->setObjectName("Label2");
    fillBackground(Label2, kBorder);
    Label2->setGeometry(1, 1, 0, 12);
    Image3 = new TGlyph(TGlyph::SmallClose, Panel1);
    Image3->setObjectName("Image3");
    Image3->move(0, 2);
    Panel1->hide();

    // The filter routes the labels' mouse events through eventFilter so that either label can drag
    // the window.
    Label1->installEventFilter(this);
    Label2->installEventFilter(this);
    connect(Image2, &TGlyph::clicked, this, &TCForms::Image2Click);
    connect(Image3, &TGlyph::clicked, this, &TCForms::Image2Click);
    connect(Image1, &TGlyph::clicked, this, &TCForms::Image1Click);
    // The title colour follows whether the application as a whole is active.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            ApplicationEvents1Activate();
        else
            ApplicationEvents1Deactivate();
    });
    // Run once here so that labels and glyphs have their sizes before any resize event arrives.
    FormResize();
}

void TCForms::setContentPanel(QWidget* panel) {
    content_ = panel;
    // A panel is reparented only if it is not already a child of this dialog.
    if (panel && panel->parentWidget() != this) panel->setParent(this);
    FormResize();
}

void TCForms::setTitleBarVisible(bool on) {
    Panel2->setVisible(on);
    FormResize();
}

void TCForms::setTitleStripVisible(bool on) {
    Panel1->setVisible(on);
    FormResize();
}

void TCForms::setClientSize(int w, int h) {
    // The border adds 2 pixels on each side, so setClientSize(235, 151) gives a 239 x 155 window.
    resize(w + 2 * kFrameBorder, h + 2 * kFrameBorder);
    // A hidden window gets its resize event only when shown; the parts must
    // stand right before that.
    FormResize();
}

void TCForms::FormResize() {
    const int cw = clientWidth();
    int y = kFrameBorder;
    // isHidden reflects an explicit hide. isVisible would be false for every child while the
    // dialog itself is not yet shown.
    if (!Panel2->isHidden()) {
        Panel2->setGeometry(kFrameBorder, y, cw, kTitleBarHeight);
        y += kTitleBarHeight;
    }
    if (!Panel1->isHidden()) {
        Panel1->setGeometry(kFrameBorder, y, cw, kTitleStripHeight);
        y += kTitleStripHeight;
    }
    // Example: height 155 with the bar hidden and the strip shown gives y = 2 + 14 = 16 and a
    // content height of 155 - 2 - 16 = 137. The max keeps the height from going negative.
    if (content_) content_->setGeometry(kFrameBorder, y, cw, std::max(0, height() - kFrameBorder - y));
    // A hidden panel keeps the width it last had. With a width of 235: label1Width 233, image2Left
    // 219, image1Left 204, label2Width 233, image3Left 223.
    const FrameLayout f = frameLayout(Panel2->width(), Panel1->width());
    Label1->resize(f.label1Width, Label1->height());
    Label2->resize(f.label2Width, Label2->height());
    Image2->move(f.image2Left, Image2->y());
    Image1->move(f.image1Left, Image1->y());
    Image3->move(f.image3Left, Image3->y());
}

void TCForms::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    FormResize();
}

// Bars and content all start kFrameBorder in from each edge, so these four 2-pixel strips stay
// uncovered.
void TCForms::paintEvent(QPaintEvent*) {
    QPainter g(this);
    const int w = width(), h = height(), b = kFrameBorder;
    g.fillRect(0, 0, w, b, kBorder);
    g.fillRect(0, h - b, w, b, kBorder);
    g.fillRect(0, 0, b, h, kBorder);
    g.fillRect(w - b, 0, b, h, kBorder);
}

bool TCForms::eventFilter(QObject* watched, QEvent* e) {
    auto* label = qobject_cast<QWidget*>(watched);
    // Only the two labels are handled here. A press is consumed, a move is consumed while
    // dragging_ is set, and a release ends the drag and goes on to the base class.
    if (label && (label == Label1 || label == Label2)) {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                Label1MouseDown(label, static_cast<QMouseEvent*>(e));
                return true;
            case QEvent::MouseMove:
                if (dragging_) {
                    // The window follows the pointer, keeping the offset it had at the press.
                    move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - dragOffset_);
                    return true;
                }
                break;
            case QEvent::MouseButtonRelease:
                dragging_ = false;
                break;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TCForms::Label1MouseDown(QWidget* label, QMouseEvent* e) {
    // The label is repainted on every press, whichever button was used.
    label->update();
    if (e->button() != Qt::LeftButton) return;
    // The window system moves the window as if its caption were pressed;
    // where it cannot, follow the mouse ourselves.
    QWindow* handle = window()->windowHandle();
    // startSystemMove returns false where the platform cannot do it; only then does the manual
    // drag start.
    if (handle && handle->startSystemMove()) return;
    dragging_ = true;
    // The pointer's offset from the window's top-left is kept for the moves that follow.
    dragOffset_ = e->globalPosition().toPoint() - pos();
}

void TCForms::Image2Click() {
    // Closing ends a modal dialog with the cancel result.
    done(2);
}

void TCForms::Image1Click() {
    // Minimises every visible top-level window, not only this dialog.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->showMinimized();
}

void TCForms::ApplicationEvents1Activate() { Label1->setColor(labelg::kDialogTitleActive); }
void TCForms::ApplicationEvents1Deactivate() { Label1->setColor(labelg::kDialogTitleInactive); }

}  // namespace bq::ui
