/*
 * Holds the picture of a tab being dragged and keeps the pointer blank while the drag lasts. The
 * constructor pushes an application-wide override cursor and filters every event in the
 * application, reporting Escape as cancelRequested. Finished ends the drag once: it stops the
 * filter, pops the cursor and schedules deletion. The destructor pops the cursor again only if
 * that is still owed.
 */
#include "window/ui/dragobject.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>

namespace bq::ui {

TCustomDragObject::TCustomDragObject(QObject* owner, QImage picture) : QObject(owner), picture_(std::move(picture)) {
    setObjectName(QStringLiteral("TCustomDragObject"));
    QGuiApplication::setOverrideCursor(QCursor(GetDragCursor()));
    pointerHidden_ = true;
    // The strip has no keyboard focus of its own; Escape is caught wherever
    // it goes.
    QCoreApplication::instance()->installEventFilter(this);
}

TCustomDragObject::~TCustomDragObject() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    restorePointer();
}

void TCustomDragObject::restorePointer() {
    // pointerHidden_ makes sure the cursor pushed in the constructor is popped exactly once,
    // whichever of Finished or the destructor runs first.
    if (!pointerHidden_) return;
    pointerHidden_ = false;
    QGuiApplication::restoreOverrideCursor();
}

void TCustomDragObject::Finished(bool dropped) {
    // Repeated calls are ignored, so the first dropped value stands and deleteLater is queued only
    // once.
    if (finished_) return;
    finished_ = true;
    dropped_ = dropped;
    imageShown_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
    restorePointer();
    deleteLater();
}

bool TCustomDragObject::eventFilter(QObject* watched, QEvent* e) {
    // This acts only until Finished, and returning true swallows the key so no widget also acts on
    // it.
    if (!finished_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        emit cancelRequested();
        return true;
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace bq::ui
