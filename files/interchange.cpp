#include "files/interchange.h"

#include "model/textfile.h"
#include "model/utf8.h"

namespace bq::interchange {

namespace {

constexpr char32_t kRawBase = 0xF700;

bool xmlCarries(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

// Plain ASCII without control characters other than tab and line breaks is
// the same in every direction; most text of a large document is.
bool plainAscii(std::string_view s) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) return false;
    }
    return true;
}

}  // namespace

std::string toUtf8(std::string_view bytes, const TextCodec& from, bool xml, std::vector<char32_t>* unmappable) {
    if (plainAscii(bytes)) return std::string(bytes);
    const std::u32string text = from.toUtf32(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char32_t c : text) {
        if (!xml || xmlCarries(c)) {
            utf8::append(out, c);
        } else if (c < 0x20) {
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
    std::u32string decoded;
    decoded.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        std::size_t n = utf8::decode(p + i, text.size() - i, c);
        if (n == 0) {
            c = kRawBase + p[i];
            n = 1;
        } else if (c >= kRawBase && c < kRawBase + 0x20 && c != kRawBase + '\t' && c != kRawBase + '\n' &&
                   c != kRawBase + '\r') {
            c -= kRawBase;  // a control character XML could not carry
        }
        decoded += c;
        i += n;
    }
    return to.fromUtf32(decoded, unmappable);
}

ImportResult readFile(const std::string& path, const std::function<ImportResult(std::string_view)>& read) {
    TextFileRead content = readTextFile(path);
    if (content.ok) return read(content.bytes);
    ImportResult result;
    result.status = ImportStatus::ReadError;
    result.message = std::move(content.message);
    result.detail = std::move(content.detail);
    return result;
}

}  // namespace bq::interchange
