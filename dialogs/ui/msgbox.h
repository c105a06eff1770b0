// The program's message box: three button sets, answers 1 (Yes), 7 (No)
// and 2 (Cancel or closed).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace bq::ui {

class TCForms2 : public QDialog {
    Q_OBJECT
public:
    explicit TCForms2(QWidget* parent = nullptr);
    // typ 1: Yes/No, 2: Yes alone, 3: Yes/No/Cancel. Centred on `owner`.
    int MsgBox(const QString& mes, int typ, QWidget* owner);

    QLabel* Label1;  // title
    QLabel* Label3;  // message
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;

    // Tests answer instead of a user: when set, MsgBox returns it at once
    // and records the question.
    int scriptedAnswer = 0;
    QString lastMessage;
    int lastType = 0;
};

}  // namespace bq::ui
