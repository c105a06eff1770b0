#include "memoview/ui/view.h"

#include "memoview/ui/encodingask.h"
#include "model/document.h"

#include <QApplication>
#include <QFile>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include "host/mainhost.h"
#include "memoview/gauge.h"
#include "memoview/readonly.h"
#include "model/firststart.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "outline/memopad.h"
#include "window/ui/fonts.h"
#include "window/ui/qtext.h"
#include "window/ui/screens.h"

namespace bq::ui {

namespace {

// The gauge strip: painted by the window, its mouse handled there.
class GaugeBox : public QWidget {
public:
    explicit GaugeBox(TForm2* form, QWidget* parent) : QWidget(parent), form_(form) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        form_->PaintBox1Paint(p);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint pt = e->position().toPoint();
        form_->PaintBox1MouseDown(e->button(), pt.x(), pt.y(), e->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint pt = e->position().toPoint();
        const bool grip =
            memoview::classifyGaugePress(pt.x(), pt.y(), height(), true) == memoview::GaugePress::SizeGrip;
        setCursor(grip ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
        if (e->buttons() != Qt::NoButton) form_->PaintBox1MouseMove(pt.x(), pt.y(), e->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent*) override { form_->PaintBox1MouseUp(); }

private:
    TForm2* form_;
};

// The thumb: a rounded lozenge shaded from light to darker grey-blue.
class Thumb : public QWidget {
public:
    explicit Thumb(TForm2* form, QWidget* parent) : QWidget(parent), form_(form) {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(memoview::kThumbWidth, memoview::kThumbHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xB5, 0xBE, 0xC8));
        g.setColorAt(1, QColor(0x90, 0x9F, 0xAD));
        QPainterPath path;
        path.addRoundedRect(QRectF(1.5, 1.5, width() - 3, height() - 3), 6, 5);
        p.fillPath(path, g);
        p.setPen(QColor(0x80, 0x8C, 0x99));
        p.drawPath(path);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint pt = e->position().toPoint();
        form_->Image1MouseDown(e->button(), pt.x(), pt.y());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint pt = e->position().toPoint();
        form_->Image1MouseMove(pt.x(), pt.y());
    }
    void mouseReleaseEvent(QMouseEvent*) override { form_->Image1MouseUp(); }

private:
    TForm2* form_;
};

// The close glyph: a small dark box with a light face and a cross.
class CloseGlyph : public QWidget {
public:
    explicit CloseGlyph(TForm2* form, QWidget* parent) : QWidget(parent), form_(form) {
        resize(10, 10);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x40, 0x40, 0x40));
        p.fillRect(rect().adjusted(1, 1, -1, -1), QColor(0xF0, 0xF0, 0xF0));
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        p.drawLine(2, 2, 7, 7);
        p.drawLine(7, 2, 2, 7);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) form_->Image2Click();
    }

private:
    TForm2* form_;
};

}  // namespace

// Sees every window shown: a modal dialog that comes up while the memo view
// shows is put above it once the window system placed it, whatever that did
// with the two.
class TForm2::DialogWatch : public QObject {
public:
    explicit DialogWatch(TForm2* form) : QObject(form), form_(form) { qApp->installEventFilter(this); }
    ~DialogWatch() override {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched != form_ && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isModal() && form_->isVisible())
                QTimer::singleShot(0, form_, &TForm2::keepDialogsAbove);
        }
        return false;
    }

private:
    TForm2* form_;
};

namespace {

QWidget* solidPanel(QWidget* parent, const QString& name, QColor colour) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    return w;
}

}  // namespace

TForm2::TForm2(MainHost* host)
    : QWidget(host ? &host->mainWindow() : nullptr, Qt::Tool | Qt::FramelessWindowHint), host_(host) {
    setObjectName("Form2");
    // Showing the window must leave the keyboard with the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumSize(200, 200);
    resize(254, 318);

    Panel2 = solidPanel(this, "Panel2", QColor(0x80, 0x80, 0x80));
    Panel1 = solidPanel(Panel2, "Panel1", Qt::white);
    Label1 = new QLabel(QStringLiteral("　"), Panel1);
    Label1->setObjectName("Label1");
    Label1->setAutoFillBackground(true);
    Label1->setFont(uiFont(UiFace::PGothic, 12));
    Label1->installEventFilter(this);
    Image2 = new CloseGlyph(this, Panel1);
    Image2->setObjectName("Image2");
    Panel3 = solidPanel(Panel2, "Panel3", Qt::white);

    Editor1 = new TEditor(true, Panel3);
    Editor1->setObjectName("Editor1");
    Editor2 = new TEditor(false, Panel3);
    Editor2->setObjectName("Editor2");
    Editor1->hide();
    Editor2->hide();
    PaintBox1 = new GaugeBox(this, Panel3);
    PaintBox1->setObjectName("PaintBox1");
    Image1 = new Thumb(this, Panel3);
    Image1->setObjectName("Image1");
    Image1->move(0, memoview::kThumbRest);
    Image1->raise();

    TBXPopupMenu1 = new QMenu(this);
    TBXPopupMenu1->setObjectName("TBXPopupMenu1");
    auto item = [this](const char* name, const char* caption, QKeySequence key, int n) {
        QAction* a = TBXPopupMenu1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // The editors handle these keys themselves; the menu only shows them.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, [this, n] { popupCommand(n); });
        return a;
    };
    TBXItem1 = item("TBXItem1", "コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C), 1);
    TBXItem2 = item("TBXItem2", "切り取り(&X)", QKeySequence(Qt::CTRL | Qt::Key_X), 2);
    TBXItem3 = item("TBXItem3", "張り付け(&V)", QKeySequence(Qt::CTRL | Qt::Key_V), 3);
    TBXPopupMenu1->addSeparator();
    TBXItem4 = item("TBXItem4", "全て選択(&A)", QKeySequence(Qt::CTRL | Qt::Key_A), 4);

    for (TEditor* ed : {Editor1, Editor2}) {
        ed->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(ed, &QWidget::customContextMenuRequested, this, [this, ed](const QPoint& pt) {
            TBXItem2->setEnabled(!ed->isReadOnly());
            TBXItem3->setEnabled(!ed->isReadOnly());
            TBXPopupMenu1->popup(ed->mapToGlobal(pt));
        });
        connect(ed, &TEditor::topRowChanged, this, &TForm2::Editor1TopRowChange);
        connect(ed, &TEditor::resized, this, [this, ed] { Editor2Resize(ed); });
    }
    connect(Editor1, &QPlainTextEdit::textChanged, this, &TForm2::Editor1Change);
    connect(Editor1, &TEditor::keyPressed, this, &TForm2::Editor1KeyDown);
    connect(Editor1, &TEditor::userEdited, this, &TForm2::Editor1Edited);
    // Editor2 shows a Memo Pad memo for reading: nothing would take what
    // was typed there, so it takes no typing. Its gauge follows it.
    connect(Editor2, &QPlainTextEdit::textChanged, this, &TForm2::Editor1Change);
    Editor2->setReadOnly(true);
    hint2_ = memoview::readOnlyHint(memoview::ReadOnlyWhy::MemoPad);
    // Until a memo is shown there is none to type into.
    Editor1->setReadOnly(true);
    hint1_ = memoview::readOnlyHint(memoview::ReadOnlyWhy::NoMemo);

    setLabelColour(false);
    layoutPanels();

    // Creation: the stored geometry, then the offset from the main window.
    if (MainState* st = state()) {
        TSetting& s = st->Setting;
        // Never placed yet (a first start without a record of it): beside
        // the main window, not over its menus.
        if (s.memow <= 0 || s.memoh <= 0) {
            const QMainWindow& main = host_->mainWindow();
            s.memol = main.x() + main.width() + kMemoViewGap;
            s.memot = main.y();
            s.memow = kMemoViewWidth;
            s.memoh = kMemoViewHeight;
        }
        const frame::WindowPlace stored{s.memol, s.memot, std::max(200, s.memow), std::max(200, s.memoh)};
        const frame::Fitted fitted = fitToAvailableScreens(stored, {}, 200, 200);
        if (fitted.changed()) {
            s.memol = fitted.place.left;
            s.memot = fitted.place.top;
            s.memow = fitted.place.width;
            s.memoh = fitted.place.height;
            appendStatus(*host_, fittedMessage(msg::kMemoViewFitted, stored, fitted.place));
        }
        move(fitted.place.left, fitted.place.top);
        resize(fitted.place.width, fitted.place.height);
        setOpacityByte(s.alpha);
        storeViewpos();
    }
    // A hidden window gets its resize event only when shown; the gauge
    // formulas need the real panel sizes before that.
    layoutPanels();
    // Dialogs come before the memo view, whichever came onto the screen last.
    if (host_) dialogWatch_ = new DialogWatch(this);
}

// A modal dialog asks for an answer first; the memo view floating over it
// would hide the question or the file list. A window shown later goes above
// the others, and the memo view is shown at odd moments (the end of an
// external edit, the main window restored), so the dialogs are put back on
// top once the memo view is up. The one that waits for the answer goes
// last, above any other.
void TForm2::keepDialogsAbove() {
    if (!isVisible()) return;
    QWidget* active = QApplication::activeModalWidget();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w != active && w->isVisible() && w->isModal()) w->raise();
    if (active && active != this && active->isVisible()) active->raise();
}

MainState* TForm2::state() const { return host_ ? &host_->state() : nullptr; }

void TForm2::setOpacityByte(int alpha) { setWindowOpacity((alpha & 0xFF) / 255.0); }

TEditor* TForm2::visibleEditor() const {
    if (!Editor1->isHidden()) return Editor1;
    if (!Editor2->isHidden()) return Editor2;
    return Editor1;
}

void TForm2::showEditor1() {
    Editor2->hide();
    Editor1->show();
    showHint();
    ArrowMove();
}

void TForm2::showEditor2() {
    Editor1->hide();
    Editor2->show();
    showHint();
    ArrowMove();
}

void TForm2::showHint() {
    const memoview::ReadOnlyHint& h = visibleEditor() == Editor2 ? hint2_ : hint1_;
    Label1->setText(QStringLiteral("　") + QString::fromStdString(h.text));
    Label1->setToolTip(QString::fromStdString(h.tooltip));
}

QString TForm2::readOnlyHint() const { return Label1->text().mid(1); }

void TForm2::showMemo(TreeNode* memo) {
    if (MainState* st = state()) st->SelectNodes = memo;
    static const MemoLines none;
    Editor1->setCodec(memo ? memoCodec(*memo) : cp932Codec());
    Editor1->setLines(memo && memo->data() ? memo->data()->FText : none);
    // No memo takes what is typed, or its file could not be read and what
    // was typed could never be saved.
    const memoview::ReadOnlyWhy why = memoview::noteEditorReadOnly(memo);
    Editor1->setReadOnly(why != memoview::ReadOnlyWhy::None);
    hint1_ = memoview::readOnlyHint(why);
    showHint();
    const bool unread = why == memoview::ReadOnlyWhy::UnreadLink;
    if (unread && host_)
        host_->showStatus(QString::fromUtf8(msg::kMemoLinkUnread) +
                          QFile::decodeName(QByteArray::fromStdString(memo->data()->FFile)));
    markStored(memo);
    Editor1Change();
}

// Editor1 now holds exactly the text of `memo`.
void TForm2::markStored(TreeNode* memo) {
    storedMemo_ = memo;
    storedAt_ = Editor1->changeCount();
}

void TForm2::showPadMemo(TreeNode* memo) {
    static const MemoLines none;
    Editor2->setCodec(memo ? memoCodec(*memo) : cp932Codec());
    Editor2->setLines(memo && memo->data() ? memo->data()->FText : none);
    const TreeNode* category = memopad::categoryOf(memo);
    // The hint is in Shift_JIS, whatever the Memo Pad's encoding.
    hint2_ = memoview::readOnlyHint(
        memoview::ReadOnlyWhy::MemoPad,
        category ? convertText(category->text(), category->owner()->codec(), cp932Codec()) : std::string());
    showHint();
    Editor1Change();
}

void TForm2::storeMemo() {
    MainState* st = state();
    if (!st || !st->SelectNodes || !st->SelectNodes->data()) return;
    // Nothing changed in the editor since it held this memo's text.
    if (storedMemo_ == st->SelectNodes && storedAt_ == Editor1->changeCount()) return;
    MemoLines& text = st->SelectNodes->data()->FText;
    // What the editor shows unchanged is left exactly as it is: a memo of one
    // empty line, for one, shows the same as a memo of none.
    const std::u16string shown = memoview::editorTextFromLines(text, Editor1->codec());
    if (Editor1->text() ==
        QStringView(reinterpret_cast<const QChar*>(shown.data()), static_cast<qsizetype>(shown.size())))
        return;
    memoview::EditorLines l = Editor1->lines();
    reportUnmappable(l.unmappable);
    text = std::move(l.lines);
    markStored(st->SelectNodes);
}

void TForm2::reportUnmappable(const std::vector<char32_t>& chars) {
    if (chars.empty() || !host_) return;
    MainState* st = state();
    TreeNode* memo = st ? st->SelectNodes : nullptr;
    // Only a plain memo follows its document into UTF-8; a linked file
    // keeps its own encoding.
    const bool plain = memo && memo->data() && memo->data()->FFile.empty();
    if (plain && !st->document.encodingQuestionAsked && st->document.encoding() == TextEncoding::Cp932) {
        // Not in the middle of the editor's own change.
        QTimer::singleShot(0, this, [this, memo, chars] { askAboutTyped(memo, chars); });
        return;
    }
    host_->showStatus(QString::fromUtf8(memoview::kUnmappableTyped) + describeUnmappable(chars));
}

void TForm2::askAboutTyped(TreeNode* memo, const std::vector<char32_t>& chars) {
    MainState* st = state();
    if (!st || !host_ || st->SelectNodes != memo || st->document.encodingQuestionAsked) return;
    if (offerUtf8(*host_, chars, false)) {
        // The editor still shows what was typed: that is the text now.
        Editor1->setCodec(memoCodec(*memo));
        memo->data()->FText = Editor1->lines().lines;
        markStored(memo);
        return;
    }
    // What the editor shows is what will be saved: the '?' marks.
    const int at = Editor1->textCursor().position();
    showMemo(memo);
    QTextCursor c = Editor1->textCursor();
    c.setPosition(std::min(at, Editor1->document()->characterCount() - 1));
    Editor1->setTextCursor(c);
    host_->showStatus(QString::fromUtf8(msg::kUnmappableReplaced) + describeUnmappable(chars));
}

// Every edit reaches the shown memo at once, so no later moment (another
// memo selected, a save, the program closing) can miss it. Only the lines
// the edit touched are converted, so a key costs the same in a memo of a
// few lines and in one of megabytes; the whole text is read again only
// when the editor and the memo did not match line for line.
void TForm2::Editor1Edited(const memoview::LineEdit& edit) {
    MainState* st = state();
    if (!st) return;
    st->document.edittree = true;
    TreeNode* memo = st->SelectNodes;
    if (!memo || !memo->data()) return;
    if (storedMemo_ == memo && storedAt_ + 1 == Editor1->changeCount()) {
        std::vector<char32_t> lost;
        if (memoview::spliceEditorLines(memo->data()->FText, edit.linesBefore, edit.first, edit.removed, edit.lines,
                                        &lost, Editor1->codec())) {
            reportUnmappable(lost);
            markStored(memo);
            return;
        }
    }
    storeMemo();
}

void TForm2::Editor1KeyDown() {
    // A key that cannot change the text changes nothing of the document.
    if (Editor1->isReadOnly()) return;
    if (MainState* st = state()) st->document.edittree = true;
}

void TForm2::Editor1Change() {
    if (visibleEditor()->ListCount() == 0) return;
    ArrowMove();
}

void TForm2::Editor1TopRowChange() {
    if (!scflg) ArrowMove();
}

void TForm2::Editor2Resize(TEditor* editor) {
    editor->recomputeWrapColumn();
    ArrowMove();
}

void TForm2::ArrowMove() {
    TEditor* ed = visibleEditor();
    const int top = memoview::thumbTopForRow(ed->TopRow(), ed->ListCount(), Panel3->height());
    Image1->move(PaintBox1->x(), top);
}

void TForm2::MoveArrow() {
    TEditor* ed = visibleEditor();
    ed->setTopRow(memoview::rowForThumbTop(Image1->y(), ed->ListCount(), Panel3->height()));
}

void TForm2::Image1MouseDown(Qt::MouseButton button, int x, int y) {
    if (button == Qt::LeftButton) {
        mdown = QPoint(x, y);
        scflg = true;
    } else {
        scflg = false;
    }
}

void TForm2::Image1MouseMove(int, int y) {
    if (!scflg) return;
    const int top = memoview::dragThumb(Image1->y(), mdown.y(), y, Panel3->height());
    if (top == Image1->y()) return;
    Image1->move(Image1->x(), top);
    MoveArrow();
}

void TForm2::Image1MouseUp() { scflg = false; }

void TForm2::PaintBox1MouseDown(Qt::MouseButton button, int x, int y, const QPoint& globalPos) {
    switch (memoview::classifyGaugePress(x, y, PaintBox1->height(), button == Qt::LeftButton)) {
        case memoview::GaugePress::SizeGrip:
            userResize_ = true;
            if (windowHandle() && windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
            manualResize_ = true;
            pressGlobal_ = globalPos;
            pressGeometry_ = geometry();
            return;
        case memoview::GaugePress::Track:
            Image1->move(Image1->x(), memoview::thumbTopForTrackPress(y));
            scflg = true;
            MoveArrow();
            // The thumb now lies under the pointer; the press goes on as a
            // drag of the thumb without a second click.
            mdown = QPoint(x, y - Image1->y());
            return;
        case memoview::GaugePress::Nothing:
            return;
    }
}

void TForm2::PaintBox1MouseMove(int x, int y, const QPoint& globalPos) {
    if (manualResize_) {
        const QPoint d = globalPos - pressGlobal_;
        resize(std::max(minimumWidth(), pressGeometry_.width() + d.x()),
               std::max(minimumHeight(), pressGeometry_.height() + d.y()));
        return;
    }
    if (scflg) Image1MouseMove(x, y - Image1->y());
}

void TForm2::PaintBox1MouseUp() {
    if (manualResize_) {
        manualResize_ = false;
        storeGeometry();
    }
    userResize_ = false;
    scflg = false;
}

void TForm2::PaintBox1Paint(QPainter& p) {
    p.fillRect(PaintBox1->rect(), Editor1->palette().color(QPalette::Base));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(10, 15, 10, PaintBox1->height() - 15);
}

void TForm2::Image2Click() {
    MainState* st = state();
    if (st && st->Setting.memoshow) return;
    hide();
}

void TForm2::Label1MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    Label1->update();
    if (button == Qt::LeftButton) {
        userMove_ = true;
        if (!(windowHandle() && windowHandle()->startSystemMove())) {
            manualMove_ = true;
            pressGlobal_ = globalPos;
            pressGeometry_ = geometry();
        }
    }
    storeViewpos();
}

void TForm2::Label1MouseMove(const QPoint& globalPos) {
    if (manualMove_) move(pressGeometry_.topLeft() + (globalPos - pressGlobal_));
}

void TForm2::Label1MouseUp() {
    if (!manualMove_) return;
    manualMove_ = false;
    storeGeometry();
    storeViewpos();
}

void TForm2::placeAt(int left, int top) {
    userMove_ = false;
    move(left, top);
}

void TForm2::storeGeometry() {
    MainState* st = state();
    if (!st) return;
    const QRect g = frameGeometry();
    st->Setting.memol = g.x();
    st->Setting.memot = g.y();
    st->Setting.memow = width();
    st->Setting.memoh = height();
}

void TForm2::storeViewpos() {
    MainState* st = state();
    if (!st || !host_) return;
    const QPoint me = frameGeometry().topLeft(), main = host_->mainWindow().frameGeometry().topLeft();
    st->Setting.viewpos = {me.x() - main.x(), me.y() - main.y()};
}

void TForm2::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    // The window manager's move loop reports positions, not its end; the
    // last one reported is where the window was left.
    if (userMove_ && !manualMove_) {
        storeGeometry();
        storeViewpos();
    }
}

void TForm2::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutPanels();
    if (userResize_ && !manualResize_) storeGeometry();
}

void TForm2::layoutPanels() {
    const int w = width(), h = height();
    Panel2->setGeometry(0, 0, w, h);
    Panel1->setGeometry(2, 2, w - 4, 14);
    Panel3->setGeometry(2, 16, w - 4, h - 18);
    Label1->setGeometry(1, 1, Panel3->width() - 2, 12);
    Image2->move(Panel1->width() - 12, 2);
    Image2->raise();
    PaintBox1->setGeometry(Panel3->width() - memoview::kGaugeWidth, 0, memoview::kGaugeWidth, Panel3->height());
    for (TEditor* ed : {Editor1, Editor2})
        ed->setGeometry(0, 0, Panel3->width() - memoview::kGaugeWidth, Panel3->height());
    Image1->move(PaintBox1->x(), Image1->y());
}

void TForm2::setLabelColour(bool active) {
    QPalette p = Label1->palette();
    p.setColor(QPalette::Window, QColor(active ? kLabelActive : kLabelInactive));
    Label1->setPalette(p);
}

void TForm2::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) {
        setLabelColour(isActiveWindow());
        // Some platforms activate every window they show, whatever it asks
        // for; an activation that follows the show at once goes back.
        if (isActiveWindow() && shownAt_.isValid() && shownAt_.elapsed() < 250 && host_) {
            shownAt_.invalidate();
            host_->mainWindow().activateWindow();
        }
    }
    QWidget::changeEvent(e);
}

void TForm2::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous()) return;
    TEditor* ed = visibleEditor();
    if (resflg && ed->FontWidth() != 0) ed->recomputeWrapColumn();
    resflg = false;
    shownAt_.start();
    // After the window system has the window: raised before, they would end
    // up under it again.
    if (host_) QTimer::singleShot(0, this, &TForm2::keepDialogsAbove);
    if (host_) host_->mainWindow().activateWindow();
}

// Wheel messages over the gauge or the frame scroll the visible editor too.
void TForm2::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    if (dy != 0) visibleEditor()->scrollRows(dy > 0 ? -1 : 1);
    e->accept();
}

bool TForm2::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Label1) {
        auto mouse = [e] { return static_cast<QMouseEvent*>(e); };
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                Label1MouseDown(mouse()->button(), mouse()->globalPosition().toPoint());
                return true;
            case QEvent::MouseMove:
                Label1MouseMove(mouse()->globalPosition().toPoint());
                return true;
            case QEvent::MouseButtonRelease:
                Label1MouseUp();
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TForm2::popupCommand(int item) {
    if (Editor1->isHidden() && Editor2->isHidden()) return;
    TEditor* ed = visibleEditor();
    if (ed->isReadOnly() && (item == 2 || item == 3)) return;
    switch (item) {
        case 1:
            ed->copy();
            break;
        case 2:
            ed->asUser([ed] { ed->cut(); });
            break;
        case 3:
            ed->asUser([ed] { ed->paste(); });
            break;
        case 4:
            ed->selectAll();
            break;
        default:
            break;
    }
}

}  // namespace bq::ui
