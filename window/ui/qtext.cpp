/*
 * Converts between byte strings and QString through UTF-16. The CP932 helpers and the TextCodec
 * helpers convert to or from a std::u16string, whose 16-bit code units are reinterpreted as QChar,
 * which has the same width. describeUnmappable turns a list of characters into text for a message.
 */
#include "window/ui/qtext.h"

#include "model/cp932.h"

namespace bq::ui {

QString fromSj(std::string_view bytes) {
    std::u16string u = cp932::toUtf16(bytes);
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string toSj(const QString& text, std::vector<char32_t>* unmappable) {
    // utf16() and size() both count UTF-16 code units, so surrogate pairs reach the codec whole.
    std::u16string_view v(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    return cp932::fromUtf16(v, unmappable);
}

QString fromText(const TextCodec& codec, std::string_view bytes) {
    std::u16string u = codec.toUtf16(bytes);
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string toText(const TextCodec& codec, const QString& text, std::vector<char32_t>* unmappable) {
    std::u16string_view v(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    return codec.fromUtf16(v, unmappable);
}

QString describeUnmappable(const std::vector<char32_t>& chars) {
    QString s;
    for (char32_t c : chars) {
        // The length is checked before each append, so the text may pass 40 units before the
        // ellipsis ends it. For example, 45 BMP characters show the first 41 and then an ellipsis.
        if (s.size() > 40) {
            s += QStringLiteral("…");
            break;
        }
        // fromUcs4 turns one code point into one or two UTF-16 units.
        s += QString::fromUcs4(&c, 1);
    }
    return s;
}

}  // namespace bq::ui
