// The floating memo view window with its two editors: Editor1 shows the
// selected memo of a note, Editor2 the selected memo of the Memo Pad.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QWidget>

namespace bq::ui {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QLabel* Label1;
    QStackedWidget* editors;
    QPlainTextEdit* Editor1;
    QPlainTextEdit* Editor2;

    void setOpacityByte(int alpha);
};

}  // namespace bq::ui
