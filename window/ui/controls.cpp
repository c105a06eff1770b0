/*
 * Provides a list view whose scroll bars are switched off and a scroll area that reports slider
 * actions. Each action is turned into a ScrollCode and handed to OnHScroll or OnVScroll together
 * with the slider position. A handler may change that position, and the bar then moves there. The
 * horizontal bar also reports the thumb's release, which it sends as action -1.
 */
#include "window/ui/controls.h"

#include <QScrollBar>

namespace bq::ui {

TListBoxNone::TListBoxNone(QWidget* parent) : QListView(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TMyScrollBox::TMyScrollBox(QWidget* parent) : QScrollArea(parent) {
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { scrolled(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { scrolled(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { scrolled(Qt::Horizontal, -1); });
}

namespace {

// The -1 sent on release and any unlisted action both end as scPosition, and scEndScroll is never
// produced here.
int scrollCode(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return scLineUp;
        case QAbstractSlider::SliderSingleStepAdd:
            return scLineDown;
        case QAbstractSlider::SliderPageStepSub:
            return scPageUp;
        case QAbstractSlider::SliderPageStepAdd:
            return scPageDown;
        case QAbstractSlider::SliderMove:
            return scTrack;
        case QAbstractSlider::SliderToMinimum:
            return scTop;
        case QAbstractSlider::SliderToMaximum:
            return scBottom;
        default:
            return scPosition;  // -1: the thumb was let go
    }
}

}  // namespace

void TMyScrollBox::scrolled(Qt::Orientation o, int action) {
    const int code = scrollCode(action);
    QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const ScrollEvent& handler = o == Qt::Horizontal ? OnHScroll : OnVScroll;
    if (!handler) return;
    // Vertical actions other than dragging the thumb are dropped, which is what the class's
    // comment promises.
    if (o == Qt::Vertical && code != scTrack) return;
    // The slider already stands where the action takes it; a handler that
    // moves it changes where the scroll ends up.
    int pos = bar->sliderPosition();
    const int before = pos;
    handler(this, code, pos);
    // The slider is only set again when the handler changed the position, so an untouched position
    // leaves the action's own result.
    if (pos != before) bar->setSliderPosition(pos);
}

}  // namespace bq::ui
