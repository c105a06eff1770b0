/*
 * Builds the about box on the TCForms frame, showing only the title strip. Its content panel holds
 * four fixed texts, two link labels and a close button. Clicking a link hands an address to
 * openUrl, which tests can replace, and then closes the box. Each time the box is shown it is
 * centred on its owner's current outer rectangle and the close button takes the focus.
 */
#include "dialogs/ui/info.h"

#include <QDesktopServices>
#include <QMouseEvent>

#include "window/ui/fonts.h"

namespace bq::ui {

void TLinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // The signal fires only after QLabel's own handling, and only for a left release inside the
    // label.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

TCForms3::TCForms3(QWidget* parent) : TCForms(parent) {
    setObjectName("CForms3");
    // The default opener goes through QDesktopServices. Its result is ignored by both link
    // handlers.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // The title bar is disabled as well as hidden, so it takes no input.
    Panel2->setEnabled(false);
    setTitleBarVisible(false);
    setTitleStripVisible(true);
    Label2->setText(QString());

    TBXAlignmentPanel1 = new QWidget(this);
    TBXAlignmentPanel1->setObjectName("TBXAlignmentPanel1");
    TBXAlignmentPanel1->setFont(uiFont(UiFace::PGothic, 12));
    QPalette pp = TBXAlignmentPanel1->palette();
    pp.setColor(QPalette::Window, buttonFace());
    TBXAlignmentPanel1->setPalette(pp);
    TBXAlignmentPanel1->setAutoFillBackground(true);

    auto text = [this](const char* name, const QString& caption, int y) {
        auto* l = new QLabel(caption, TBXAlignmentPanel1);
        l->setObjectName(name);
        l->move(16, y);
        // Each text is placed at x = 16 and sized to fit its caption.
        l->adjustSize();
        return l;
    };
    ProductName = text("ProductName", QStringLiteral("BranchQuill"), 16);
    VersionText = text("VersionText", QStringLiteral("Version 0.22"), 32);
    Notice = text("Notice", QStringLiteral("このソフトウェアはフリーソフトです。"), 56);
    RightsHolder = text("RightsHolder", QStringLiteral("Copyright (C) BranchQuill Project"), 72);

    auto link = [this](const char* name, const QString& caption, int y, int w) {
        auto* l = new TLinkLabel(caption, TBXAlignmentPanel1);
        l->setObjectName(name);
        // Links get a fixed width and a height of 14 rather than a size fitted to the text.
        l->setGeometry(16, y, w, 14);
        l->setCursor(Qt::PointingHandCursor);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 0xCC));
        l->setPalette(p);
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
        return l;
    };
    // TBXLink1Click opens whatever this label's text is, so its caption is also its target.
    TBXLink1 = link("TBXLink1", QString::fromLatin1(kProjectPage), 88, 129);
    TBXLink2 = link("TBXLink2", QStringLiteral("ご意見・ご要望はこちら"), 104, 161);
    connect(TBXLink1, &TLinkLabel::clicked, this, &TCForms3::TBXLink1Click);
    connect(TBXLink2, &TLinkLabel::clicked, this, &TCForms3::TBXLink2Click);

    vclose = new QPushButton(QStringLiteral("閉じる"), TBXAlignmentPanel1);
    vclose->setObjectName("vclose");
    vclose->setGeometry(136, 20, 76, 20);
    connect(vclose, &QPushButton::clicked, this, &TCForms3::vcloseClick);

    setContentPanel(TBXAlignmentPanel1);
    setClientSize(235, 151);
    // A client size of 235 x 151 makes the window 239 x 155, and that size is then fixed.
    setFixedSize(size());
}

void TCForms3::TBXLink1Click() {
    openUrl(QUrl(TBXLink1->text()));
    // The box closes whether or not the address opened.
    close();
}

void TCForms3::TBXLink2Click() {
    openUrl(QUrl(QString::fromLatin1(kContactPage)));
    close();
}

void TCForms3::showEvent(QShowEvent* e) {
    // Every opening centres the box on the main window, wherever it was
    // dragged to the last time.
    if (QWidget* owner = parentWidget()) {
        const QRect o = outerGeometry(owner);
        // Example: an owner at (100,50) of 800 x 600 and a box of 239 x 155 give x = 100 + 561/2 =
        // 380 and y = 50 + 445/2 = 272.
        move(o.x() + (o.width() - width()) / 2, o.y() + (o.height() - height()) / 2);
    }
    TCForms::showEvent(e);
    // The focus is set after the base show, so it lands on the close button every time.
    vclose->setFocus();
}

}  // namespace bq::ui
