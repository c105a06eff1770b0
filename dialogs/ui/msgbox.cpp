#include "dialogs/ui/msgbox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace bq::ui {

TCForms2::TCForms2(QWidget* parent) : QDialog(parent) {
    setObjectName("CForms2");
    setWindowTitle(QStringLiteral("\u3000BranchQuill"));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("\u3000BranchQuill"), this);
    Label1->setObjectName("Label1");
    Label1->hide();
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    Label3->setAlignment(Qt::AlignCenter);
    v->addWidget(Label3);
    auto* h = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("はい(&Y)"), this);
    Button2 = new QPushButton(QStringLiteral("いいえ(&N)"), this);
    Button3 = new QPushButton(QStringLiteral("キャンセル(&C)"), this);
    Button1->setObjectName("Button1");
    Button2->setObjectName("Button2");
    Button3->setObjectName("Button3");
    h->addStretch();
    for (auto* b : {Button1, Button2, Button3}) h->addWidget(b);
    h->addStretch();
    v->addLayout(h);
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(7); });
    connect(Button3, &QPushButton::clicked, this, [this] { done(2); });
}

int TCForms2::MsgBox(const QString& mes, int typ, QWidget* owner) {
    lastMessage = mes;
    lastType = typ;
    if (scriptedAnswer) return scriptedAnswer;
    QString text = mes;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Label3->setText(text);
    Button1->setVisible(true);
    Button2->setVisible(typ == 1 || typ == 3);
    Button3->setVisible(typ == 3);
    adjustSize();
    if (owner) {
        const QRect o = owner->frameGeometry();
        move(o.center() - QPoint(width() / 2, height() / 2));
    }
    const int r = exec();
    return r == 1 || r == 7 ? r : 2;
}

}  // namespace bq::ui
