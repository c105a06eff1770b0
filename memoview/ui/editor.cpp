#include "memoview/ui/editor.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <climits>
#include <functional>

#include "memoview/gauge.h"
#include "memoview/linebreak.h"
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

// Rows wrap at the column wherever it falls, inside single-byte words too;
// only the Japanese rules (memoview/linebreak) move a break back. Qt's own
// layout breaks single-byte text at word boundaries, so every block is laid
// out here: a block the base class laid out its own way (its text option
// does not say WrapAnywhere) is laid out again before anyone measures it.
class RowLayout : public QPlainTextDocumentLayout {
public:
    // `width`: the width the editor lays its text out in (its viewport's).
    RowLayout(QTextDocument* doc, std::function<int()> width)
        : QPlainTextDocumentLayout(doc), width_(std::move(width)) {}

    QRectF blockBoundingRect(const QTextBlock& block) const override {
        if (block.isValid() && !laidOutHere(block)) const_cast<RowLayout*>(this)->layoutRows(block);
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

private:
    static bool laidOutHere(const QTextBlock& block) {
        const QTextLayout* tl = block.layout();
        return tl->lineCount() > 0 && tl->textOption().wrapMode() == QTextOption::WrapAnywhere;
    }

    void layoutRows(const QTextBlock& block) {
        QTextDocument* doc = document();
        const qreal margin = doc->documentMargin();
        QTextLayout* tl = block.layout();
        QTextOption option = doc->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAnywhere);
        tl->setTextOption(option);
        const int shown = width_();
        const qreal width = (shown > 0 ? qreal(shown) : qreal(INT_MAX)) - 2 * margin;
        const QString text = block.text();
        const std::u16string_view t(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
        qreal height = 0;
        tl->beginLayout();
        for (;;) {
            QTextLine line = tl->createLine();
            if (!line.isValid()) break;
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            const int start = line.textStart();
            const int end = start + line.textLength();
            const int wanted = static_cast<int>(memoview::rowBreak(t, static_cast<std::size_t>(start), static_cast<std::size_t>(end)));
            if (wanted < end) {
                // The row is made exactly as wide as the characters it keeps.
                const qreal kept = line.cursorToX(wanted) - line.cursorToX(start);
                line.setLineWidth(kept);
                if (line.textStart() + line.textLength() < wanted) line.setLineWidth(kept + 0.5);
            }
            line.setPosition(QPointF(margin, height));
            height += line.height();
            if (line.leading() < 0) height += qCeil(line.leading());
        }
        tl->endLayout();
        const int before = doc->lineCount();
        const_cast<QTextBlock&>(block).setLineCount(block.isVisible() ? tl->lineCount() : 0);
        if (doc->lineCount() != before) emit documentSizeChanged(documentSize());
    }

    std::function<int()> width_;
};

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
    auto* doc = new QTextDocument(this);
    doc->setDocumentLayout(new RowLayout(doc, [this] { return viewport()->width(); }));
    setDocument(doc);
    setFrameShape(QFrame::NoFrame);
    setFont(editorFont());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wrapped at the column; where a row breaks is RowLayout's. The base
    // class's mode must differ from RowLayout's, which tells its own blocks
    // by it.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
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
    connect(document(), &QTextDocument::contentsChange, this, &TEditor::onContentsChange);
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
    // A new width lays every row out afresh.
    rowsStale_ = true;
    updateMargins();
    emit resized();
}

void TEditor::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) rowsStale_ = true;
    QPlainTextEdit::changeEvent(e);
}

void TEditor::ensureRowsLaidOut() {
    // Rows of blocks never painted are only estimated by the layout; the
    // gauge needs the true count. A whole pass only when the width or the
    // whole text changed; after an edit, the blocks it touched.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    if (rowsStale_) {
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) layout->blockBoundingRect(b);
        rowsStale_ = false;
    } else if (editedFirst_ >= 0) {
        for (QTextBlock b = document()->findBlockByNumber(editedFirst_); b.isValid() && b.blockNumber() <= editedLast_;
             b = b.next())
            layout->blockBoundingRect(b);
    }
    editedFirst_ = editedLast_ = -1;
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
    rowsStale_ = true;
    ensureRowsLaidOut();
}

memoview::EditorLines TEditor::lines() const {
    const QString t = toPlainText();
    return memoview::linesFromEditorText(
        std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<std::size_t>(t.size())));
}

// Each change names the characters it replaced; the blocks they lie in are
// what changed, so an edit costs the lines it touched, not the whole text.
void TEditor::onContentsChange(int position, int, int charsAdded) {
    ++changes_;
    QTextDocument* doc = document();
    const int count = doc->blockCount();
    const QTextBlock firstBlock = doc->findBlock(position);
    const QTextBlock lastBlock = doc->findBlock(std::min(position + charsAdded, doc->characterCount() - 1));
    const int first = firstBlock.isValid() ? firstBlock.blockNumber() : 0;
    const int last = lastBlock.isValid() ? lastBlock.blockNumber() : count - 1;
    const int before = blocks_;
    blocks_ = count;
    if (editedFirst_ >= 0) rowsStale_ = true;  // a second change before the rows caught up
    editedFirst_ = first;
    editedLast_ = last;
    const int added = last - first + 1;
    if (userAction_) emit userEdited(first, added - (count - before), added, before);
}

void TEditor::onContentsChanged() {
    ensureRowsLaidOut();
    lineBar_->update();
}

void TEditor::keyPressEvent(QKeyEvent* e) {
    emit keyPressed();
    asUser([&] {
        const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // The two keys below insert through the cursor, which would not ask.
        if (isReadOnly()) {
            QPlainTextEdit::keyPressEvent(e);
            return;
        }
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
    // A paste called as a function does not ask whether the editor takes text.
    if (isReadOnly()) return;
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
