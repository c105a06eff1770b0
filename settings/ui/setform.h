// The settings dialog.
#pragma once

#include <QDialog>

namespace bq::ui {

class TCForms2;

class TCForms1 : public QDialog {
    Q_OBJECT
public:
    // `box` is the program's message box; the dialog's questions use it.
    explicit TCForms1(TCForms2* box = nullptr, QWidget* parent = nullptr);

    // The message box centred on this dialog rather than the main window.
    int MsgBox(const QString& mes, int typ);

private:
    TCForms2* box_;
};

}  // namespace bq::ui
