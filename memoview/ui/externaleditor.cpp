#include "memoview/ui/externaleditor.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTimer>

#include "host/mainhost.h"
#include "memoview/ui/encodingask.h"
#include "memoview/ui/view.h"
#include "model/document.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "model/syspath.h"
#include "model/textfile.h"
#include "platform/ui/desktop.h"
#include "window/ui/qtext.h"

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
}

ExternalEditor::~ExternalEditor() = default;

void ExternalEditor::setDesktop(std::unique_ptr<extedit::Desktop> desktop) { desktop_ = std::move(desktop); }

bool ExternalEditor::treeOrEditorFocused() const {
    if (!QApplication::activeWindow()) return false;
    QWidget* f = QApplication::focusWidget();
    if (!f) return false;
    QWidget* tree = host_.trees().activeTreeWidget();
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
    std::string error;
    const extedit::ProcessId process = desktop_->start(begun.argv, error);
    if (process == 0) {
        edit_.abandon();
        report(msg::kEditorNotStarted, syspath::forDisplay(st.Setting.editpath) + " (" + error + ")");
        return;
    }
    // The notes take no input until the editor is done: a click must not
    // select another memo under the edit.
    host_.noteArea().setEnabled(false);
    edit_.memostate = view && view->isVisible();
    if (view) view->hide();
    centrePanel8();
    Panel8->show();
    Panel8->raise();
    edit_.entered(*desktop_, process);
    // The editor's window is raised when it shows; the watch finds it.
    Timer3->start();
}

void ExternalEditor::Timer3Timer() {
    const extedit::ExternalEdit::Watch w = edit_.watch(*desktop_);
    if (w.raise != 0) desktop_->bringToFront(w.raise);
    if (!w.over) return;
    Timer3->stop();
    const bool noWindow = !edit_.windowShown;
    setoutClick();
    if (noWindow && desktop_->seesWindows()) host_.showStatus(QString::fromUtf8(msg::kEditorNoWindow));
}

void ExternalEditor::setoutClick() {
    if (!release()) return;
    if (closeAwaited_) {
        closeAwaited_ = false;
        // After the handler that ended the edit has returned.
        QTimer::singleShot(0, &host_.mainWindow(), [this] { host_.mainWindow().close(); });
    }
}

bool ExternalEditor::release(bool quiet) {
    MainState& st = host_.state();
    // While the editor is being started there is nothing to release yet.
    if (st.editflg != EditFlag::running) return false;
    Timer3->stop();
    host_.noteArea().setEnabled(true);
    const extedit::ExternalEdit::Ended ended = edit_.end();
    // Text that came back changed is a change like any other: unsaved
    // until saved, and asked about before it could be lost.
    if (ended.changed) st.document.edittree = true;
    std::vector<char32_t> lost = ended.unmappable;
    // A plain memo of a Shift_JIS document can keep what came back once
    // the document is UTF-8: the file is read again into it.
    if (!quiet && !lost.empty() && ended.memo && ended.memo->data() && ended.memo->data()->FFile.empty() &&
        offerUtf8(host_, lost, false)) {
        const TextFileRead again = readTextFile(edit_.editout);
        if (again.ok) {
            extedit::ReadBack back =
                extedit::memoFromEditorFile(again.bytes, st.Setting.editcode, memoCodec(*ended.memo));
            ended.memo->data()->FText = std::move(back.lines);
            lost = std::move(back.unmappable);
            st.document.edittree = true;
        }
    }
    TForm2* view = host_.memoView();
    if (view && ended.memo && st.SelectNodes == ended.memo) view->showMemo(ended.memo);
    if (view && edit_.memostate) view->show();
    Panel8->hide();
    if (QWidget* tree = host_.trees().activeTreeWidget()) tree->setFocus();
    if (quiet) {
        // Nobody to tell: the editor's file keeps what the memo could not.
        if (ended.notUtf8 || !lost.empty()) std::erase(st.outlist, edit_.editout);
        return true;
    }
    if (!ended.message.empty()) report(ended.message, ended.detail);
    if (ended.notUtf8) host_.MsgBox(QString::fromUtf8(msg::kEditorTextNotUtf8), 2);
    if (!lost.empty()) host_.MsgBox(QString::fromUtf8(msg::kEditorTextUnmappable) + describeUnmappable(lost), 2);
    return true;
}

bool ExternalEditor::closing(bool ending) {
    MainState& st = host_.state();
    if (st.editflg == EditFlag::running) {
        if (!ending) {
            switch (host_.MsgBox(QString::fromUtf8(msg::kEditorStillOpen), 3)) {
                case 1:
                    closeAwaited_ = true;
                    host_.showStatus(QString::fromUtf8(msg::kEditorAwaited));
                    return false;
                case 7:
                    break;
                default:
                    closeAwaited_ = false;
                    return false;
            }
        }
        closeAwaited_ = false;
        // What the editor has saved so far is part of the document the close
        // asks about (or the recovery copy keeps).
        release(ending);
    }
    // Whoever still has a file open keeps it: what is not yet saved there
    // can still be saved.
    for (const std::string& held : edit_.heldFiles(*desktop_)) std::erase(st.outlist, held);
    return true;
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
    if (watched == &host_.notePages() && e->type() == QEvent::Resize && Panel8->isVisible()) centrePanel8();
    return QObject::eventFilter(watched, e);
}

ExternalEditor* installExternalEditor(MainHost& host) {
    auto* x = new ExternalEditor(host);
    host.setHandler(CommandId::editsClick, [x](QAction*) { x->editing(); });
    host.setHandler(CommandId::setoutClick, [x](QAction*) { x->setoutClick(); });
    host.hooks().editing = [x] { x->editing(); };
    host.hooks().closing = [x](bool ending) { return x->closing(ending); };
    return x;
}

}  // namespace bq::ui
