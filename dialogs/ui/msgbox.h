// The program's message box: three button sets, answers 1 (Yes), 7 (No)
// and 2 (Cancel or closed).
#pragma once

#include <QLabel>
#include <QPushButton>

#include "dialogs/ui/cforms.h"

namespace bq::ui {

class TCForms2 : public TCForms {
    Q_OBJECT
public:
    explicit TCForms2(QWidget* parent = nullptr);
    // typ 1: Yes/No, 2: Yes alone, 3: Yes/No/Cancel. Centred on `owner`
    // (the screen when there is none).
    int MsgBox(const QString& mes, int typ, QWidget* owner);

    QWidget* Panel;           // content panel
    QLabel* TBXLabel1;        // the message
    QPushButton* TBXButton1;  // Yes
    QPushButton* TBXButton2;  // No
    QPushButton* TBXButton3;  // Cancel

    // Tests answer instead of a user: when set, MsgBox lays the box out,
    // returns it at once and records the question.
    int scriptedAnswer = 0;
    QString lastMessage;
    int lastType = 0;

    void TBXButton1Click() { done(1); }
    void TBXButton2Click() { done(7); }
    void TBXButton3Click() { done(2); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void arrange(const QString& mes, int typ, QWidget* owner);
};

}  // namespace bq::ui
