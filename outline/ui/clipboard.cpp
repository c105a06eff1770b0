#include "outline/ui/clipboard.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QTimer>
#include <functional>
#include <utility>

#include "host/mainhost.h"
#include "memoview/ui/encodingask.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/document.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "outline/memopad.h"
#include "outline/ui/outcome.h"
#include "outline/ui/treehandlers.h"
#include "outline/ui/treeviewnone.h"
#include "window/ui/qtext.h"

namespace bq::ui {

namespace {

// The clipboard's text, or nothing for content without text. The X11
// primary selection is a mode of its own and never read here.
std::optional<QString> clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) return std::nullopt;
    QString text = data->text();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Joining the clipboard's followers happens at the main window's first show,
// after the Memo Pad's content is read; the clipboard's text at that moment
// counts as its first change.
class FirstShow : public QObject {
public:
    FirstShow(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show && fn_) {
            QTimer::singleShot(0, parent(), std::exchange(fn_, nullptr));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> fn_;
};

}  // namespace

ClipboardCommands::ClipboardCommands(MainHost& host) : QObject(&host.mainWindow()), host_(host) {
    setObjectName(QStringLiteral("ClipboardCommands"));
    // UTF-8 may take three bytes for a character CP932 holds in two: this
    // much fills the category's bound with Japanese text too.
    reader_ = platform::createClipboardTextReader(this, static_cast<qsizetype>(memopad::kMirrorBytes * 3 / 2));
    connect(reader_.get(), &platform::ClipboardTextReader::read, this, &ClipboardCommands::mirror);
    // dataChanged is the clipboard proper only; the selection has its own signal.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (joined_) WMDRAWCLIPBOARD();
    });
    host.mainWindow().installEventFilter(new FirstShow(this, [this] {
        joined_ = true;
        WMDRAWCLIPBOARD();
    }));
}

// ------------------------------------------------------------- the mirror

void ClipboardCommands::WMDRAWCLIPBOARD() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard()) {
        reader_->request();
        return;
    }
    // Text this program put there is at hand: only its beginning is taken.
    const std::optional<QString> text = clipboardText();
    if (!text) return;
    platform::ClipboardText t;
    const auto keep = static_cast<qsizetype>(memopad::kMirrorBytes);
    t.head = text->size() > keep ? text->left(keep) : *text;
    t.whole = t.head.size() == text->size();
    if (!t.whole) {
        // Its size as this program holds text: one byte for single-byte
        // characters, two for the others.
        qint64 bytes = 0;
        for (const QChar c : *text)
            bytes += c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 1
                     : c.isLowSurrogate()                                                   ? 0
                                                                                            : 2;
        t.wholeBytes = bytes;
    }
    mirror(t);
}

void ClipboardCommands::mirror(const platform::ClipboardText& text) {
    std::vector<char32_t> lost;
    TreeView& pad = host_.state().document.memoPad;
    std::string bytes = toText(pad.codec(), text.head, &lost);
    if (!lost.empty() && pad.encoding != TextEncoding::Utf8) {
        // The mirror shows the clipboard as it is: like the trash, a Memo Pad
        // in Shift_JIS becomes UTF-8, which loses nothing of what it holds.
        convertTree(pad, TextEncoding::Utf8);
        lost.clear();
        bytes = toText(pad.codec(), text.head, &lost);
    }
    if (!memopad::mirrorClipboard(pad, bytes, text.whole, static_cast<std::uint64_t>(text.wholeBytes))) return;
    const QString report = u8(msg::kClipboardUnmappable);
    if (!lost.empty())
        host_.showStatus(report + describeUnmappable(lost));
    else if (host_.statusText().startsWith(report))
        host_.showStatus(QString());  // the report was about text that is gone
    TForm2* f2 = host_.memoView();
    if (!f2) return;
    f2->showPadMemo(memopad::clipboardCategory(pad));
    // The thumb places the new text; while Editor1 shows, the thumb is
    // Editor1's, and moving Editor1 to it would only nudge its rows.
    if (f2->visibleEditor() == f2->Editor2) f2->MoveArrow();
}

// ------------------------------------------------------------- copying

void ClipboardCommands::putText(const std::string& bytes, const TextCodec& codec) {
    QGuiApplication::clipboard()->setText(fromText(codec, bytes));
}

void ClipboardCommands::p_copyClick() {
    TTreeViewNone* v = host_.activeTree();
    TreeNode* s = v && v->tree() ? v->tree()->Selected() : nullptr;
    if (s) putText(branch::copyText(*s), s->owner()->codec());
}

void ClipboardCommands::p_treecopyClick() {
    TTreeViewNone* v = host_.activeTree();
    TreeNode* s = v && v->tree() ? v->tree()->Selected() : nullptr;
    if (s) putText(branch::treeCopyText(*s), s->owner()->codec());
}

void ClipboardCommands::p_treecutClick() {
    TTreeViewNone* v = host_.activeTree();
    if (!v || !v->tree() || !v->tree()->Selected()) return;
    branch::Outcome out;
    const std::string text = branch::treeCut(*v->tree(), out);
    putText(text, v->tree()->codec());
    applyOutcome(host_, out, nullptr);
}

// ------------------------------------------------------------- pasting

std::optional<std::string> ClipboardCommands::textToPaste(TreeView& tree) {
    const std::optional<QString> text = clipboardText();
    if (!text) return std::nullopt;
    std::vector<char32_t> lost;
    std::string bytes = toText(tree.codec(), *text, &lost);
    if (lost.empty()) return bytes;
    const bool asked = host_.state().document.encodingQuestionAsked;
    if (offerUtf8(host_, lost)) return toText(tree.codec(), *text);
    // What can be pasted is; the rest is named.
    if (asked || !host_.state().document.encodingQuestionAsked)
        host_.MsgBox(u8(msg::kPastePartly) + describeUnmappable(lost), 2);
    else
        host_.showStatus(u8(msg::kUnmappableReplaced) + describeUnmappable(lost));
    return bytes;
}

void ClipboardCommands::paste(branch::PasteCommand command) {
    TTreeViewNone* v = host_.activeTree();
    if (!v || !v->tree()) return;
    TreeView& tree = *v->tree();
    TreeNode* s = tree.Selected();
    if (!s) return;
    const std::optional<std::string> bytes = textToPaste(tree);
    if (!bytes) return;
    const branch::PasteText text = branch::readPasteText(*bytes);
    if (text.lines.empty()) return;
    branch::Answer answer = branch::Answer::Yes;
    if (text.needsQuestion()) {
        switch (host_.MsgBox(u8(branch::pasteQuestion(command)), 3)) {
            case 1:
                answer = branch::Answer::Yes;
                break;
            case 7:
                answer = branch::Answer::No;
                break;
            default:
                return;
        }
        // The question ran an event loop: the memo may be gone by now.
        if (tree.Selected() != s) return;
    }
    applyOutcome(host_, branch::paste(tree, command, text, answer), s);
}

void ClipboardCommands::p_pasteClick() { paste(branch::PasteCommand::AtEnd); }
void ClipboardCommands::p_addpasteClick() { paste(branch::PasteCommand::NewMemo); }
void ClipboardCommands::p_addchildClick() { paste(branch::PasteCommand::Child); }

ClipboardCommands* installClipboard(MainHost& host) {
    auto* c = new ClipboardCommands(host);
    host.setHandler(CommandId::p_copyClick, [c](QAction*) { c->p_copyClick(); });
    host.setHandler(CommandId::p_treecopyClick, [c](QAction*) { c->p_treecopyClick(); });
    host.setHandler(CommandId::p_treecutClick, [c](QAction*) { c->p_treecutClick(); });
    host.setHandler(CommandId::p_pasteClick, [c](QAction*) { c->p_pasteClick(); });
    host.setHandler(CommandId::p_addpasteClick, [c](QAction*) { c->p_addpasteClick(); });
    host.setHandler(CommandId::p_addchildClick, [c](QAction*) { c->p_addchildClick(); });
    return c;
}

}  // namespace bq::ui
