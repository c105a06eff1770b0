// Placing the settings dialog's widgets at the fixed spots of its pages.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace bq::ui::placing {

inline QLabel* label(QWidget* page, const QString& text, int x, int y, const char* name = nullptr) {
    auto* l = new QLabel(text, page);
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->adjustSize();
    return l;
}

// A width or height below 0 keeps the widget's own.
template <typename T>
T* placed(T* w, const char* name, int x, int y, int width = -1, int height = -1) {
    w->setObjectName(QString::fromLatin1(name));
    w->adjustSize();
    w->setGeometry(x, y, width < 0 ? w->width() : width, height < 0 ? w->height() : height);
    return w;
}

}  // namespace bq::ui::placing
