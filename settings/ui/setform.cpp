#include "settings/ui/setform.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace bq::ui {

TCForms1::TCForms1(QWidget* parent) : QDialog(parent) {
    setObjectName("CForms1");
    setWindowTitle(QStringLiteral("\u3000BranchQuill"));
    resize(559, 372);
    auto* v = new QVBoxLayout(this);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addStretch();
    v->addWidget(box);
}

}  // namespace bq::ui
