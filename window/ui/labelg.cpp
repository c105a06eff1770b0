/*
 * Paints a label as a linear gradient between two colour values, with its text placed on top by
 * shared layout rules. render draws into an image the size of the widget and paintEvent copies
 * that image, so tests inspect the same pixels the screen shows. The colour setters repaint only
 * when the value actually changes.
 */
#include "window/ui/labelg.h"

#include <QPainter>

#include "window/labelg.h"

namespace bq::ui {

// The low byte is red: 0x0000FF00 gives (0,255,0), and the top byte is ignored.
QColor colorFromValue(std::uint32_t v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

TLabelG::TLabelG(QWidget* parent) : QLabel(parent) {}

void TLabelG::setColor(std::uint32_t c) {
    if (c == color_) return;
    color_ = c;
    update();
}

void TLabelG::setGradationColor(std::uint32_t c) {
    if (c == gradation_) return;
    gradation_ = c;
    update();
}

QImage TLabelG::render() const {
    const int W = width(), H = height();
    // A zero-sized widget still gets a 1x1 image, so the painter has a real surface to paint on.
    QImage img(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter g(&img);
    // With lineX the gradient runs across the width as vertical lines; otherwise it runs down the
    // height as horizontal lines.
    const int n = lineX ? W : H;
    // One line per column (or row), its end point excluded: exactly H (or
    // W) pixels. n <= 0 paints nothing, n == 1 the start colour alone.
    for (int i = 0; i < n; ++i) {
        const QColor c = colorFromValue(gradientLineColor(color_, gradation_, i, n));
        if (lineX)
            g.fillRect(i, 0, 1, H, c);
        else
            g.fillRect(0, i, W, 1, c);
    }
    g.setFont(font());
    g.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(text());
    const int th = fm.height();
    // Right is tested before centre, so if both flags are set, centre wins.
    LabelAlign a = LabelAlign::Left;
    if (alignment() & Qt::AlignRight) a = LabelAlign::Right;
    if (alignment() & Qt::AlignHCenter) a = LabelAlign::Center;
    const LabelTextPos p = labelTextPos(W, H, tw, th, a, centreLayout ? LabelLayout::Center : LabelLayout::Top);
    // labelTextPos gives the top of the text box; adding the ascent turns it into the baseline
    // that drawText expects.
    g.drawText(QPoint(p.x, p.y + fm.ascent()), text());
    return img;
}

void TLabelG::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.drawImage(0, 0, render());
}

}  // namespace bq::ui
