// What a note tab carries while it is dragged along the strip: the tab's
// picture, and a hidden pointer for as long as the drag lasts.
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>

namespace bq::ui {

class TCustomDragObject : public QObject {
    Q_OBJECT
public:
    // Created on the main window when the drag starts; the pointer is hidden
    // from then until Finished.
    TCustomDragObject(QObject* owner, QImage picture);
    ~TCustomDragObject() override;

    // The drag is over, dropped or not: the pointer comes back and the
    // object goes away by itself.
    void Finished(bool dropped);
    bool finished() const { return finished_; }
    bool dropped() const { return dropped_; }

    static Qt::CursorShape GetDragCursor() { return Qt::BlankCursor; }
    const QImage& GetDragImages() const { return picture_; }
    QPoint hotSpot() const { return {picture_.width() / 2, picture_.height() / 2}; }
    void HideDragImage() { imageShown_ = false; }
    void ShowDragImage() { imageShown_ = true; }
    bool dragImageShown() const { return imageShown_; }

signals:
    // Escape pressed while dragging.
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void restorePointer();
    QImage picture_;
    bool imageShown_ = true;
    bool pointerHidden_ = false;
    bool finished_ = false;
    bool dropped_ = false;
};

}  // namespace bq::ui
