/*
 * Converts a document's bytes to UTF-8 and back for the outline exchange formats, and wraps
 * reading and writing their files. toUtf8 hands most text to the codec and looks at each character
 * only for XML text holding control characters or U+FFFE/U+FFFF. fromUtf8 goes the other way and
 * decodes by hand only when the text holds raw-block code points or is not valid UTF-8. writeFile
 * gathers pieces before an atomic writer; readFile turns a failed read into a ReadError.
 */
#include "files/interchange.h"

#include <algorithm>

#include "model/textfile.h"
#include "model/utf8.h"

namespace bq::interchange {

namespace {

// A control character travels as this base plus its value: 0x01 becomes U+F701, bytes EF 9C 81.
constexpr char32_t kRawBase = 0xF700;

bool xmlCarries(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

// A control character other than tab and line breaks. Neither encoding
// uses such a byte inside another character.
bool control(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

bool plainAscii(std::string_view s) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || control(c)) return false;
    }
    return true;
}

// Whether UTF-8 text holds a character of the raw-byte block U+F700 ...
// U+F7FF (EF 9C 80 ... EF 9F BF), which needs the careful way back.
bool holdsRawBlock(std::string_view s) {
    // Lead byte EF followed by 9C ... 9F spans U+F700 ... U+F7FF; an EF as the last byte is not
    // looked at, since i + 1 must be in range.
    for (std::size_t i = s.find('\xEF'); i != std::string_view::npos && i + 1 < s.size(); i = s.find('\xEF', i + 1)) {
        const auto next = static_cast<unsigned char>(s[i + 1]);
        if (next >= 0x9C && next <= 0x9F) return true;
    }
    return false;
}

}  // namespace

std::string toUtf8(std::string_view bytes, const TextCodec& from, bool xml, std::vector<char32_t>* unmappable) {
    // Plain ASCII is the same bytes in both encodings, so it goes out unchanged.
    if (plainAscii(bytes)) return std::string(bytes);
    // Most text goes through the codec's own conversion; only control
    // characters and the two non-characters need each character looked at.
    const bool careful =
        xml &&
        (std::any_of(bytes.begin(), bytes.end(), [](char c) { return control(static_cast<unsigned char>(c)); }) ||
         (from.encoding() == TextEncoding::Utf8 && (bytes.find("\xEF\xBF\xBE") != std::string_view::npos ||
                                                    bytes.find("\xEF\xBF\xBF") != std::string_view::npos)));
    if (!careful) return from.toUtf8(bytes);
    const std::u32string text = from.toUtf32(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char32_t c : text) {
        if (xmlCarries(c)) {
            utf8::append(out, c);
        } else if (c < 0x20) {
            // Only control characters reach here, since xmlCarries already took tab, CR and LF:
            // 0x1B becomes U+F71B.
            utf8::append(out, kRawBase + c);
        } else {
            out += '?';
            if (unmappable) unmappable->push_back(c);
        }
    }
    return out;
}

std::string fromUtf8(std::string_view text, const TextCodec& to, std::vector<char32_t>* unmappable) {
    if (plainAscii(text)) return std::string(text);
    if (!holdsRawBlock(text) && isValidUtf8(text)) {
        if (to.encoding() == TextEncoding::Utf8) return std::string(text);
        return to.fromUtf8(text, unmappable);
    }
    std::u32string decoded;
    decoded.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        std::size_t n = utf8::decode(p + i, text.size() - i, c);
        // A zero length means no well-formed sequence starts at i, so the one byte is kept as its
        // raw-byte code point, 0xC3 as U+F7C3.
        if (n == 0) {
            c = kRawBase + p[i];
            n = 1;
        } else if (c >= kRawBase && c < kRawBase + 0x20 && control(static_cast<unsigned char>(c - kRawBase))) {
            c -= kRawBase;  // a control character XML could not carry
        }
        decoded += c;
        i += n;
    }
    return to.fromUtf32(decoded, unmappable);
}

FileWriteResult writeFile(const std::string& path, const std::function<void(const Put&)>& write) {
    AtomicFileWriter file(path);
    std::string buffer;
    write([&](std::string_view piece) {
        buffer += piece;
        // Pieces are flushed once the buffer reaches 1 MiB; the final partial buffer is appended
        // after `write` returns.
        if (buffer.size() >= (1u << 20)) {
            file.append(buffer);
            buffer.clear();
        }
    });
    file.append(buffer);
    return file.commit();
}

ImportResult readFile(const std::string& path, const std::function<ImportResult(std::string&)>& read) {
    TextFileRead content = readTextFile(path);
    // `read` gets the bytes by non-const reference and may change them in place.
    if (content.ok) return read(content.bytes);
    ImportResult result;
    result.status = ImportStatus::ReadError;
    result.message = std::move(content.message);
    result.detail = std::move(content.detail);
    return result;
}

}  // namespace bq::interchange
