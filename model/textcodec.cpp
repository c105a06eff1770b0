// Text encodings behind one interface: see textcodec.h.
//
// CP932 is the codec of model/cp932 as it always was. UTF-8 is decoded here:
// well-formed sequences become their code points, every other byte the
// raw-byte code point U+F700 + byte. A well-formed sequence whose code point
// lies in that raw-byte block is decoded as raw bytes too: decoding it to
// its code point would encode back as a single byte, and the file's bytes
// would not survive. Encoding writes a raw-byte code point back as its byte
// and then makes sure the bytes decode to the same again (a raw C3 before a
// raw A9 would read back as "é"); a raw byte that would not is listed as
// a character the text cannot hold, like any other.
#include "model/textcodec.h"
#include "model/utf8.h"

#include <algorithm>
#include <cstdint>

#include "model/cp932.h"

namespace bq {
namespace {

constexpr char32_t kRawBase = cp932::kRawBytePuaBase;
constexpr char32_t kReplacementChar = 0xFFFD;
constexpr char32_t kSymbolForNull = 0x2400;
// Stands for a byte of outside UTF-8 that is not well-formed.
constexpr char32_t kIllFormed = 0x110000;

inline bool isRaw(char32_t c) { return c >= kRawBase && c <= kRawBase + 0xFF; }
inline bool isScalar(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// A character of a UTF-8 document's bytes as the decoder takes it.
inline std::size_t documentChar(const unsigned char* p, std::size_t n, char32_t& c) {
    const std::size_t len = utf8::decode(p, n, c);
    if (len == 0 || (len > 1 && isRaw(c))) {
        c = kRawBase + p[0];
        return 1;
    }
    return len;
}

// Code points of UTF-16; a lone surrogate stands for itself (and is then
// reported, being no scalar value).
std::u32string utf16ToCodePoints(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += static_cast<char32_t>(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            out += u;
        }
    }
    return out;
}

// Code points of UTF-8 from outside: a byte that is not well-formed is
// kIllFormed, reported as U+FFFD.
std::u32string utf8ToCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t len = utf8::decode(p + i, text.size() - i, c);
        if (len == 0) {
            out += kIllFormed;
            ++i;
        } else {
            out += c;
            i += len;
        }
    }
    return out;
}

class Cp932Codec final : public TextCodec {
public:
    TextEncoding encoding() const override { return TextEncoding::Cp932; }
    const char* name() const override { return "Shift_JIS"; }
    std::size_t charLength(std::string_view bytes, std::size_t pos) const override {
        return cp932::isLeadByte(static_cast<unsigned char>(bytes[pos])) && pos + 1 < bytes.size() ? 2 : 1;
    }
    std::u32string toUtf32(std::string_view b) const override { return cp932::toUtf32(b); }
    std::u16string toUtf16(std::string_view b) const override { return cp932::toUtf16(b); }
    std::string toUtf8(std::string_view b) const override { return cp932::toUtf8(b); }
    std::string fromUtf32(std::u32string_view t, std::vector<char32_t>* u) const override {
        return cp932::fromUtf32(t, u);
    }
    std::string fromUtf16(std::u16string_view t, std::vector<char32_t>* u) const override {
        return cp932::fromUtf16(t, u);
    }
    std::string fromUtf8(std::string_view t, std::vector<char32_t>* u) const override { return cp932::fromUtf8(t, u); }
};

class Utf8Codec final : public TextCodec {
public:
    TextEncoding encoding() const override { return TextEncoding::Utf8; }
    const char* name() const override { return "UTF-8"; }
    std::size_t charLength(std::string_view bytes, std::size_t pos) const override {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        if (p[pos] < 0x80) return 1;
        char32_t c;
        return documentChar(p + pos, bytes.size() - pos, c);
    }

    std::u32string toUtf32(std::string_view bytes) const override {
        std::u32string out;
        out.reserve(bytes.size());
        decode(bytes, [&](char32_t c) { out += c; });
        return out;
    }
    std::u16string toUtf16(std::string_view bytes) const override {
        std::u16string out;
        out.reserve(bytes.size());
        decode(bytes, [&](char32_t c) {
            if (c < 0x10000) {
                out += static_cast<char16_t>(c);
            } else {
                out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
        });
        return out;
    }
    std::string toUtf8(std::string_view bytes) const override {
        // Well-formed text without raw-block characters is its own UTF-8.
        std::string out;
        out.reserve(bytes.size());
        decode(bytes, [&](char32_t c) { utf8::append(out, c); });
        return out;
    }

    std::string fromUtf32(std::u32string_view text, std::vector<char32_t>* unmappable) const override {
        return encode(text, unmappable);
    }
    std::string fromUtf16(std::u16string_view text, std::vector<char32_t>* unmappable) const override {
        for (char16_t u : text)
            if (u == 0 || (u >= 0xD800 && u <= 0xDFFF) || isRaw(u)) return encode(utf16ToCodePoints(text), unmappable);
        // The common case: nothing to report and nothing raw.
        std::string out;
        out.reserve(text.size() * 3);
        for (std::size_t i = 0; i < text.size(); ++i) utf8::append(out, text[i]);
        return out;
    }
    std::string fromUtf8(std::string_view text, std::vector<char32_t>* unmappable) const override {
        if (isValidUtf8(text) && text.find('\0') == std::string_view::npos) {
            // Only a raw-block character needs the encoder's care.
            bool plain = true;
            for (std::size_t i = 0; i + 2 < text.size() && plain; ++i)
                plain =
                    !(static_cast<unsigned char>(text[i]) == 0xEF && (static_cast<unsigned char>(text[i + 1]) == 0x9C ||
                                                                      static_cast<unsigned char>(text[i + 1]) == 0x9D ||
                                                                      static_cast<unsigned char>(text[i + 1]) == 0x9E ||
                                                                      static_cast<unsigned char>(text[i + 1]) == 0x9F));
            if (plain) return std::string(text);
        }
        return encode(utf8ToCodePoints(text), unmappable);
    }

private:
    template <class Put>
    static void decode(std::string_view bytes, Put put) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::size_t n = bytes.size();
        for (std::size_t i = 0; i < n;) {
            if (p[i] < 0x80) {
                put(static_cast<char32_t>(p[i++]));
                continue;
            }
            char32_t c;
            i += documentChar(p + i, n - i, c);
            put(c);
        }
    }

    // The offsets of `bytes` that decode as raw bytes.
    static std::vector<std::size_t> rawOffsets(std::string_view bytes) {
        std::vector<std::size_t> out;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (std::size_t i = 0; i < bytes.size();) {
            char32_t c;
            const std::size_t len = p[i] < 0x80 ? 1 : documentChar(p + i, bytes.size() - i, c);
            if (p[i] >= 0x80 && len == 1) out.push_back(i);
            i += len;
        }
        return out;
    }

    static std::string encode(std::u32string_view text, std::vector<char32_t>* unmappable) {
        std::vector<bool> refused;  // raw-byte code points that would not read back as themselves
        for (;;) {
            std::string out;
            out.reserve(text.size() * 3);
            std::vector<char32_t> lost;
            std::vector<std::pair<std::size_t, std::size_t>> raws;  // output offset, input index
            for (std::size_t i = 0; i < text.size(); ++i) {
                const char32_t c = text[i];
                if (c == 0) {
                    out += '?';
                    lost.push_back(kSymbolForNull);
                } else if (isRaw(c)) {
                    const char32_t b = c - kRawBase;
                    if (b < 0x80 || (!refused.empty() && refused[i])) {
                        out += '?';
                        lost.push_back(c);
                    } else {
                        raws.emplace_back(out.size(), i);
                        out += static_cast<char>(b);
                    }
                } else if (!isScalar(c)) {
                    out += '?';
                    lost.push_back(kReplacementChar);
                } else {
                    utf8::append(out, c);
                }
            }
            bool again = false;
            if (!raws.empty()) {
                const std::vector<std::size_t> readBack = rawOffsets(out);
                for (const auto& [offset, index] : raws) {
                    if (std::binary_search(readBack.begin(), readBack.end(), offset)) continue;
                    if (refused.empty()) refused.assign(text.size(), false);
                    refused[index] = true;
                    again = true;
                }
            }
            if (again) continue;
            if (unmappable) unmappable->insert(unmappable->end(), lost.begin(), lost.end());
            return out;
        }
    }
};

}  // namespace

std::size_t TextCodec::charCount(std::string_view bytes) const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++count) i += charLength(bytes, i);
    return count;
}

std::size_t TextCodec::charStart(std::string_view bytes, std::size_t pos) const {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t next = i + charLength(bytes, i);
        if (next > pos) return i;
        i = next;
    }
    return pos;
}

std::vector<std::string> TextCodec::splitLines(std::string_view content) const { return cp932::splitLines(content); }

std::size_t TextCodec::findLineBreak(std::string_view text, std::size_t from) const {
    return cp932::findLineBreak(text, from);
}

const TextCodec& codecFor(TextEncoding encoding) {
    static const Cp932Codec cp932;
    static const Utf8Codec utf8;
    return encoding == TextEncoding::Utf8 ? static_cast<const TextCodec&>(utf8) : cp932;
}

std::string convertText(std::string_view bytes, const TextCodec& from, const TextCodec& to,
                        std::vector<char32_t>* unmappable) {
    if (&from == &to) return std::string(bytes);
    return to.fromUtf32(from.toUtf32(bytes), unmappable);
}

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t c;
        const std::size_t len = utf8::decode(p + i, bytes.size() - i, c);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

DetectedEncoding detectEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) return {TextEncoding::Utf8, true};
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && isValidUtf8(bytes)) return {TextEncoding::Utf8, false};
    return {TextEncoding::Cp932, false};
}

LineEnd detectLineEnd(std::string_view bytes) {
    const std::size_t i = bytes.find_first_of("\r\n");
    if (i == std::string_view::npos) return LineEnd::CrLf;
    if (bytes[i] == '\n') return LineEnd::Lf;
    return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
}

std::string_view lineEndBytes(LineEnd e) {
    switch (e) {
        case LineEnd::Lf:
            return "\n";
        case LineEnd::Cr:
            return "\r";
        case LineEnd::CrLf:
            break;
    }
    return "\r\n";
}

}  // namespace bq
