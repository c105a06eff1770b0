#include "memoview/ui/editor.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "memoview/gauge.h"
#include "model/cp932.h"
#include "window/ui/fonts.h"

namespace bq::ui {

namespace {

// The Japanese fixed-pitch gothic face of the design, mapped to what a
// Linux desktop has installed.
QFont editorFont() {
    QFont f = uiFont(UiFace::Gothic, 12);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

class LineBar : public QWidget {
public:
    explicit LineBar(TEditor* editor) : QWidget(editor), editor_(editor) {}

protected:
    void paintEvent(QPaintEvent* e) override { editor_->paintLineBar(e); }

private:
    TEditor* editor_;
};

}  // namespace

TEditor::TEditor(bool whiteBar, QWidget* parent) : QPlainTextEdit(parent), whiteBar_(whiteBar) {
    setFrameShape(QFrame::NoFrame);
    setFont(editorFont());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Unicode line breaking keeps closing brackets and punctuation off the
    // start of a row and opening brackets off its end; a row too narrow for
    // one word still breaks inside it.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(false);
    setTabStopDistance(kTabWidth * std::max(1, FontWidth()));
    document()->setDocumentMargin(kMargin);
    setCursorWidth(1);

    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, Qt::white);
        p.setColor(group, QPalette::Text, Qt::black);
        p.setColor(group, QPalette::Highlight, QColor(0x00, 0x00, 0x80));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    lineBar_ = new LineBar(this);
    lineBar_->setObjectName(QStringLiteral("LeftBar"));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        lineBar_->update();
        emit topRowChanged();
    });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
        if (dy)
            lineBar_->scroll(0, dy);
        else
            lineBar_->update(0, r.y(), lineBar_->width(), r.height());
    });
    connect(document(), &QTextDocument::contentsChanged, this, &TEditor::onContentsChanged);
    updateMargins();
}

int TEditor::FontWidth() const { return QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')); }

int TEditor::lineBarWidth() const { return kBarDigits * FontWidth() + 2 * kBarMargin; }

int TEditor::LeftMargin() const { return lineBarWidth() + kMargin; }

void TEditor::setWrapByte(int column) {
    if (column < 1) column = 1;
    if (column == wrapByte_) return;
    wrapByte_ = column;
    updateMargins();
}

void TEditor::recomputeWrapColumn() {
    const int c = memoview::wrapColumn(width(), LeftMargin(), FontWidth());
    if (c >= 0) setWrapByte(c);
    else updateMargins();
}

// Rows wrap at the column: whatever the text area has beyond it is kept as
// a right margin, so the wrap width is the column times the character width.
void TEditor::updateMargins() {
    const int bar = lineBarWidth();
    const int textArea = width() - bar - 2 * kMargin;
    const int wrapPixels = wrapByte_ * FontWidth() + 1;
    const int right = std::max(0, textArea - wrapPixels);
    setViewportMargins(bar, 0, right, 0);
    const QRect cr = contentsRect();
    lineBar_->setGeometry(QRect(cr.left(), cr.top(), bar, cr.height()));
}

void TEditor::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    updateMargins();
    emit resized();
}

void TEditor::ensureRowsLaidOut() {
    // Rows of blocks never painted are only estimated by the layout; the
    // gauge needs the true count.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) layout->blockBoundingRect(b);
}

int TEditor::ListCount() {
    if (document()->isEmpty()) return 0;
    ensureRowsLaidOut();
    return document()->lineCount();
}

int TEditor::TopRow() const { return verticalScrollBar()->value(); }

void TEditor::setTopRow(int row) {
    ensureRowsLaidOut();
    verticalScrollBar()->setValue(std::max(0, row));
}

void TEditor::scrollRows(int delta) {
    verticalScrollBar()->triggerAction(delta < 0 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
}

void TEditor::setLines(const MemoLines& lines) {
    const std::u16string text = memoview::editorTextFromLines(lines);
    const bool was = userAction_;
    userAction_ = false;
    setPlainText(QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
    userAction_ = was;
    ensureRowsLaidOut();
}

memoview::EditorLines TEditor::lines() const {
    const QString t = toPlainText();
    return memoview::linesFromEditorText(
        std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<std::size_t>(t.size())));
}

void TEditor::onContentsChanged() {
    ensureRowsLaidOut();
    lineBar_->update();
    if (userAction_) emit userEdited();
}

void TEditor::keyPressEvent(QKeyEvent* e) {
    emit keyPressed();
    asUser([&] {
        const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (e->key() == Qt::Key_Tab && plain && !(e->modifiers() & Qt::ShiftModifier)) {
            // Soft tab: spaces up to the next tab stop, columns counted in
            // single-byte widths as the file keeps them.
            QTextCursor c = textCursor();
            const QString before = c.block().text().left(c.positionInBlock());
            std::vector<char32_t> dummy;
            const int column = static_cast<int>(
                cp932::fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(before.utf16()),
                                                     static_cast<std::size_t>(before.size())),
                                 &dummy)
                    .size());
            c.insertText(QString(memoview::softTabSpaces(column, kTabWidth), QLatin1Char(' ')));
            setTextCursor(c);
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && plain) {
            // Shift+Return would otherwise put a line separator inside the
            // line; the memo knows only whole lines.
            textCursor().insertBlock();
            ensureCursorVisible();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    });
}

void TEditor::inputMethodEvent(QInputMethodEvent* e) {
    asUser([&] { QPlainTextEdit::inputMethodEvent(e); });
}

void TEditor::dropEvent(QDropEvent* e) {
    asUser([&] { QPlainTextEdit::dropEvent(e); });
}

void TEditor::mousePressEvent(QMouseEvent* e) {
    asUser([&] { QPlainTextEdit::mousePressEvent(e); });
}

void TEditor::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the X11 selection here.
    asUser([&] { QPlainTextEdit::mouseReleaseEvent(e); });
}

void TEditor::insertFromMimeData(const QMimeData* source) {
    asUser([&] { QPlainTextEdit::insertFromMimeData(source); });
}

// One row per wheel message, whatever the rotation it carries.
void TEditor::wheelEvent(QWheelEvent* e) {
    const int dy = e->angleDelta().y();
    if (dy == 0) {
        // Begin/end phases of a touchpad scroll and sideways tilts carry no
        // vertical rotation: nothing to do.
        e->accept();
        return;
    }
    scrollRows(dy > 0 ? -1 : 1);
    e->accept();
}

void TEditor::paintLineBar(QPaintEvent* e) {
    QPainter p(lineBar_);
    const QColor bg = whiteBar_ ? QColor(Qt::white) : palette().color(QPalette::Button);
    p.fillRect(e->rect(), bg);
    p.setPen(whiteBar_ ? QColor(Qt::black) : palette().color(QPalette::ButtonText));
    p.setFont(font());
    const QFontMetrics fm(font());
    const int textRight = lineBar_->width() - kBarMargin;
    QTextBlock block = firstVisibleBlock();
    const QPointF offset = contentOffset();
    while (block.isValid()) {
        const QRectF geo = blockBoundingGeometry(block).translated(offset);
        if (geo.top() > e->rect().bottom()) break;
        if (block.isVisible() && geo.bottom() >= e->rect().top()) {
            QTextLayout* tl = block.layout();
            const int first = block.firstLineNumber();
            for (int i = 0; i < tl->lineCount(); ++i) {
                const QTextLine line = tl->lineAt(i);
                const int y = static_cast<int>(geo.top() + line.y());
                const QRect r(kBarMargin, y, textRight - kBarMargin, static_cast<int>(line.height()));
                p.drawText(r, Qt::AlignRight | Qt::AlignTop, QString::number(first + i + 1));
            }
        }
        block = block.next();
    }
}

}  // namespace bq::ui
