/*
 * Converts the system's own path bytes between UTF-8 and UTF-16, checks them, and makes display
 * and caption text from them. Every conversion out of UTF-8 goes through forEachCodePoint, which
 * hands each decoded code point to a callback together with a flag saying whether it was
 * well-formed. For a byte that is not well-formed, the callback gets U+FFFD. The public functions
 * differ only in what they do with that stream.
 */
#include "model/syspath.h"
#include "model/utf8.h"

#include "model/cp932.h"

namespace bq::syspath {

namespace {

// A zero length from utf8::decode marks an ill-formed byte: the callback gets U+FFFD with false,
// and the walk steps one byte so it always advances. For example, the bytes C3 41 give U+FFFD,
// then 'A'.
template <class F>
void forEachCodePoint(std::string_view bytes, F&& f) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t len = utf8::decode(p + i, bytes.size() - i, c);
        f(len ? c : char32_t{0xFFFD}, len != 0);
        i += len ? len : 1;
    }
}

}  // namespace

void appendUtf8(std::string& out, char32_t c) { utf8::append(out, c); }

bool isUtf8(std::string_view bytes) {
    bool ok = true;
    // There is no early exit; once any byte reports ill-formed, ok stays false for the rest of the
    // walk.
    forEachCodePoint(bytes, [&](char32_t, bool wellFormed) { ok = ok && wellFormed; });
    return ok;
}

std::u16string utf16FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    // The well-formed flag is ignored, so ill-formed bytes come out as U+FFFD. Code points from
    // 0x10000 up are split into a pair: U+1F600 gives 0xD83D (0xF600 >> 10 = 0x3D) and 0xDE00
    // (0xF600 & 0x3FF = 0x200).
    forEachCodePoint(utf8, [&](char32_t c, bool) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    });
    return out;
}

std::string utf8FromUtf16(std::u16string_view utf16, bool* ok) {
    std::string out;
    out.reserve(utf16.size() * 3);
    if (ok) *ok = true;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // Only a high surrogate directly followed by a low one is joined: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = U+1F600. Any other surrogate is lone and becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
            if (ok) *ok = false;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string forDisplay(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    forEachCodePoint(bytes, [&](char32_t c, bool) { appendUtf8(out, c); });
    return out;
}

std::string_view fileName(std::string_view path) {
    // Both separators count, even mixed in one path. A path ending in a separator gives an empty
    // name.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

Caption captionFromFileName(std::string_view path) {
    Caption c;
    c.text = cp932::fromUtf8(fileName(path), &c.lost);
    return c;
}

}  // namespace bq::syspath
