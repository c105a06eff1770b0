/*
 * Paints and drives the note tab strip: its tabs, the scroll and close controls, and dragging a
 * tab to reorder notes. The tabstrip rules supply all geometry (sides, control rectangles,
 * polygons, visible notes, hit tests), and this widget supplies sizes, fonts and mouse positions.
 * It observes the Document, keeping the current tab in view after switches and clamping the scroll
 * after removals. Tab presses only call setActive and leave the switch handling to observers. A
 * drag runs from PaintBox1StartDrag through dragMove and PaintBox1DragOver to PaintBox1DragDrop
 * and PaintBox1EndDrag, while a TCustomDragObject holds the picture and the blank pointer.
 */
#include "window/ui/tabstrip.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <array>

#include "model/mainstate.h"
#include "window/ui/dragobject.h"
#include "window/ui/fonts.h"
#include "window/ui/labelg.h"
#include "window/ui/qtext.h"

namespace bq::ui {

using namespace tabstrip;

namespace {

const QColor kBack(0xE4, 0xE2, 0xDE);
const QColor kGlyph(105, 105, 105);
const QColor kHover(128, 128, 128);
const QColor kSilver(0xC0, 0xC0, 0xC0);

// Accepts any range of TPoint, such as the corner lists the rules return.
QPolygon toPolygon(const auto& corners) {
    QPolygon poly;
    for (const TPoint& c : corners) poly << QPoint(c.x, c.y);
    return poly;
}

// The box layout that holds the strip beside the note pages, searched from
// the parent's layout down.
QBoxLayout* boxHolding(QLayout* l, QWidget* w) {
    // The search is depth-first and returns the first box layout that holds w directly. It returns
    // null when no layout holds the strip, in which case setPosition only changes the strip's
    // size.
    if (!l) return nullptr;
    if (l->indexOf(w) >= 0) return qobject_cast<QBoxLayout*>(l);
    for (int i = 0; i < l->count(); ++i)
        if (QLayout* inner = l->itemAt(i)->layout())
            if (QBoxLayout* b = boxHolding(inner, w)) return b;
    return nullptr;
}

}  // namespace

TNoteTabStrip::TNoteTabStrip(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("PaintBox1"));
    setMouseTracking(true);
    // The strip never takes keyboard focus; during a drag, Escape is caught by the drag object's
    // application-wide filter instead.
    setFocusPolicy(Qt::NoFocus);
    // Everything is painted here, every time, on top of nothing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(uiFont(UiFace::Tahoma, 11));
    side_ = sideOf(state_.Setting.al);
    // Only the thickness is fixed; the length follows the layout.
    if (vertical(side_))
        setFixedWidth(kThickness);
    else
        setFixedHeight(kThickness);
    // The strip stays registered for its lifetime and is removed in the destructor, so the
    // document never calls a destroyed strip.
    state_.document.addObserver(this);
}

TNoteTabStrip::~TNoteTabStrip() {
    state_.document.removeObserver(this);
    // A drag still running at destruction ends as not dropped, which gives the pointer back.
    if (dragObject_) dragObject_->Finished(false);
}

MainState& TNoteTabStrip::st() const { return state_; }
// Shorter than the setting's on a strip too short for one whole tab.
int TNoteTabStrip::tabsize() const { return tabLengthFor(st().Setting.tabsize, length()); }

// ------------------------------------------------------------- placement

void TNoteTabStrip::setPosition(TAlign al) {
    st().Setting.al = al;
    side_ = sideOf(al);
    // The old side's fixed size is undone first, so the other dimension is free to stretch.
    if (vertical(side_)) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(kThickness);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(kThickness);
    }
    if (QBoxLayout* box = parentWidget() ? boxHolding(parentWidget()->layout(), this) : nullptr) {
        // The strip is the box's first item: the direction puts it on its side.
        static constexpr QBoxLayout::Direction dirs[] = {QBoxLayout::TopToBottom, QBoxLayout::BottomToTop,
                                                         QBoxLayout::LeftToRight, QBoxLayout::RightToLeft};
        // static_cast<int>(side_) - 1 indexes dirs, so the sides are numbered 1 to 4 in the order
        // top, bottom, left, right. With the strip as the box's first item, that direction places
        // it on that edge.
        box->setDirection(dirs[static_cast<int>(side_) - 1]);
    }
    Panel3Resize();
}

void TNoteTabStrip::Panel3Resize() {
    // rects holds the control rectangles that both controlAt and the painter use, so it must
    // follow every size change.
    rects = controlsFor(side_, width(), height());
    update();
}

void TNoteTabStrip::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Panel3Resize();
    // Switches made before the strip had its size are caught up with now.
    if (!sized_) {
        sized_ = true;
        keepCurrentInView();
    }
}

void TNoteTabStrip::keepCurrentInView() {
    // Before the first layout the length is no length at all.
    if (!sized_) return;
    // The shift is recomputed from the current note's index, the tab length and the strip length
    // so that the current tab is visible.
    tabshift = keepInView(tabshift, st().document.activeIndex(), tabsize(), length());
    update();
}

void TNoteTabStrip::resetShift() {
    tabshift = 0;
    update();
}

void TNoteTabStrip::activeNoteChanged(int) { keepCurrentInView(); }

void TNoteTabStrip::noteRemoved(int) {
    // With fewer notes the first drawn tab must still be a note.
    tabshift = std::clamp(tabshift, 0, std::max(st().document.noteCount() - 1, 0));
    update();
}

// ------------------------------------------------------------- painting

const QImage& TNoteTabStrip::glyph(int index) {
    // The five 16x16 images are built on the first call and are, in index order, left, right,
    // cross, up and down.
    static const std::array<QImage, 5> glyphs = [] {
        std::array<QImage, 5> g;
        for (QImage& img : g) {
            img = QImage(16, 16, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
        }
        const QRgb c = kGlyph.rgb();
        // Triangles 4 px deep and 8 px wide around the centre (7.5, 7.5).
        for (int k = 0; k < 4; ++k)
            for (int j = 7 - k; j <= 8 + k; ++j) {
                g[0].setPixel(5 + k, j, c);   // left
                g[1].setPixel(10 - k, j, c);  // right
                g[3].setPixel(j, 5 + k, c);   // up
                g[4].setPixel(j, 10 - k, c);  // down
            }
        // The cross: two diagonals, two pixels thick.
        for (int t = 0; t < 8; ++t) {
            g[2].setPixel(4 + t, 4 + t, c);
            g[2].setPixel(4 + t, 11 - t, c);
            if (t < 7) {
                g[2].setPixel(5 + t, 4 + t, c);
                g[2].setPixel(4 + t, 10 - t, c);
            }
        }
        return g;
    }();
    // Indices outside 0 to 4 clamp to the nearest glyph.
    return glyphs.at(static_cast<std::size_t>(std::clamp(index, 0, 4)));
}

void TNoteTabStrip::TextFlip(QPainter& Client, int X, int Y, int Z, const std::string& s) const {
    const QFontMetrics drawn = Client.fontMetrics();
    const QFontMetrics window(font());
    const TextCodec& codec = st().document.codec();
    // The core TextFlip chooses the text shown within width Z. It measures whole strings with the
    // painter's font and single characters with the widget's font, decoding both with the
    // document's codec.
    const std::string shown = tabstrip::TextFlip(
        s, Z, [&](std::string_view t) { return drawn.horizontalAdvance(fromText(codec, t)); },
        [&](std::string_view ch) { return window.horizontalAdvance(fromText(codec, ch)); }, codec);
    const QString text = fromText(codec, shown);
    // In opaque mode, only a box as wide as the chosen text and one line high is filled. The text
    // is then drawn in transparent mode, and the caller's mode is restored afterwards.
    if (Client.backgroundMode() == Qt::OpaqueMode)
        Client.fillRect(QRect(X, Y, drawn.horizontalAdvance(text), drawn.height()), Client.background());
    const Qt::BGMode mode = Client.backgroundMode();
    Client.setBackgroundMode(Qt::TransparentMode);
    Client.drawText(X, Y + drawn.ascent(), text);
    Client.setBackgroundMode(mode);
}

namespace {

// Title text in the tab's fill, turned with the strip.
void drawTitle(const TNoteTabStrip& strip, QPainter& p, const TitlePlace& t, const QColor& fill, const QColor& text,
               const std::string& title) {
    // save and restore keep the translation, rotation and background settings from carrying over
    // to the next tab.
    p.save();
    p.translate(t.origin.x, t.origin.y);
    // The painter is moved to the title's origin and turned by -angle, so TextFlip draws at (0,0)
    // in the turned frame.
    p.rotate(-t.angle);
    p.setPen(text);
    p.setBackground(fill);
    p.setBackgroundMode(Qt::OpaqueMode);
    strip.TextFlip(p, 0, 0, t.limit, title);
    p.restore();
}

}  // namespace

void TNoteTabStrip::PaintBox1Paint(QPainter& p) {
    const TSetting& s = st().Setting;
    Document& doc = st().document;
    const int c = tabsize();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(rect(), kBack);
    // A width of 0 gives a cosmetic one-pixel pen.
    const QPen outline(Qt::black, 0);
    p.setFont(font());
    // The advance of "Mg" in the current font is passed to the title placement rules.
    const int mg = p.fontMetrics().horizontalAdvance(QStringLiteral("Mg"));

    const int current = doc.activeIndex();
    // drawnNotes lists the note indices that fit from tabshift on; slot is the position within the
    // strip, so note 7 with a tabshift of 5 draws in slot 2.
    for (int i : drawnNotes(tabshift, doc.noteCount(), c, length())) {
        const bool isCurrent = i == current;
        const int slot = i - tabshift;
        const QColor fill = colorFromValue(isCurrent ? s.tabat : s.tabbt);
        const QColor text = colorFromValue(isCurrent ? s.tabaf : s.tabbf);
        p.setPen(outline);
        p.setBrush(fill);
        p.drawPolygon(toPolygon(tabPolygon(side_, slot, c, isCurrent)));
        drawTitle(*this, p, titlePlace(side_, slot, c, isCurrent, mg), fill, text, doc.note(i).title);
    }

    // The control area is cleared after the tabs are drawn, so any tab reaching under the controls
    // is hidden behind them.
    const TRect& ib = rects.iconback;
    p.fillRect(QRect(ib.left, ib.top, ib.right - ib.left, ib.bottom - ib.top), kBack);
    for (const GlyphPlace& g : glyphPlaces(side_, rects)) p.drawImage(g.at.x, g.at.y, glyph(g.glyph));

    const TRect* hover = TabState == TTabState::tLeft    ? &rects.rLr
                         : TabState == TTabState::tRight ? &rects.rRr
                         : TabState == TTabState::tClose ? &rects.rCr
                                                         : nullptr;
    if (hover) {
        p.setPen(QPen(kHover, 0));
        p.setBrush(Qt::NoBrush);
        // Right and bottom are pulled in by one pixel because a rectangle drawn with a pen covers
        // its width plus one.
        p.drawRect(QRect(hover->left, hover->top, hover->right - hover->left - 1, hover->bottom - hover->top - 1));
    }

    // markerShown_ is set only by PaintBox1DragOver, so the marker first appears once the pointer
    // has moved inside the strip after the drag began.
    if (dragging_ && markerShown_) {
        p.setPen(outline);
        p.setBrush(Qt::black);
        p.drawPolygon(toPolygon(markerTriangle(side_, dragnow, c)));
    }
    // The picture follows the pointer only while it is over the strip, and disappears once
    // Finished has cleared the drag object's image flag.
    if (dragging_ && overStrip_ && dragObject_ && dragObject_->dragImageShown())
        p.drawImage(dragPos_ - dragObject_->hotSpot(), dragObject_->GetDragImages());
}

void TNoteTabStrip::paintEvent(QPaintEvent*) {
    // A position changed elsewhere (the settings, the side commands) takes
    // effect here; the layout is not touched while painting.
    if (sideOf(st().Setting.al) != side_ && !repositionQueued_) {
        repositionQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                repositionQueued_ = false;
                setPosition(st().Setting.al);
            },
            Qt::QueuedConnection);
    }
    QPainter p(this);
    PaintBox1Paint(p);
}

void TNoteTabStrip::CreateTab(QPainter& ACanvas, int i, const QColor& TabColor, const QColor& BackColor,
                              const std::string& srt, int alg) const {
    // Values of alg outside 1 to 4 clamp to the nearest side.
    const Side s = static_cast<Side>(std::clamp(alg, 1, 4));
    const int c = tabsize();
    ACanvas.save();
    ACanvas.setBrush(TabColor);
    ACanvas.drawPolygon(toPolygon(createTabPolygon(s, i, c)));
    const int mg = ACanvas.fontMetrics().horizontalAdvance(QStringLiteral("Mg"));
    drawTitle(*this, ACanvas, createTabTitle(s, i, c, mg), TabColor, BackColor, srt);
    ACanvas.restore();
}

QImage TNoteTabStrip::dragPicture() const {
    const TPoint size = dragPictureSize(side_, tabsize());
    // Transparent where the mask would be white: only the tab shows.
    QImage img(size.x, size.y, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    // The picture shows slot 0 with a silver fill and the current note's title in black.
    CreateTab(p, 0, kSilver, Qt::black, st().document.active().title, static_cast<int>(side_));
    return img;
}

// ------------------------------------------------------------- mouse

void TNoteTabStrip::PaintBox1MouseDown(Qt::MouseButton button, QPoint pos) {
    emit pressed();
    // A right press only emits pressed; the rename is requested on the release.
    if (button == Qt::RightButton) return;
    Document& doc = st().document;
    // The hover state is taken where the press is, so a press right after
    // the close control was used (and the question declined) does not fall
    // through to a tab hidden under the controls.
    TabState = controlAt(rects, pos.x(), pos.y());
    // The drag fields are reset on every press, and only a press on a tab fills them from
    // pressOnTabs.
    dragp = 0;
    dragnow = -1;
    switch (TabState) {
        case TTabState::tLeft:
            tabshift = scrollBack(tabshift);
            break;
        case TTabState::tRight:
            tabshift = scrollForward(tabshift, doc.noteCount(), length(), tabsize());
            break;
        case TTabState::tClose:
            // TabState goes back to none before closeRequested is emitted, so the close control's
            // frame is not painted afterwards.
            TabState = TTabState::tNone;
            emit closeRequested();
            break;
        case TTabState::tNone: {
            const TabPress r =
                pressOnTabs(side_, pos.x(), pos.y(), tabsize(), tabshift, doc.activeIndex(), doc.noteCount());
            // The window runs the switch handling for every change of note.
            if (r.switchTo >= 0) doc.setActive(r.switchTo);
            dragp = r.dragp;
            dragnow = r.dragnow;
            break;
        }
    }
    update();
    emit treeEntered();
}

void TNoteTabStrip::PaintBox1MouseMove(Qt::MouseButtons buttons, QPoint pos) {
    // Over a control, a move only updates the hover state. The first move off a control clears it
    // and ends there, so a drag starts only on a move that is over no control.
    const TTabState over = controlAt(rects, pos.x(), pos.y());
    if (over != TTabState::tNone) {
        if (TabState != over) {
            TabState = over;
            update();
        }
        return;
    }
    if (TabState != TTabState::tNone) {
        TabState = TTabState::tNone;
        update();
        return;
    }
    // startsDrag decides from the press position dragp, the pressed slot dragnow and the pointer's
    // current position along the strip.
    if ((buttons & Qt::LeftButton) && startsDrag(dragp, dragnow, along(side_, pos.x(), pos.y()))) {
        dragPos_ = pos;
        PaintBox1StartDrag();
    }
}

void TNoteTabStrip::PaintBox1MouseUp(Qt::MouseButton button, QPoint pos) {
    // Only right releases reach here for renaming; left releases are handled as clicks or drops by
    // mouseReleaseEvent.
    if (button != Qt::RightButton) return;
    Document& doc = st().document;
    // noteAt returns -1 off the tabs, so right releases on the controls or on empty strip do
    // nothing.
    const int i = noteAt(along(side_, pos.x(), pos.y()), tabsize(), tabshift, doc.noteCount());
    if (i >= 0) emit renameRequested(i, mapToGlobal(pos));
}

void TNoteTabStrip::PaintBox1Click() { emit pressed(); }

void TNoteTabStrip::mousePressEvent(QMouseEvent* e) {
    // leftPressInside_ makes a left release count as a click only if the press began on the strip.
    if (e->button() == Qt::LeftButton) leftPressInside_ = true;
    PaintBox1MouseDown(e->button(), e->position().toPoint());
}

void TNoteTabStrip::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (!dragging_) {
        PaintBox1MouseMove(e->buttons(), pos);
        return;
    }
    // A release lost elsewhere ends the drag as the platform's would.
    if (!(e->buttons() & Qt::LeftButton)) {
        cancelDrag();
        return;
    }
    dragMove(pos);
}

void TNoteTabStrip::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (dragging_) {
        // While dragging, releases of other buttons are ignored and the drag goes on.
        if (e->button() != Qt::LeftButton) return;
        // A release outside the strip ends the drag without moving a note.
        if (rect().contains(pos)) PaintBox1DragDrop(pos);
        PaintBox1EndDrag();
        leftPressInside_ = false;
        return;
    }
    PaintBox1MouseUp(e->button(), pos);
    if (e->button() == Qt::LeftButton) {
        if (leftPressInside_ && rect().contains(pos)) PaintBox1Click();
        leftPressInside_ = false;
    }
}

void TNoteTabStrip::mouseLeft() {
    // During a drag the hover state is left as it is.
    if (dragging_ || TabState == TTabState::tNone) return;
    TabState = TTabState::tNone;
    update();
}

void TNoteTabStrip::leaveEvent(QEvent* e) {
    mouseLeft();
    QWidget::leaveEvent(e);
}

// ------------------------------------------------------------- dragging

void TNoteTabStrip::PaintBox1StartDrag() {
    // drag_enter_sw makes the first PaintBox1DragOver return at once, standing in for the enter
    // message.
    drag_enter_sw = true;
    // The object is parented to the top-level window and deletes itself through deleteLater in
    // Finished.
    auto* obj = new TCustomDragObject(window(), dragPicture());
    // This connection is how Escape, pressed anywhere in the application, reaches cancelDrag.
    connect(obj, &TCustomDragObject::cancelRequested, this, &TNoteTabStrip::cancelDrag);
    dragObject_ = obj;
    dragging_ = true;
    markerShown_ = false;
    // The drag begins over the strip: that is its enter message.
    overStrip_ = rect().contains(dragPos_);
    update();
}

void TNoteTabStrip::dragMove(QPoint pos) {
    dragPos_ = pos;
    const bool inside = rect().contains(pos);
    const bool entering = inside && !overStrip_;
    overStrip_ = inside;
    // Enter and leave only show or hide the picture.
    if (inside && !entering) PaintBox1DragOver(pos);
    update();
}

void TNoteTabStrip::PaintBox1DragOver(QPoint pos) {
    if (!dragObject_) return;
    if (drag_enter_sw) {
        drag_enter_sw = false;
        return;
    }
    const int p = along(side_, pos.x(), pos.y());
    // If the pointer is still over the marked slot there is nothing to update.
    if (slotAt(p, tabsize()) == dragnow) return;
    dragnow = markerSlot(p, tabsize(), st().document.noteCount());
    markerShown_ = true;
    update();
}

void TNoteTabStrip::PaintBox1DragDrop(QPoint pos) {
    dragp = 0;
    if (!dragObject_) return;
    Document& doc = st().document;
    // dropIndex converts the position along the strip into a note index, and moveNote takes the
    // current note there.
    const int i = dropIndex(along(side_, pos.x(), pos.y()), tabsize(), tabshift, doc.noteCount());
    if (i != doc.activeIndex()) {
        doc.moveNote(doc.activeIndex(), i);
        st().document.edittree = true;
    }
    // Finished(true) comes first, so the Finished(false) in PaintBox1EndDrag does nothing and the
    // drop result stands.
    dragObject_->Finished(true);
    update();
}

void TNoteTabStrip::PaintBox1EndDrag() {
    dragp = 0;
    dragging_ = false;
    markerShown_ = false;
    overStrip_ = false;
    drag_enter_sw = false;
    if (dragObject_) dragObject_->Finished(false);
    update();
    emit dragEnded();
}

void TNoteTabStrip::cancelDrag() {
    // The check makes an Escape or lost release that arrives after the drag has ended do nothing.
    if (dragging_) PaintBox1EndDrag();
}

// ------------------------------------------------------------- wheel

bool TNoteTabStrip::wheelSwitch(int delta) {
    Document& doc = st().document;
    // wheelTarget gets the tabwheel setting as well; an unchanged target returns false without
    // repainting.
    const int target = wheelTarget(doc.activeIndex(), doc.noteCount(), delta, st().Setting.tabwheel);
    if (target == doc.activeIndex()) return false;
    doc.setActive(target);  // the window runs the switch handling
    update();
    return true;
}

void TNoteTabStrip::wheelEvent(QWheelEvent* e) {
    if (!st().Setting.tabwheel) {
        // Ignoring the event lets Qt pass it on to the parent widget.
        e->ignore();
        return;
    }
    wheelSwitch(e->angleDelta().y());
    e->accept();
}

}  // namespace bq::ui
