#include "memoview/ui/searchpad.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "app/mainhost.h"
#include "model/mainstate.h"

namespace bq::ui {

SearchPad::SearchPad(MainHost& host) : QObject(&host.mainWindow()), host_(host) {
    setObjectName(QStringLiteral("SearchPad"));
    QWidget* pad = host.frame().Panel5;
    auto* row = new QWidget(pad);
    row->setObjectName("Panel6");
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(2, 2, 2, 2);
    Edit1 = new QLineEdit(row);
    Edit1->setObjectName("Edit1");
    searchb = new QPushButton(QStringLiteral("検索"), row);
    searchb->setObjectName("searchb");
    h->addWidget(Edit1, 1);
    h->addWidget(searchb);
    pad->layout()->addWidget(row);
    Gauge1 = new QProgressBar(pad);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(4);
    pad->layout()->addWidget(Gauge1);
    ListBox1 = new QListWidget(pad);
    ListBox1->setObjectName("ListBox1");
    pad->layout()->addWidget(ListBox1);
    qApp->installEventFilter(this);
}

bool SearchPad::eventFilter(QObject* watched, QEvent* e) {
    // A press outside the search options panel closes it.
    if (e->type() == QEvent::MouseButtonPress && Panel10 && Panel10->isVisible()) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            const QPoint p = Panel10->mapFromGlobal(me->globalPosition().toPoint());
            if (!Panel10->rect().contains(p)) Panel10->hide();
        }
    }
    return QObject::eventFilter(watched, e);
}

void SearchPad::emptyHitList() {
    host_.state().SearchList.clear();
    ListBox1->clear();
}

SearchPad* installSearchPad(MainHost& host) { return new SearchPad(host); }

}  // namespace bq::ui
