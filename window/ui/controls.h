// Trees and lists that leave scrolling to a scroll box around them, and the
// scroll box that reports its scrolling.
#pragma once

#include <QListView>
#include <QScrollArea>
#include <functional>

namespace bq::ui {

// A list that never shows scroll bars of its own (the Search Pad's hit
// list); the scroll box beside it does the scrolling. It shows whatever
// model it is given, so a long list of rows need not be copied into items.
class TListBoxNone : public QListView {
    Q_OBJECT
public:
    explicit TListBoxNone(QWidget* parent = nullptr);
};

// Scroll codes as the handlers see them.
enum ScrollCode {
    scLineUp = 0,
    scLineDown = 1,
    scPageUp = 2,
    scPageDown = 3,
    scPosition = 4,  // the thumb was released here
    scTrack = 5,     // the thumb is being dragged
    scTop = 6,
    scBottom = 7,
    scEndScroll = 8,
};

// A scroll box that tells its owner about scrolling: OnHScroll for every
// horizontal scroll code, OnVScroll only while the vertical thumb is being
// dragged. A handler may change the position; the scroll box then goes
// there.
class TMyScrollBox : public QScrollArea {
    Q_OBJECT
public:
    using ScrollEvent = std::function<void(QObject* sender, int scrollCode, int& scrollPos)>;

    explicit TMyScrollBox(QWidget* parent = nullptr);

    ScrollEvent OnHScroll;
    ScrollEvent OnVScroll;

private:
    void scrolled(Qt::Orientation o, int action);
};

}  // namespace bq::ui
