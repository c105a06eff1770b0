// CP932 (Windows Shift_JIS) codec: see cp932.h.
//
// Design
// ------
// glibc's "CP932" iconv converter is asked once, at first use, for every
// single byte and every double-byte code; the answers go into flat lookup
// tables (decode: 64K entries indexed by lead << 8 | trail; encode: 64K
// entries indexed by BMP code point). After that no conversion calls iconv;
// ASCII (0x00..0x7F) is copied directly without touching any table.
//
// Facts about glibc's CP932 converter this relies on (checked by the
// Cp932Glibc tests in tests/core/cp932_test.cpp):
//  * It follows Microsoft's table: 0x5C -> U+005C, 0x7E -> U+007E,
//    0x815F -> U+FF3C, 0x8160 -> U+FF5E, 0x8161 -> U+2225, 0x817C -> U+FF0D,
//    0x8191 -> U+FFE0, 0x8192 -> U+FFE1, 0x81CA -> U+FFE2, 0x815C -> U+2015.
//  * The single bytes 0x80, 0xA0 and 0xFD..0xFF are rejected (EILSEQ); they
//    decode here to raw-byte code points U+F780, U+F7A0, U+F7FD..U+F7FF.
//  * The user-defined area 0xF040..0xF9FC decodes to U+E000..U+E757, so it
//    never meets the raw-byte block U+F700..U+F7FF.
//  * Every double-byte code decodes to exactly one BMP code point.
//
// Lossless decoding
// -----------------
// A byte that does not start a valid character decodes to U+F700 + byte:
//  * a lone trail byte or other invalid single byte (0x80, 0xA0, 0xFD..0xFF);
//  * a lead byte at the very end of the text;
//  * a lead byte followed by a byte outside the trail ranges 0x40..0x7E,
//    0x80..0xFC: only the lead becomes U+F700 + lead; the next byte is then
//    decoded on its own (it may be ASCII, a CR or another lead byte);
//  * an unassigned double-byte code (both bytes in range, no character):
//    both bytes become raw-byte code points.
// Microsoft's table maps 398 double-byte codes onto characters that have a
// preferred code elsewhere (NEC-selected IBM extensions 0xED40..0xEEFC, nine
// NEC row 13 symbols such as 0x8790, the IBM extension duplicates
// 0xFA4A..0xFA54 and 0xFA58..0xFA5B). Encoding a character can give only one
// byte sequence, so to keep the byte-exact round trip these non-preferred
// codes decode like unassigned codes (two raw-byte code points) and encode
// back to themselves; the preferred code of each such character decodes
// normally. The preference is Microsoft's (and glibc's): JIS X 0208 rows over
// NEC row 13 over IBM extensions (0xFA..0xFC) over NEC-selected IBM
// extensions (0xED, 0xEE).
//
// Encoding extras
// ---------------
// Besides the inverse of the decode table, encoding accepts the code points
// that JIS-style converters and Linux input methods use for the same JIS
// characters (kJisStyleExtras below), and U+F700..U+F7FF (raw bytes) where
// decoding would have put them (see Encoder).
#include "model/cp932.h"
#include "model/utf8.h"

#include <iconv.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace bq::cp932 {
namespace {

constexpr char32_t kReplacementChar = 0xFFFD;
constexpr char kUnmappableByte = '?';

// Encoding-only mappings: {code point, CP932 code}. They are "irreversible":
// decoding the code gives the Microsoft code point shown in the comment.
struct ExtraMapping {
    char32_t codePoint;
    std::uint16_t code;
};
constexpr ExtraMapping kJisStyleExtras[] = {
    // JIS X 0208 characters that JIS-style tables (EUC-JP, Shift_JIS, the
    // Linux input methods) map differently from Microsoft. glibc's CP932
    // encoder accepts all of these as well.
    {0x00A2, 0x8191},  // CENT SIGN -> U+FFE0 FULLWIDTH CENT SIGN
    {0x00A3, 0x8192},  // POUND SIGN -> U+FFE1 FULLWIDTH POUND SIGN
    {0x00AC, 0x81CA},  // NOT SIGN -> U+FFE2 FULLWIDTH NOT SIGN
    {0x2014, 0x815C},  // EM DASH -> U+2015 HORIZONTAL BAR
    {0x2016, 0x8161},  // DOUBLE VERTICAL LINE -> U+2225 PARALLEL TO
    {0x2212, 0x817C},  // MINUS SIGN -> U+FF0D FULLWIDTH HYPHEN-MINUS
    {0x301C, 0x8160},  // WAVE DASH -> U+FF5E FULLWIDTH TILDE
    // JIS X 0212 BROKEN BAR, which eucJP-ms / CP51932 put on the IBM
    // extension 0xFA55 (not accepted by glibc's CP932 encoder).
    {0x00A6, 0xFA55},  // BROKEN BAR -> U+FFE4 FULLWIDTH BROKEN BAR
    // JIS X 0201 Roman: in JIS-style Shift_JIS 0x5C is YEN SIGN and 0x7E is
    // OVERLINE; Japanese Windows fonts draw CP932 0x5C as a yen sign. glibc's
    // CP932 encoder, Windows' best-fit table and the WHATWG Shift_JIS encoder
    // all accept these two. They reload as '\' and '~'.
    {0x00A5, 0x005C},  // YEN SIGN -> U+005C REVERSE SOLIDUS
    {0x203E, 0x007E},  // OVERLINE -> U+007E TILDE
    // Not added: JIS-style tables map 0x815F (JIS 0x2140) to U+005C REVERSE
    // SOLIDUS, but U+005C must stay ASCII 0x5C; U+FF3C is the 0x815F code.
};

inline bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Lower is preferred when several codes decode to the same code point.
int codePreference(std::uint16_t code) {
    if (code < 0x100) return 0;
    const unsigned lead = code >> 8;
    if (lead == 0x87) return 2;                  // NEC row 13
    if (lead >= 0xFA && lead <= 0xFC) return 3;  // IBM extensions
    if (lead == 0xED || lead == 0xEE) return 4;  // NEC-selected IBM extensions
    return 1;                                    // JIS X 0208, user-defined area
}

struct Tables {
    // Decoding of single bytes: a non-lead byte gives its character, or
    // U+F700 + byte when it is invalid on its own. Unused for lead bytes.
    std::array<std::uint16_t, 256> single{};
    // Decoding of double-byte codes (lead << 8 | trail); 0 = no character
    // (unassigned, invalid trail, or non-preferred duplicate).
    std::array<std::uint16_t, 0x10000> dbl{};
    // Encoding of BMP code points >= 0x80: the CP932 code (a single byte
    // 0x80..0xFF or a double-byte code 0x8140..0xFCFC); 0 = unmappable.
    std::array<std::uint16_t, 0x10000> enc{};
};

constexpr const char* kUtf32Native = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

// Decodes exactly `len` bytes with iconv; returns the code point, or 0 when
// they are not exactly one character.
char32_t iconvDecodeOne(iconv_t cd, const unsigned char* bytes, std::size_t len) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(bytes[0]), len > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char* inPtr = in;
    std::size_t inLeft = len;
    char32_t out[4] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != sizeof(char32_t)) return 0;
    return out[0];
}

std::unique_ptr<Tables> buildTables() {
    auto t = std::make_unique<Tables>();

    // Singles: ASCII is the identity; everything else defaults to raw bytes.
    for (unsigned b = 0; b < 0x100; ++b) t->single[b] = static_cast<std::uint16_t>(b < 0x80 ? b : kRawBytePuaBase + b);

    // Decoded code point must be a BMP character that cannot be confused with
    // ASCII (fast path) or with the raw-byte block.
    auto usable = [](char32_t c) {
        return c >= 0x80 && c <= 0xFFFF && !(c >= 0xD800 && c <= 0xDFFF) &&
               !(c >= kRawBytePuaBase && c <= kRawBytePuaBase + 0xFF);
    };

    iconv_t cd = iconv_open(kUtf32Native, "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No glibc converter (e.g. missing gconv modules). Stay lossless:
        // ASCII and half-width katakana still decode; everything else is
        // carried as raw bytes.
        std::fprintf(stderr, "bq::cp932: iconv_open(\"CP932\") failed; non-ASCII text is shown as raw bytes\n");
        for (unsigned b = 0xA1; b <= 0xDF; ++b) t->single[b] = static_cast<std::uint16_t>(0xFF61 + (b - 0xA1));
    } else {
        for (unsigned b = 0x80; b < 0x100; ++b) {
            if (isLeadByte(static_cast<unsigned char>(b))) continue;
            const unsigned char in = static_cast<unsigned char>(b);
            const char32_t c = iconvDecodeOne(cd, &in, 1);
            if (usable(c)) t->single[b] = static_cast<std::uint16_t>(c);
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrailByte(static_cast<unsigned char>(trail))) continue;
                const unsigned char in[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                const char32_t c = iconvDecodeOne(cd, in, 2);
                if (usable(c)) t->dbl[lead << 8 | trail] = static_cast<std::uint16_t>(c);
            }
        }
        iconv_close(cd);
    }

    // Encoding: invert, choosing the preferred code among duplicates.
    auto offer = [&](std::uint16_t c, std::uint16_t code) {
        std::uint16_t& slot = t->enc[c];
        if (slot == 0 || codePreference(code) < codePreference(slot) ||
            (codePreference(code) == codePreference(slot) && code < slot))
            slot = code;
    };
    for (unsigned b = 0x80; b < 0x100; ++b) {
        const std::uint16_t c = t->single[b];
        if (!isLeadByte(static_cast<unsigned char>(b)) && !(c >= kRawBytePuaBase && c <= kRawBytePuaBase + 0xFF))
            offer(c, static_cast<std::uint16_t>(b));
    }
    for (unsigned code = 0x8100; code < 0x10000; ++code)
        if (t->dbl[code] != 0) offer(t->dbl[code], static_cast<std::uint16_t>(code));
    // Non-preferred duplicates decode as raw bytes (see the file comment).
    for (unsigned code = 0x8100; code < 0x10000; ++code)
        if (t->dbl[code] != 0 && t->enc[t->dbl[code]] != code) t->dbl[code] = 0;

    for (const ExtraMapping& m : kJisStyleExtras)
        if (t->enc[m.codePoint] == 0) t->enc[m.codePoint] = m.code;
    return t;
}

const Tables& tables() {
    static const std::unique_ptr<Tables> instance = buildTables();  // thread-safe lazy init
    return *instance;
}

// Decodes [p, end) into out, which has room for one unit per input byte
// (UTF-32, UTF-16) or three bytes per input byte (UTF-8). ASCII is written
// directly; put(out, c) writes a non-ASCII BMP code point and returns the
// advanced pointer.
template <typename Unit, typename Put>
Unit* decodeInto(const unsigned char* p, const unsigned char* end, Unit* out, Put put) {
    const Tables* t = nullptr;  // not needed (nor built) for pure ASCII
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *out++ = static_cast<Unit>(b);
            ++p;
            continue;
        }
        if (!t) t = &tables();
        if (!isLeadByte(b)) {
            out = put(out, t->single[b]);
            ++p;
        } else if (end - p > 1 && isTrailByte(p[1])) {
            if (const std::uint16_t c = t->dbl[b << 8 | p[1]]) {
                out = put(out, c);
            } else {  // unassigned or non-preferred code: both bytes raw
                out = put(out, kRawBytePuaBase + b);
                out = put(out, kRawBytePuaBase + p[1]);
            }
            p += 2;
        } else {  // lead at end of text, or invalid trail decoded on its own next
            out = put(out, kRawBytePuaBase + b);
            ++p;
        }
    }
    return out;
}

template <typename String, typename Put>
String decodeString(std::string_view bytes, std::size_t unitsPerByte, Put put) {
    String out(bytes.size() * unitsPerByte, typename String::value_type{});
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* end = decodeInto(p, p + bytes.size(), out.data(), put);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

inline bool isRawByteCodePoint(char32_t c) { return c >= kRawBytePuaBase && c <= kRawBytePuaBase + 0xFF; }

inline bool isScalarValue(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// Shown in place of a NUL in the list of characters that were not stored.
constexpr char32_t kSymbolForNull = 0x2400;
// What a peek past the end of the text gives.
constexpr char32_t kNoNext = 0xFFFFFFFF;

// Writes code points as CP932 bytes, one at a time, with the code point
// after each at hand when it is needed. Only what the decoder itself
// produces comes back as raw bytes: a raw-byte code point for 0x80, 0xA0 or
// 0xFD..0xFF; a raw lead byte at the end of the text or before a byte that
// cannot follow it; a raw lead with a raw trail whose pair has no character
// of its own (the trail may be 0x40..0x7E, so only there do bytes below
// 0x80 come back raw). Anything else in the raw-byte block would put bytes
// into the text that read back as something else, control bytes among
// them, and is reported like any character CP932 cannot hold. So is NUL,
// which no text of the program can carry.
class Encoder {
public:
    Encoder(char* out, std::vector<char32_t>* unmappable) : out_(out), unmappable_(unmappable) {}

    // `peek()` answers the code point after `c`, or kNoNext.
    template <class Peek>
    void put(char32_t c, Peek&& peek) {
        if (trailDue_) {  // the raw trail of a pair, seen by the peek before
            trailDue_ = false;
            *out_++ = static_cast<char>(c - kRawBytePuaBase);
            return;
        }
        if (c < 0x80 && c != 0) {
            *out_++ = static_cast<char>(c);
            return;
        }
        if (c == 0) return report(kSymbolForNull);
        if (isRawByteCodePoint(c)) return putRaw(static_cast<unsigned char>(c - kRawBytePuaBase), peek());
        if (c > 0xFFFF) return report(isScalarValue(c) ? c : kReplacementChar);
        const std::uint16_t code = tables().enc[c];
        if (code == 0) return report(isScalarValue(c) ? c : kReplacementChar);
        if (code >= 0x100) *out_++ = static_cast<char>(code >> 8);
        *out_++ = static_cast<char>(code & 0xFF);
    }
    // A code point that is not well-formed text, reported as U+FFFD.
    void putIllFormed() { report(kReplacementChar); }
    // ASCII other than NUL. Never due as a raw trail: a trail is only ever
    // awaited after a peek saw it coming.
    void putAscii(char c) { *out_++ = c; }

    char* out() const { return out_; }

private:
    void report(char32_t shown) {
        *out_++ = kUnmappableByte;
        if (unmappable_) unmappable_->push_back(shown);
    }

    void putRaw(unsigned char b, char32_t next) {
        const Tables& t = tables();
        if (isLeadByte(b)) {
            if (isRawByteCodePoint(next)) {
                const unsigned trail = next - kRawBytePuaBase;
                if (isTrailByte(static_cast<unsigned char>(trail)) && t.dbl[b << 8 | trail] == 0) {
                    *out_++ = static_cast<char>(b);
                    trailDue_ = true;
                    return;
                }
            }
            // Alone, the lead must not be followed by a byte that it would
            // pair with when the text is read again.
            if (next != kNoNext && isTrailByte(firstByteAlone(next, t))) return report(kRawBytePuaBase + b);
            *out_++ = static_cast<char>(b);
            return;
        }
        if (b >= 0x80 && t.single[b] == kRawBytePuaBase + b) {
            *out_++ = static_cast<char>(b);
            return;
        }
        report(kRawBytePuaBase + b);
    }

    // The first byte `c` is written as when nothing pairs it; '?' for what
    // is reported. A raw lead counts as written, which at worst reports a
    // lead before it that the decoder would never have made.
    static unsigned char firstByteAlone(char32_t c, const Tables& t) {
        if (c < 0x80) return c == 0 ? kUnmappableByte : static_cast<unsigned char>(c);
        if (isRawByteCodePoint(c)) {
            const unsigned char b = static_cast<unsigned char>(c - kRawBytePuaBase);
            return isLeadByte(b) || (b >= 0x80 && t.single[b] == kRawBytePuaBase + b) ? b : kUnmappableByte;
        }
        if (c > 0xFFFF || t.enc[c] == 0) return kUnmappableByte;
        const std::uint16_t code = t.enc[c];
        return static_cast<unsigned char>(code >= 0x100 ? code >> 8 : code);
    }

    char* out_;
    std::vector<char32_t>* unmappable_;
    bool trailDue_ = false;
};

// UTF-8 of a BMP code point >= 0x80.
inline char* putUtf8(char* o, char32_t c) {
    if (c < 0x800) {
        *o++ = static_cast<char>(0xC0 | (c >> 6));
    } else {
        *o++ = static_cast<char>(0xE0 | (c >> 12));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
    return o;
}

}  // namespace

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::u32string toUtf32(std::string_view bytes) {
    return decodeString<std::u32string>(bytes, 1, [](char32_t* o, char32_t c) {
        *o = c;
        return o + 1;
    });
}

std::u16string toUtf16(std::string_view bytes) {
    return decodeString<std::u16string>(bytes, 1, [](char16_t* o, char32_t c) {
        *o = static_cast<char16_t>(c);  // decoding only gives BMP code points
        return o + 1;
    });
}

std::string toUtf8(std::string_view bytes) { return decodeString<std::string>(bytes, 3, putUtf8); }

std::string fromUtf32(std::u32string_view text, std::vector<char32_t>* unmappable) {
    std::string out(text.size() * 2, '\0');
    Encoder e(out.data(), unmappable);
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) e.put(text[i], [&] { return i + 1 < n ? text[i + 1] : kNoNext; });
    out.resize(static_cast<std::size_t>(e.out() - out.data()));
    return out;
}

namespace {

// The code point of UTF-16 at i and the number of units it takes; a lone
// surrogate stands for itself.
inline char32_t utf16At(std::u16string_view text, std::size_t i, std::size_t& units) {
    const char16_t u = text[i];
    units = 1;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    return u;
}

}  // namespace

std::string fromUtf16(std::u16string_view text, std::vector<char32_t>* unmappable) {
    std::string out(text.size() * 2, '\0');
    Encoder e(out.data(), unmappable);
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const char16_t u = text[i];
        if (u < 0x80 && u != 0) {  // the common case, without the encoder's checks
            e.putAscii(static_cast<char>(u));
            ++i;
            continue;
        }
        std::size_t units;
        const char32_t c = utf16At(text, i, units);
        i += units;
        // A lone surrogate is reported as U+FFFD; one outside the BMP is
        // never mappable.
        e.put(c, [&] {
            std::size_t ignored;
            return i < n ? utf16At(text, i, ignored) : kNoNext;
        });
    }
    out.resize(static_cast<std::size_t>(e.out() - out.data()));
    return out;
}

std::string fromUtf8(std::string_view text, std::vector<char32_t>* unmappable) {
    // Never longer than the input: a 2..4-byte sequence gives at most 2 bytes.
    std::string out(text.size(), '\0');
    Encoder e(out.data(), unmappable);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // The code point at j; an invalid byte stands for U+FFFD.
    auto at = [&](std::size_t j, std::size_t& len) -> char32_t {
        if (p[j] < 0x80) {
            len = 1;
            return p[j];
        }
        char32_t c = 0;
        len = utf8::decode(p + j, n - j, c);
        if (len) return c;
        len = 1;
        return kNoNext;
    };
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80 && p[i] != 0) {
            e.putAscii(static_cast<char>(p[i++]));
            continue;
        }
        std::size_t len;
        const char32_t c = at(i, len);
        i += len;
        if (c == kNoNext) {  // each invalid byte is one unmappable U+FFFD
            e.putIllFormed();
            continue;
        }
        e.put(c, [&] {
            if (i >= n) return kNoNext;
            std::size_t ignored;
            const char32_t next = at(i, ignored);
            return next == kNoNext ? char32_t{kReplacementChar} : next;
        });
    }
    out.resize(static_cast<std::size_t>(e.out() - out.data()));
    return out;
}

bool representable(std::u32string_view text) {
    std::vector<char32_t> unmappable;
    fromUtf32(text, &unmappable);
    return unmappable.empty();
}

std::size_t charCount(std::string_view bytes) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++count)
        i += isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;  // a lead at the end counts once
    return count;
}

std::vector<std::string> splitLines(std::string_view content) {
    // CR, LF and NUL never occur as CP932 trail bytes, so a byte scan is safe.
    if (const std::size_t nul = content.find('\0'); nul != std::string_view::npos) content = content.substr(0, nul);
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t n = content.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char ch = content[i];
        if (ch != '\r' && ch != '\n') continue;
        lines.emplace_back(content.substr(start, i - start));
        if (ch == '\r' && i + 1 < n && content[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.emplace_back(content.substr(start));
    return lines;
}

std::size_t findLineBreak(std::string_view text, std::size_t from) {
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t i = from;
#if defined(__SSE2__) || defined(_M_X64)
    // Sixteen bytes at a time where the processor has the instructions
    // (every x86-64 does): reading a large note file splits every line.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const auto hits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if (hits) return i + static_cast<std::size_t>(std::countr_zero(hits));
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    // Eight bytes at a time: a word with no byte below 0x0E (CR is 0x0D, LF
    // 0x0A) holds no break. Every byte below it sets its high bit in the
    // mask (a borrow may flag a neighbour too), so only words with a control
    // byte or a break in them are looked at byte by byte.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        if (((v - kOnes * 0x0E) & ~v & kHighs) == 0) continue;
        for (std::size_t k = i; k < i + 8; ++k)
            if (p[k] == '\r' || p[k] == '\n') return k;
    }
    for (; i < n; ++i)
        if (p[i] == '\r' || p[i] == '\n') return i;
    return n;
}

std::string joinLinesCrLf(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const std::string& line : lines) total += line.size() + 2;
    std::string out;
    out.reserve(total);
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace bq::cp932
