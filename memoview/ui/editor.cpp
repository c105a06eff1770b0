#include "memoview/ui/editor.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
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

// The block format property that marks a block going on with the line of
// the block before. A format, not a block's user state, because undo and
// redo bring formats back with the blocks they restore.
constexpr int kContinues = QTextFormat::UserProperty + 1;

QTextBlockFormat lineFormat(bool continues) {
    QTextBlockFormat f;
    if (continues) f.setProperty(kContinues, true);
    return f;
}

// Up to this many characters, every block is laid out so that the row count
// is exactly what shows; beyond, blocks not shown have their rows counted
// without a layout.
constexpr int kExactChars = 32 * 1024;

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

    static bool laidOutHere(const QTextBlock& block) {
        const QTextLayout* tl = block.layout();
        return tl->lineCount() > 0 && tl->textOption().wrapMode() == QTextOption::WrapAnywhere;
    }

    // While set, a change lays nothing out: the loader counts the rows.
    void setDeferring(bool on) { deferring_ = on; }

    // Every block is to be laid out again (the width changed); their rows
    // are counted anew.
    void forgetRows() {
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) b.layout()->clearLayout();
    }

    // Rows were counted without a layout: the editor's scrolling follows.
    void announceSize() { emit documentSizeChanged(documentSize()); }

protected:
    // An edit inside one block lays that block out once, here; the base
    // class would lay it out its own way first and then have it laid out
    // here twice more.
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        QTextDocument* doc = document();
        const QTextBlock first = doc->findBlock(from);
        const bool oneBlock = blocks_ == doc->blockCount() && first.isValid() && first.length() > 0 &&
                              first == doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
        if (oneBlock && deferring_) {
            first.layout()->clearLayout();
            return;
        }
        if (oneBlock) {
            const int before = first.lineCount();
            layoutRows(first);
            if (first.lineCount() == before)
                emit updateBlock(first);
            else
                emit update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
            return;
        }
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        blocks_ = doc->blockCount();
    }

private:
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
        const std::u16string_view t(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
        qreal height = 0;
        tl->beginLayout();
        for (;;) {
            QTextLine line = tl->createLine();
            if (!line.isValid()) break;
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            const int start = line.textStart();
            const int end = start + line.textLength();
            // A row that ends a line inside the block ends there whatever
            // the next line begins with.
            const bool lineEnd = end > start && t[static_cast<std::size_t>(end - 1)] == memoview::kLineSeparator;
            const int wanted = lineEnd ? end
                                       : static_cast<int>(memoview::rowBreak(t, static_cast<std::size_t>(start),
                                                                             static_cast<std::size_t>(end)));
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
    bool deferring_ = false;
    int blocks_ = -1;  // blocks the base class knows of
};

RowLayout* rowLayout(const QTextDocument* doc) { return static_cast<RowLayout*>(doc->documentLayout()); }

std::u16string_view view16(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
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
    if (c >= 0)
        setWrapByte(c);
    else
        updateMargins();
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
    // Rows laid out for another width are all laid out anew.
    if (viewport()->width() != laidOutWidth_) {
        laidOutWidth_ = viewport()->width();
        rowLayout(document())->forgetRows();
        rowsStale_ = true;
        if (!loading_ && !relayPending_) {
            relayPending_ = true;
            QTimer::singleShot(0, this, &TEditor::relayUntouched);
        }
    }
}

void TEditor::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    updateMargins();
    emit resized();
}

void TEditor::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        laidOutWidth_ = -1;
        rowsStale_ = true;
    }
    QPlainTextEdit::changeEvent(e);
}

memoview::BlockPlan TEditor::plan() const {
    memoview::BlockPlan p;
    p.wrapColumn = wrapByte_;
    return p;
}

bool TEditor::continues(const QTextBlock& block) const {
    return block.isValid() && block.blockFormat().hasProperty(kContinues);
}

// The gauge needs the row count of the whole text, and scrolling to a row
// needs the rows before it. A small text is laid out whole, as it shows; a
// large one has the rows of the blocks not laid out counted from their text.
// A whole pass only when the width or the whole text changed; after an
// edit, the blocks it touched.
void TEditor::settleRows() {
    QTextDocument* doc = document();
    RowLayout* layout = rowLayout(doc);
    QTextBlock from, to;
    if (rowsStale_) {
        from = doc->begin();
        to = doc->lastBlock();
    } else if (editedFirst_ >= 0) {
        from = doc->findBlockByNumber(editedFirst_);
        to = doc->findBlockByNumber(std::min(editedLast_, doc->blockCount() - 1));
    }
    rowsStale_ = false;
    editedFirst_ = editedLast_ = -1;
    if (!from.isValid()) return;
    const bool exact = doc->characterCount() <= kExactChars;
    bool counted = false;
    for (QTextBlock b = from; b.isValid(); b = b.next()) {
        if (exact) {
            layout->blockBoundingRect(b);
        } else if (!RowLayout::laidOutHere(b)) {
            b.setLineCount(memoview::rowsOfBlock(view16(b.text()), wrapByte_));
            counted = true;
        }
        if (b == to) break;
    }
    if (counted) layout->announceSize();
}

int TEditor::ListCount() {
    if (document()->isEmpty()) return 0;
    settleRows();
    return document()->lineCount();
}

int TEditor::TopRow() const { return verticalScrollBar()->value(); }

void TEditor::setTopRow(int row) {
    settleRows();
    verticalScrollBar()->setValue(std::max(0, row));
}

void TEditor::scrollRows(int delta) {
    verticalScrollBar()->triggerAction(delta < 0 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
}

namespace {

// Puts blocks into a document at a cursor: the first into the cursor's
// block, each further one into a block of its own.
class CursorSink : public memoview::BlockSink {
public:
    explicit CursorSink(QTextCursor& cursor) : cursor_(cursor) {}
    void block(std::u16string_view text, bool continues, int rows, std::uint32_t separators) override {
        if (!shapes.empty()) cursor_.insertBlock(lineFormat(continues));
        // The document copies the text; nothing keeps this view.
        if (!text.empty())
            cursor_.insertText(
                QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
        shapes.push_back({continues, separators});
        this->rows.push_back(rows);
    }

    std::vector<memoview::BlockShape> shapes;
    std::vector<int> rows;

private:
    QTextCursor& cursor_;
};

}  // namespace

// The memo is laid into blocks by plan() and inserted block by block, so a
// line of a megabyte or a million lines cost what the rows shown cost, plus
// one pass over the text and the document's own copy of it.
void TEditor::setLines(const MemoLines& lines) {
    load([&](memoview::BlockSink& sink) { memoview::layBlocks(lines, plan(), sink, *codec_); });
}

void TEditor::load(const std::function<void(memoview::BlockSink&)>& lay) {
    updateMargins();  // the plan counts rows at the column the editor has
    QTextDocument* doc = document();
    RowLayout* layout = rowLayout(doc);
    const bool was = userAction_;
    userAction_ = false;
    loading_ = true;
    layout->setDeferring(true);
    clear();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    CursorSink sink(cursor);
    lay(sink);
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    int i = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && i < static_cast<int>(sink.rows.size()); b = b.next(), ++i)
        b.setLineCount(sink.rows[static_cast<std::size_t>(i)]);
    layout->setDeferring(false);
    loading_ = false;
    userAction_ = was;
    blockLines_.assign(std::move(sink.shapes));
    setTextCursor(QTextCursor(doc));
    editedFirst_ = editedLast_ = -1;
    rowsStale_ = doc->characterCount() <= kExactChars;
    layout->announceSize();
    settleRows();
}

// Long lines were cut where rows ended at the old column; at a new one the
// cuts would show as short rows. A text nobody has edited yet (nothing to
// undo) is laid out again from its lines, the caret, the selection and the
// first row kept; an edited one keeps its blocks, since laying it out again
// would lose what undo knows.
void TEditor::relayUntouched() {
    relayPending_ = false;
    QTextDocument* doc = document();
    if (doc->isUndoAvailable() || doc->isRedoAvailable()) return;
    bool pieces = false;
    for (std::size_t i = 0; i < blockLines_.blocks() && !pieces; ++i) pieces = blockLines_.continues(i);
    if (!pieces) return;
    const QTextCursor c = textCursor();
    const int anchor = textOffset(c.anchor()), position = textOffset(c.position());
    const int top = TopRow();
    const QString all = text();
    load([&](memoview::BlockSink& sink) { memoview::layBlocksFromText(view16(all), plan(), sink); });
    QTextCursor back(doc);
    back.setPosition(positionAt(anchor));
    back.setPosition(positionAt(position), QTextCursor::KeepAnchor);
    setTextCursor(back);
    setTopRow(top);
}

// Where a position lies in the text as the memo has it, and back: the
// boundaries inside lines are no places of the text.
int TEditor::textOffset(int position) const { return static_cast<int>(textBetween(0, position).size()); }

int TEditor::positionAt(int offset) const {
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const int len = b.length() - 1;
        if (b != document()->begin() && !continues(b)) --offset;  // the line break before it
        if (offset <= len) return b.position() + std::max(0, offset);
        offset -= len;
    }
    return document()->characterCount() - 1;
}

memoview::EditorLines TEditor::lines() const {
    const QString t = text();
    return memoview::linesFromEditorText(view16(t), *codec_);
}

QString TEditor::text() const { return textBetween(0, document()->characterCount() - 1); }

QString TEditor::textBetween(int from, int to) const {
    QString out;
    QTextBlock b = document()->findBlock(from);
    for (bool first = true; b.isValid() && b.position() <= to; b = b.next(), first = false) {
        if (!first && !continues(b)) out += QLatin1Char('\n');
        const int s = std::max(from, b.position()) - b.position();
        const int e = std::min(to, b.position() + b.length() - 1) - b.position();
        if (e > s) out += b.text().mid(s, e - s);
    }
    out.replace(QChar(memoview::kLineSeparator), QLatin1Char('\n'));
    return out;
}

QMimeData* TEditor::createMimeDataFromSelection() const {
    const QTextCursor c = textCursor();
    auto* data = new QMimeData;
    data->setText(textBetween(c.selectionStart(), c.selectionEnd()));
    return data;
}

// Inserted text is laid into blocks as a loaded memo is: a paste of a
// megabyte without a line break, or of a million lines, costs about what
// loading it costs, and one undo step.
void TEditor::insertBlocks(QTextCursor& cursor, std::u16string_view text) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    CursorSink sink(cursor);
    memoview::layBlocksFromText(text, plan(), sink);
    cursor.endEditBlock();
}

void TEditor::insertPlainText(const QString& text) {
    QTextCursor c = textCursor();
    insertBlocks(c, view16(text));
    setTextCursor(c);
    ensureCursorVisible();
}

void TEditor::insertFromMimeData(const QMimeData* source) {
    // A paste called as a function does not ask whether the editor takes text.
    if (isReadOnly() || !source || !source->hasText()) return;
    asUser([&] { insertPlainText(source->text()); });
}

// Each change names the characters it replaced; the blocks they lie in,
// widened to whole lines, are what changed, so an edit costs the lines it
// touched, not the whole text.
void TEditor::onContentsChange(int position, int, int charsAdded) {
    ++changes_;
    if (marked_) {
        marked_ = false;
        setExtraSelections({});
    }
    if (loading_) return;
    QTextDocument* doc = document();
    const int count = doc->blockCount();
    const int delta = count - static_cast<int>(blockLines_.blocks());
    QTextBlock first = doc->findBlock(position);
    QTextBlock last = doc->findBlock(std::min(position + charsAdded, doc->characterCount() - 1));
    if (!first.isValid()) first = doc->begin();
    if (!last.isValid()) last = doc->lastBlock();
    // Whole lines, as they were and as they are: a merge can leave a block
    // that went on with a line starting one now (Qt keeps the later block of
    // two when the first was empty), so the marks before the change count
    // too. Blocks outside the change are the same before and after it.
    while (first.previous().isValid() &&
           (continues(first) || blockLines_.continues(static_cast<std::size_t>(first.blockNumber()))))
        first = first.previous();
    while (last.next().isValid() && (continues(last.next()) || blockLines_.continues(static_cast<std::size_t>(
                                                                   std::max(0, last.blockNumber() + 1 - delta)))))
        last = last.next();
    const int from = first.blockNumber();
    const int removed = last.blockNumber() - delta - from + 1;
    if (removed < 0 || from + removed > static_cast<int>(blockLines_.blocks())) {
        resyncLines();
        return;
    }
    std::vector<QString> texts;
    std::vector<std::u16string_view> views;
    std::vector<std::uint8_t> marks;
    for (QTextBlock b = first;; b = b.next()) {
        texts.push_back(b.text());
        marks.push_back(continues(b) ? 1 : 0);
        if (b == last) break;
    }
    views.reserve(texts.size());
    for (const QString& t : texts) views.push_back(view16(t));
    memoview::LineEdit edit;
    if (!blockLines_.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(removed), views, marks, edit)) {
        resyncLines();
        return;
    }
    editedFirst_ = editedFirst_ < 0 ? from : std::min(editedFirst_, from);
    editedLast_ = std::max(editedLast_ < 0 ? 0 : editedLast_ + std::max(delta, 0), last.blockNumber());
    if (userAction_) emit userEdited(edit);
}

// The blocks no longer matched what was known of them: everything is read
// again, and an edit reports every line.
void TEditor::resyncLines() {
    const std::size_t before = blockLines_.lines();
    std::vector<QString> texts;
    std::vector<std::u16string_view> views;
    std::vector<std::uint8_t> marks;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        texts.push_back(b.text());
        marks.push_back(continues(b) ? 1 : 0);
    }
    for (const QString& t : texts) views.push_back(view16(t));
    std::vector<memoview::BlockShape> shapes;
    for (std::size_t i = 0; i < views.size(); ++i) shapes.push_back(memoview::shapeOf(views[i], marks[i] != 0));
    blockLines_.assign(std::move(shapes));
    rowsStale_ = true;
    if (!userAction_) return;
    memoview::LineEdit edit;
    edit.linesBefore = before;
    edit.removed = before;
    edit.lines = memoview::linesOfBlocks(views, marks);
    emit userEdited(edit);
}

void TEditor::onContentsChanged() {
    settleRows();
    lineBar_->update();
}

void TEditor::settleCaret(bool backward) {
    QTextCursor c = textCursor();
    if (c.hasSelection()) return;
    const QTextBlock b = c.block();
    if (c.positionInBlock() != b.length() - 1 || !continues(b.next())) return;
    if (backward && c.positionInBlock() > 0)
        c.movePosition(QTextCursor::PreviousCharacter);
    else
        c.setPosition(b.next().position());
    setTextCursor(c);
}

void TEditor::keyPressEvent(QKeyEvent* e) {
    emit keyPressed();
    settleCaret(false);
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
            // The caret's line, up to the caret: it may have begun in the
            // blocks before, or after a separator in this one.
            QString line = c.block().text().left(c.positionInBlock());
            for (QTextBlock b = c.block(); continues(b) && b.previous().isValid();) {
                b = b.previous();
                line.prepend(b.text());
            }
            const qsizetype sep = line.lastIndexOf(QChar(memoview::kLineSeparator));
            if (sep >= 0) line.remove(0, sep + 1);
            std::vector<char32_t> dummy;
            const int column = static_cast<int>(codec_->fromUtf16(view16(line), &dummy).size());
            c.insertText(QString(memoview::softTabSpaces(column, kTabWidth), QLatin1Char(' ')));
            setTextCursor(c);
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && plain) {
            // Shift+Return would otherwise put a line separator inside the
            // line, and a block made at the caret would take on its block's
            // mark; the memo knows only whole lines.
            QTextCursor c = textCursor();
            c.beginEditBlock();
            c.removeSelectedText();
            if (c.positionInBlock() == 0 && continues(c.block()))
                // Where a line goes on in this block, the block boundary
                // becomes the line break: no empty block is left behind.
                c.setBlockFormat(lineFormat(false));
            else
                c.insertBlock(lineFormat(false));
            c.endEditBlock();
            setTextCursor(c);
            ensureCursorVisible();
            return;
        }
        if (e->key() == Qt::Key_Backspace && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QTextCursor c = textCursor();
            if (!c.hasSelection() && c.positionInBlock() == 0 && continues(c.block())) {
                // The character before is the last of the block before, not
                // the boundary between the two.
                c.movePosition(QTextCursor::PreviousCharacter);
                c.deletePreviousChar();
                setTextCursor(c);
                settleCaret(false);
                ensureCursorVisible();
                return;
            }
        }
        QPlainTextEdit::keyPressEvent(e);
    });
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_PageUp:
        case Qt::Key_Home:
        case Qt::Key_Backspace:
            settleCaret(true);
            break;
        default:
            settleCaret(false);
    }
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
    settleCaret(false);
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

int TEditor::markFound(const QString& keyword, int nth) {
    // Enough to see; a memo holding the keyword more often is marked up to here.
    constexpr int kMarksAtMost = 5000;
    QList<QTextEdit::ExtraSelection> marks;
    if (keyword.isEmpty()) return 0;
    QTextCharFormat found;
    found.setBackground(QColor(0xFF, 0xE0, 0x60));
    QTextCursor at(document());
    QTextCursor target;
    while (marks.size() < kMarksAtMost) {
        at = document()->find(keyword, at, QTextDocument::FindCaseSensitively);
        if (at.isNull()) break;
        if (marks.size() == nth) target = at;
        marks.append({at, found});
    }
    setExtraSelections(marks);
    marked_ = !marks.isEmpty();
    if (target.isNull() && !marks.isEmpty()) target = marks.front().cursor;
    if (!target.isNull()) {
        QTextCursor caret(document());
        caret.setPosition(target.selectionStart());
        setTextCursor(caret);
        centerCursor();
    }
    return static_cast<int>(marks.size());
}

}  // namespace bq::ui
