/*
 * Paints the program's icons into transparent pixmaps at run time. The memo icons are 14-pixel
 * pictures chosen by index; they are built once and kept in a function-local static vector.
 * commandIcon paints a 16-pixel picture for a command name on each call. It reuses three memo
 * icons for names that share a picture and gives a null icon for names it does not know. Two
 * helpers draw shared shapes: a sheet with a folded corner, and an arrow with a two-stroke head.
 */
#include "window/ui/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace bq::ui {

namespace {

// The transparent fill lets only the painted shapes show over whatever background the menu or
// toolbar has.
QPixmap canvas(int size) {
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    return p;
}

// A sheet of paper with a folded corner, in the given colour.
void paper(QPainter& g, QColor fill, QColor line) {
    // The .5 coordinates put the one-pixel, unantialiased pen on pixel centres, so edges land on
    // whole pixels. The corner from (9.5,1.5) to (12.5,4.5) is cut off, and the two lines below
    // draw the fold inside it.
    QPolygonF sheet;
    sheet << QPointF(2.5, 1.5) << QPointF(9.5, 1.5) << QPointF(12.5, 4.5) << QPointF(12.5, 12.5) << QPointF(2.5, 12.5);
    g.setPen(line);
    g.setBrush(fill);
    g.drawPolygon(sheet);
    g.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    g.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

QIcon memoIcon(int i) {
    QPixmap pm = canvas(14);
    QPainter g(&pm);
    // Antialiasing stays off so the small outlines keep hard one-pixel edges.
    g.setRenderHint(QPainter::Antialiasing, false);
    const QColor line(90, 90, 90);
    // Indices 0 to 4 are the same sheet in different fills; 5 to 8 are separate pictures.
    switch (i) {
        case 0:
            paper(g, Qt::white, line);
            break;
        case 1:
            paper(g, QColor(255, 236, 150), line);
            break;
        case 2:
            paper(g, QColor(255, 190, 190), line);
            break;
        case 3:
            paper(g, QColor(190, 230, 190), line);
            break;
        case 4:
            paper(g, QColor(190, 210, 255), line);
            break;
        case 5:  // a star: something important
            g.setPen(QColor(180, 120, 0));
            g.setBrush(QColor(255, 200, 40));
            // The ten points alternate between outer tips and inner corners of a five-pointed
            // star, starting from the top tip at (7,1).
            g.drawPolygon(
                QPolygonF({QPointF(7, 1), QPointF(8.8, 5), QPointF(13, 5.3), QPointF(9.8, 8), QPointF(10.8, 12.5),
                           QPointF(7, 10), QPointF(3.2, 12.5), QPointF(4.2, 8), QPointF(1, 5.3), QPointF(5.2, 5)}));
            break;
        case 6:  // note tab
            g.setPen(line);
            g.setBrush(QColor(230, 230, 240));
            g.drawRect(1, 4, 12, 8);
            g.setBrush(QColor(120, 140, 200));
            g.drawRect(2, 1, 5, 3);
            break;
        case 7:  // clipboard
            g.setPen(line);
            g.setBrush(QColor(200, 160, 110));
            g.drawRect(2, 2, 10, 11);
            g.setBrush(Qt::white);
            g.drawRect(4, 4, 6, 7);
            g.setBrush(QColor(150, 150, 150));
            g.drawRect(5, 1, 4, 2);
            break;
        case 8:  // trash
            g.setPen(line);
            g.setBrush(QColor(200, 205, 215));
            g.drawRect(3, 4, 8, 9);
            g.drawLine(1, 3, 12, 3);
            g.drawRect(5, 1, 4, 2);
            g.drawLine(5, 6, 5, 11);
            g.drawLine(7, 6, 7, 11);
            g.drawLine(9, 6, 9, 11);
            break;
        // An index outside 0 to 8 gets the plain white sheet, the same as index 0.
        default:
            paper(g, Qt::white, line);
            break;
    }
    return QIcon(pm);
}

// The shaft is drawn first, then the head at `to`. l points from the tip back toward `from`, and
// two 5-pixel copies of it turned 35 degrees either way form the barbs. For example, from (2,8) to
// (14,8) l has angle 180, so the barbs lie at 215 and 145 degrees and run back left from the tip.
void arrow(QPainter& g, QPointF from, QPointF to, QColor c) {
    g.setPen(QPen(c, 2));
    g.drawLine(from, to);
    QLineF l(to, from);
    QLineF a = l;
    a.setLength(5);
    a.setAngle(l.angle() + 35);
    QLineF b = l;
    b.setLength(5);
    b.setAngle(l.angle() - 35);
    g.drawLine(a);
    g.drawLine(b);
}

}  // namespace

const std::vector<QIcon>& memoIcons() {
    // The lambda runs only on the first call, so the nine icons are painted once and every caller
    // gets a reference to the same static vector.
    static const std::vector<QIcon> icons = [] {
        std::vector<QIcon> v;
        for (int i = 0; i < kMemoIconCount; ++i) v.push_back(memoIcon(i));
        return v;
    }();
    return icons;
}

QIcon commandIcon(const QString& name) {
    QPixmap pm = canvas(16);
    QPainter g(&pm);
    // Unlike the memo icons, command pictures are antialiased, which smooths their diagonals,
    // circles and arrow heads.
    g.setRenderHint(QPainter::Antialiasing, true);
    const QColor blue(40, 80, 160), green(30, 130, 60), red(190, 40, 40), grey(90, 90, 90);
    // page and plus draw into this pixmap through the captured painter, and each sets its own pen
    // first.
    auto page = [&](QColor fill) {
        g.setPen(grey);
        g.setBrush(fill);
        g.drawRect(QRectF(3.5, 1.5, 9, 13));
    };
    auto plus = [&](QPointF c) {
        g.setPen(QPen(green, 2));
        g.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
        g.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
    };
    // Names are compared exactly, except for the ilink group further down, which takes any name
    // with that prefix.
    if (name == "inew") {
        page(Qt::white);
        plus(QPointF(11, 11));
    } else if (name == "iopen") {
        g.setPen(grey);
        g.setBrush(QColor(240, 200, 90));
        g.drawRect(QRectF(1.5, 4.5, 13, 9));
        g.drawRect(QRectF(1.5, 2.5, 5, 2));
    } else if (name == "isave" || name == "isaveas") {
        g.setPen(grey);
        g.setBrush(blue);
        g.drawRect(QRectF(2.5, 2.5, 11, 11));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(4.5, 2.5, 7, 4));
        if (name == "isaveas") plus(QPointF(11, 11));
    } else if (name == "ilayex" || name == "ilayin") {
        page(Qt::white);
        g.setPen(grey);
        // This draws rows at y 4, 7 and 10. Odd rows start at x 7 and even rows at x 5, so the
        // text lines look ragged.
        for (int y = 4; y <= 12; y += 3) g.drawLine(QPointF(5 + (y % 2) * 2, y), QPointF(11, y));
        // Export points right in green and import points left in blue.
        if (name == "ilayex")
            arrow(g, QPointF(8, 13), QPointF(14, 13), green);
        else
            arrow(g, QPointF(15, 13), QPointF(9, 13), blue);
    } else if (name == "iopmlex" || name == "iopmlin" || name == "imdex") {
        // An outline page: a heading and its indented lines, or the
        // Markdown heading mark.
        page(Qt::white);
        g.setPen(grey);
        if (name == "imdex") {
            g.setPen(QPen(grey, 1.2));
            g.drawLine(QPointF(6, 4), QPointF(5, 11));
            g.drawLine(QPointF(9, 4), QPointF(8, 11));
            g.drawLine(QPointF(4.5, 6), QPointF(10.5, 6));
            g.drawLine(QPointF(4, 9), QPointF(10, 9));
        } else {
            g.drawEllipse(QRectF(5, 3.5, 2, 2));
            g.drawLine(QPointF(8, 4.5), QPointF(11, 4.5));
            g.drawEllipse(QRectF(7, 7.5, 2, 2));
            g.drawLine(QPointF(10, 8.5), QPointF(11, 8.5));
        }
        // Only the import name gets the blue leftward arrow; both export names get the green
        // rightward one.
        if (name == "iopmlin")
            arrow(g, QPointF(15, 13), QPointF(9, 13), blue);
        else
            arrow(g, QPointF(8, 13), QPointF(14, 13), green);
    } else if (name == "iexit") {
        g.setPen(QPen(red, 2));
        g.drawLine(4, 4, 12, 12);
        g.drawLine(12, 4, 4, 12);
    } else if (name == "imup") {
        arrow(g, QPointF(8, 14), QPointF(8, 2), blue);
    } else if (name == "imdown") {
        arrow(g, QPointF(8, 2), QPointF(8, 14), blue);
    } else if (name == "imleft") {
        arrow(g, QPointF(14, 8), QPointF(2, 8), blue);
    } else if (name == "imright") {
        arrow(g, QPointF(2, 8), QPointF(14, 8), blue);
    } else if (name == "icup" || name == "icdown" || name == "icchild") {
        g.setPen(grey);
        g.setBrush(Qt::white);
        // The small box sits on the left for icup and icdown and on the right for icchild. It is
        // low for icup and icchild and high for icdown. The plus goes above it for icup, below it
        // for icdown and to its left for icchild.
        const qreal x = name == "icchild" ? 6.5 : 2.5;
        const qreal y = name == "icup" ? 8.5 : (name == "icdown" ? 1.5 : 7.5);
        g.drawRect(QRectF(x, y, 8, 6));
        plus(QPointF(name == "icchild" ? 4 : 12, name == "icup" ? 4 : 12));
    } else if (name.startsWith("ilink")) {
        // Any name beginning with ilink draws two overlapping links; only ilinkdel draws them in
        // red.
        g.setPen(QPen(name == "ilinkdel" ? red : blue, 2));
        g.drawEllipse(QRectF(2, 5, 7, 5));
        g.drawEllipse(QRectF(7, 5, 7, 5));
    } else if (name == "inoteadd" || name == "inotedel") {
        g.setPen(grey);
        g.setBrush(QColor(230, 230, 240));
        g.drawRect(QRectF(1.5, 5.5, 13, 9));
        g.setBrush(QColor(120, 140, 200));
        g.drawRect(QRectF(2.5, 2.5, 6, 3));
        if (name == "inoteadd")
            plus(QPointF(11, 10));
        else {
            g.setPen(QPen(red, 2));
            g.drawLine(8, 10, 14, 10);
        }
    } else if (name == "iicon") {
        // These names return a 14-pixel memo icon rather than a 16-pixel picture; the painter on
        // pm goes out of scope unused.
        return memoIcons()[5];
    } else if (name == "idel") {
        return memoIcons()[8];
    } else if (name == "ieditor") {
        page(Qt::white);
        g.setPen(QPen(QColor(200, 120, 0), 2));
        g.drawLine(QPointF(6, 12), QPointF(14, 4));
    } else if (name == "icaption") {
        g.setPen(grey);
        g.setBrush(Qt::white);
        g.drawRect(QRectF(1.5, 4.5, 13, 7));
        g.setPen(QPen(Qt::black, 1));
        g.drawLine(5, 6, 5, 10);
    } else if (name == "isetting") {
        g.setPen(QPen(grey, 2));
        g.setBrush(QColor(210, 210, 210));
        g.drawEllipse(QRectF(3, 3, 10, 10));
        g.setBrush(Qt::white);
        g.drawEllipse(QRectF(6, 6, 4, 4));
    } else if (name == "inotepre") {
        arrow(g, QPointF(13, 8), QPointF(3, 8), grey);
    } else if (name == "inotenex") {
        arrow(g, QPointF(3, 8), QPointF(13, 8), grey);
    } else if (name == "tvsearch") {
        g.setPen(QPen(blue, 2));
        g.drawEllipse(QRectF(2, 2, 8, 8));
        g.drawLine(9, 9, 14, 14);
    } else if (name == "tvmemo") {
        return memoIcons()[1];
    } else if (name == "t_rest") {
        // A memo going back up out of the trash into the note.
        g.setPen(grey);
        g.setBrush(QColor(230, 230, 240));
        g.drawRect(QRectF(1.5, 1.5, 9, 6));
        g.setBrush(QColor(120, 140, 200));
        g.drawRect(QRectF(2.5, 0.5, 4, 2));
        arrow(g, QPointF(11, 15), QPointF(11, 5), green);
    } else if (name == "p_copy") {
        // Two pages, one over the other.
        g.setPen(grey);
        g.setBrush(Qt::white);
        g.drawRect(QRectF(1.5, 1.5, 8, 10));
        g.setBrush(QColor(225, 235, 250));
        g.drawRect(QRectF(6.5, 4.5, 8, 10));
    } else {
        // Unknown names give a default-constructed QIcon, whose isNull is true.
        return {};
    }
    // The painter is ended before the pixmap is wrapped, so painting on it is complete when the
    // icon takes it.
    g.end();
    return QIcon(pm);
}

// Only these two exact names show a picture in menus.
bool showsIconInMenu(const QString& name) { return name == "t_rest" || name == "p_copy"; }

}  // namespace bq::ui
