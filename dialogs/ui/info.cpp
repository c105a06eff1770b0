#include "dialogs/ui/info.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bq::ui {

TCForms3::TCForms3(QWidget* parent) : QDialog(parent) {
    setObjectName("CForms3");
    setWindowTitle(QStringLiteral("\u3000BranchQuill"));
    auto* v = new QVBoxLayout(this);
    auto* l = new QLabel(QStringLiteral("BranchQuill"), this);
    l->setAlignment(Qt::AlignCenter);
    v->addWidget(l);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(ok);
}

}  // namespace bq::ui
