// The clipboard's text read by the Memo Pad's reader over its own X
// connection, offered by another program (xclip) as a user's desktop does:
// a short text comes whole, a long one (sent in pieces) gives its beginning
// and its size, and the reader keeps no more than it was asked to.
#include <gtest/gtest.h>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

#include "platform/ui/clipboardtext.h"
#include "tests/x11/x11fixture.h"

namespace bq::test {
namespace {

// Offers `utf8` as the clipboard's text from another process, and waits
// until the clipboard has changed hands, as the program does before it
// reads; false when xclip is not there.
bool offer(const QByteArray& utf8) {
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xclip.isEmpty()) return false;
    bool changed = false;
    const QMetaObject::Connection c =
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] { changed = true; });
    QProcess p;
    p.start(xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    if (!p.waitForStarted(5000)) return false;
    p.write(utf8);
    p.closeWriteChannel();
    // xclip reads everything, takes the selection and serves it from a
    // process of its own; this one ends.
    const bool ok = p.waitForFinished(20000) && p.exitCode() == 0;
    QElapsedTimer t;
    t.start();
    while (ok && !changed && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::disconnect(c);
    return ok && changed;
}

std::optional<platform::ClipboardText> readOnce(platform::ClipboardTextReader& reader) {
    std::optional<platform::ClipboardText> got;
    const QMetaObject::Connection c = QObject::connect(&reader, &platform::ClipboardTextReader::read,
                                                       [&](const platform::ClipboardText& t) { got = t; });
    reader.request();
    QElapsedTimer t;
    t.start();
    while (!got && t.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::disconnect(c);
    return got;
}

class ClipboardX11 : public ::testing::Test {
protected:
    void TearDown() override {
        // The clipboard back from xclip, which then ends.
        if (x11Display) QGuiApplication::clipboard()->setText(QStringLiteral("done"));
    }
};

TEST_F(ClipboardX11, AShortTextComesWholeAndALongOneInPart) {
    BQ_NEED_X11();
    const qsizetype keep = 64 * 1024;
    std::unique_ptr<platform::ClipboardTextReader> reader = platform::createClipboardTextReader(nullptr, keep);

    const QByteArray shortText = QString::fromUtf8("短いテキスト\nsecond line").toUtf8();
    if (!offer(shortText)) GTEST_SKIP() << "xclip is needed to offer the clipboard from another program";
    std::optional<platform::ClipboardText> got = readOnce(*reader);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->whole);
    EXPECT_EQ(got->head, QString::fromUtf8(shortText));
    EXPECT_EQ(got->wholeBytes, shortText.size());

    // Three megabytes of Japanese text: a character of three bytes is never
    // cut in half at the end of what is kept.
    QByteArray longText;
    const QByteArray line = QString::fromUtf8("長い行の本文です。0123456789\n").toUtf8();
    while (longText.size() < 3 * 1024 * 1024) longText += line;
    ASSERT_TRUE(offer(longText));
    got = readOnce(*reader);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->whole);
    EXPECT_EQ(got->wholeBytes, longText.size());
    const QByteArray head = got->head.toUtf8();
    EXPECT_LE(head.size(), keep);
    EXPECT_GT(head.size(), keep - 4);
    EXPECT_TRUE(longText.startsWith(head));
    EXPECT_FALSE(got->head.contains(QChar::ReplacementCharacter));
}

}  // namespace
}  // namespace bq::test
