// The settings dialog.
#pragma once

#include <QDialog>

namespace bq::ui {

class TCForms1 : public QDialog {
    Q_OBJECT
public:
    explicit TCForms1(QWidget* parent = nullptr);
};

}  // namespace bq::ui
