/*
 * Picks the clipboard text reader: the X11 one when running on Qt's xcb platform and it can be
 * made, otherwise a Qt reader that answers each request at once from the clipboard's MIME data.
 */
#include "platform/ui/clipboardtext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#ifdef BQ_HAVE_X11
#include "platform/ui/x11/x11clipboard.h"
#endif

namespace bq::platform {

namespace {

// Through Qt, on the UI thread: the whole text is read and its beginning
// kept.
class QtClipboardTextReader final : public ClipboardTextReader {
public:
    QtClipboardTextReader(QObject* parent, qsizetype headBytes) : ClipboardTextReader(parent), head_(headBytes) {}

    void request() override {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        // No text, or empty text, emits nothing.
        if (!data || !data->hasText()) return;
        const QString text = data->text();
        if (text.isEmpty()) return;
        ClipboardText t;
        // QString counts UTF-16 code units, so through Qt head_ and wholeBytes are in those units,
        // not bytes.
        t.head = text.size() > head_ ? text.left(head_) : text;
        t.whole = t.head.size() == text.size();
        t.wholeBytes = text.size();
        emit read(t);
    }

private:
    qsizetype head_;
};

}  // namespace

std::unique_ptr<ClipboardTextReader> createClipboardTextReader(QObject* parent, qsizetype headBytes) {
#ifdef BQ_HAVE_X11
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (std::unique_ptr<ClipboardTextReader> x = createX11ClipboardTextReader(parent, headBytes)) return x;
#endif
    return std::make_unique<QtClipboardTextReader>(parent, headBytes);
}

}  // namespace bq::platform
