#include "memoview/ui/externaleditor.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTimer>

#include "app/mainhost.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "platform/ui/desktop.h"
#include "window/ui/treeviewnone.h"

namespace bq::ui {

namespace {
QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

ExternalEditor::ExternalEditor(MainHost& host)
    : QObject(&host.mainWindow()), host_(host), desktop_(platform::createDesktop()), edit_(host.state()) {
    setObjectName(QStringLiteral("ExternalEditor"));

    QStackedWidget& notes = host_.notePages();
    Panel8 = new QLabel(QStringLiteral("編集保護中"), &notes);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    Panel8->setFixedSize(185, 25);
    Panel8->setAlignment(Qt::AlignCenter);
    Panel8->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel8->setLineWidth(1);
    Panel8->setAutoFillBackground(true);
    QPalette pal = Panel8->palette();
    // The note area is disabled under the notice; the notice itself reads
    // as it always does.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
        pal.setColor(g, QPalette::WindowText, Qt::black);
    }
    Panel8->setPalette(pal);
    Panel8->hide();
    notes.installEventFilter(this);
    connect(&notes, &QStackedWidget::currentChanged, this, [this] {
        if (Panel8->isVisible()) Panel8->raise();
    });

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(extedit::kWatchIntervalMs);
    connect(Timer3, &QTimer::timeout, this, &ExternalEditor::Timer3Timer);

    host_.mainWindow().installEventFilter(this);
}

ExternalEditor::~ExternalEditor() = default;

void ExternalEditor::setDesktop(std::unique_ptr<extedit::Desktop> desktop) { desktop_ = std::move(desktop); }

bool ExternalEditor::treeOrEditorFocused() const {
    if (!QApplication::activeWindow()) return false;
    QWidget* f = QApplication::focusWidget();
    if (!f) return false;
    QWidget* tree = host_.activeTree();
    TForm2* view = host_.memoView();
    auto within = [f](QWidget* w) { return w && (f == w || w->isAncestorOf(f)); };
    return within(tree) || (view && within(view->Editor1));
}

void ExternalEditor::editing() {
    MainState& st = host_.state();
    if (st.editflg == EditFlag::running) {
        const auto [save, quit] = edit_.saveAndQuit(*desktop_);
        if (save == extedit::Sent::notInFront || quit == extedit::Sent::notInFront)
            host_.showStatus(QString::fromUtf8(msg::kEditorNotInFront));
        return;
    }
    if (st.editflg != EditFlag::none) return;
    TreeNode* memo = st.document.active().tree.Selected();
    if (!memo) return;
    // A hot key pressed while another program is in front starts nothing.
    if (!treeOrEditorFocused()) return;

    TForm2* view = host_.memoView();
    // What the memo view shows of the memo goes with it.
    if (view) view->storeMemo();
    const extedit::ExternalEdit::Begun begun = edit_.begin(memo);
    if (!begun.ok) {
        if (!begun.message.empty()) report(begun.message, begun.detail);
        return;
    }
    // The notes take no input from here on, also while the editor starts:
    // the event loop runs meanwhile, and a click must not select another
    // memo under the edit.
    host_.noteArea().setEnabled(false);
    std::string error;
    const extedit::WindowId window = desktop_->ExecAndGetWindow(begun.argv, extedit::kWaitLimitMs, error);
    if (!error.empty())
        host_.showStatus(QString::fromUtf8(msg::kEditorNotStarted) + QString::fromLocal8Bit(error));
    else if (window == 0)
        host_.showStatus(QString::fromUtf8(msg::kEditorNoWindow));

    edit_.memostate = view && view->isVisible();
    if (view) view->hide();
    centrePanel8();
    Panel8->show();
    Panel8->raise();
    edit_.entered(window);
    if (window != 0) desktop_->bringToFront(window);
    Timer3->start();
}

void ExternalEditor::Timer3Timer() {
    if (!edit_.editorGone(*desktop_)) return;
    Timer3->stop();
    setoutClick();
}

void ExternalEditor::setoutClick() {
    MainState& st = host_.state();
    // While the editor is being started there is nothing to release yet.
    if (st.editflg != EditFlag::running) return;
    Timer3->stop();
    host_.noteArea().setEnabled(true);
    const extedit::ExternalEdit::Ended ended = edit_.end();
    // Text that came back changed is a change like any other: unsaved
    // until saved, and asked about before it could be lost.
    if (ended.changed) st.edittree = true;
    TForm2* view = host_.memoView();
    if (view && ended.memo && st.SelectNodes == ended.memo) view->showMemo(ended.memo);
    if (view && edit_.memostate) view->show();
    Panel8->hide();
    if (TTreeViewNone* tree = host_.activeTree()) tree->setFocus();
    if (!ended.message.empty()) report(ended.message, ended.detail);
}

void ExternalEditor::centrePanel8() {
    const QWidget& notes = host_.notePages();
    // Integer division truncating toward zero, also for a window smaller
    // than the notice.
    Panel8->move((notes.width() - Panel8->width()) / 2, (notes.height() - Panel8->height()) / 2);
}

void ExternalEditor::report(const std::string& message, const std::string& detail) {
    QString text = utf8(message);
    if (!detail.empty()) text += QStringLiteral("\r\n") + utf8(detail);
    host_.MsgBox(text, 2);
}

bool ExternalEditor::eventFilter(QObject* watched, QEvent* e) {
    if (watched == &host_.mainWindow() && e->type() == QEvent::Close &&
        host_.state().editflg == EditFlag::starting) {
        // The editor is being waited for inside this very call chain.
        e->ignore();
        return true;
    }
    if (watched == &host_.notePages() && e->type() == QEvent::Resize && Panel8->isVisible()) centrePanel8();
    return QObject::eventFilter(watched, e);
}

ExternalEditor* installExternalEditor(MainHost& host) {
    auto* x = new ExternalEditor(host);
    host.setHandler(QStringLiteral("editsClick"), [x](QAction*) { x->editing(); });
    host.setHandler(QStringLiteral("setoutClick"), [x](QAction*) { x->setoutClick(); });
    host.hooks().editing = [x] { x->editing(); };
    return x;
}

}  // namespace bq::ui
