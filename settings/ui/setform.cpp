#include "settings/ui/setform.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "dialogs/ui/msgbox.h"

namespace bq::ui {

TCForms1::TCForms1(TCForms2* box, QWidget* parent) : QDialog(parent), box_(box) {
    setObjectName("CForms1");
    setWindowTitle(QStringLiteral("\u3000BranchQuill"));
    resize(559, 372);
    auto* v = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addStretch();
    v->addWidget(buttons);
}

int TCForms1::MsgBox(const QString& mes, int typ) { return box_ ? box_->MsgBox(mes, typ, this) : 2; }

}  // namespace bq::ui
