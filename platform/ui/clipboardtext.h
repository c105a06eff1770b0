// The clipboard's text read to be looked at, not pasted: only its beginning
// is kept, and its size is counted. On an X server the text comes over a
// connection of the reader's own, on a thread of its own, so that however
// much another program offers, the window spends nothing on it and holds no
// more of it than the beginning; elsewhere it comes through Qt.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace bq::platform {

struct ClipboardText {
    QString head;           // the text, or its beginning
    qint64 wholeBytes = 0;  // the whole text's size in bytes as it came (UTF-8 on X)
    bool whole = true;      // head is all of the text
};

class ClipboardTextReader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Reads the clipboard's text. `read` follows, now or later, unless the
    // clipboard holds no text or a newer request comes first.
    virtual void request() = 0;

signals:
    void read(const bq::platform::ClipboardText& text);
};

// Keeps at most `headBytes` bytes of the text (UTF-8 as it comes, or as
// many characters through Qt).
std::unique_ptr<ClipboardTextReader> createClipboardTextReader(QObject* parent, qsizetype headBytes);

}  // namespace bq::platform
