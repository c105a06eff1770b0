// The about box.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <functional>

#include "dialogs/ui/cforms.h"

namespace bq::ui {

// A text that opens a web page when clicked.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class TCForms3 : public TCForms {
    Q_OBJECT
public:
    explicit TCForms3(QWidget* parent = nullptr);

    static constexpr const char* kProjectPage = "https://bq.example/";
    static constexpr const char* kContactPage = "https://bq.example/contact/";

    QWidget* TBXAlignmentPanel1;  // content panel
    QLabel* ProductName;
    QLabel* VersionText;
    QLabel* Notice;
    QLabel* RightsHolder;
    TLinkLabel* TBXLink1;  // its caption is the address it opens
    TLinkLabel* TBXLink2;
    QPushButton* vclose;

    // Hands an address to the desktop's opener; tests put their own here.
    std::function<bool(const QUrl&)> openUrl;

    void vcloseClick() { close(); }
    void TBXLink1Click();
    void TBXLink2Click();

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace bq::ui
