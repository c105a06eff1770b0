/*
 * Collects the available area of every connected screen, primary first, as frame::Box values.
 * These are passed with the restored place and minimum size to frame::fitToScreens. fittedMessage
 * builds the status-bar text: the UTF-8 sentence, then placeText of both places joined by an
 * arrow.
 */
#include "window/ui/screens.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>

namespace bq::ui {

namespace {

// The primary screen first: a place that fits nowhere goes there.
QList<frame::Box> availableScreens() {
    QList<frame::Box> out;
    QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&out](QScreen* s) {
        // availableGeometry leaves out areas such as task bars, so windows are fitted to the
        // usable part of each screen.
        const QRect r = s->availableGeometry();
        out.push_back({r.x(), r.y(), r.width(), r.height()});
    };
    // With no primary screen, the list holds only the other screens in Qt's order; with no screens
    // at all, it is empty.
    if (primary) add(primary);
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary) add(s);
    return out;
}

}  // namespace

frame::Fitted fitToAvailableScreens(const frame::WindowPlace& place, const frame::FrameExtent& extent, int minWidth,
                                    int minHeight) {
    const QList<frame::Box> screens = availableScreens();
    return frame::fitToScreens(place, extent, std::vector<frame::Box>(screens.begin(), screens.end()), minWidth,
                               minHeight);
}

QString fittedMessage(const char* sentence, const frame::WindowPlace& before, const frame::WindowPlace& after) {
    return QString::fromUtf8(sentence) + QString::fromStdString(frame::placeText(before)) + QStringLiteral(" → ") +
           QString::fromStdString(frame::placeText(after));
}

}  // namespace bq::ui
