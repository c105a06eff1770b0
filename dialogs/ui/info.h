// The about box.
#pragma once

#include <QDialog>

namespace bq::ui {

class TCForms3 : public QDialog {
    Q_OBJECT
public:
    explicit TCForms3(QWidget* parent = nullptr);
};

}  // namespace bq::ui
