#include "memoview/ui/view.h"

#include <QVBoxLayout>

namespace bq::ui {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("Form2");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumSize(200, 200);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(0);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    v->addWidget(Label1);
    editors = new QStackedWidget(this);
    Editor1 = new QPlainTextEdit(editors);
    Editor1->setObjectName("Editor1");
    Editor2 = new QPlainTextEdit(editors);
    Editor2->setObjectName("Editor2");
    editors->addWidget(Editor1);
    editors->addWidget(Editor2);
    v->addWidget(editors);
    setStyleSheet(QStringLiteral("#Form2 { background: rgb(128,128,128); }"));
}

void TForm2::setOpacityByte(int alpha) { setWindowOpacity((alpha & 0xFF) / 255.0); }

}  // namespace bq::ui
