// The Search Pad's content below its header (the window's Panel5): the
// search bar `Panel6` with the keyword box and the search button, the
// progress gauge, the hit list, and the options panel `Panel10` once it is
// built.
#pragma once

#include <QObject>

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace bq::ui {

class MainHost;

class SearchPad : public QObject {
    Q_OBJECT
public:
    explicit SearchPad(MainHost& host);

    // The hits name memos by position: any change of a tree empties them.
    void emptyHitList();

    QLineEdit* Edit1 = nullptr;
    QPushButton* searchb = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QWidget* Panel10 = nullptr;  // the search options

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    MainHost& host_;
};

// Builds the Search Pad into the host's Panel5.
SearchPad* installSearchPad(MainHost& host);

}  // namespace bq::ui
