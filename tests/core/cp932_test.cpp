// Tests of the CP932 codec (model/cp932.h).
#include "model/cp932.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <algorithm>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;
namespace cp932 = bq::cp932;

namespace {

// Base of the 256-code-point block in which the codec stands for a byte b it could not decode as
// kPua + b. The tests build each expected raw code point as kPua plus the byte value.
constexpr char32_t kPua = cp932::kRawBytePuaBase;

// Each int is narrowed to char, so 0x80..0xFF become single raw bytes and zero values stay in the
// string. A plain string literal converted through const char* would stop at the first NUL, which
// is why the literals holding NUL below use the s suffix.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

// Renders each byte as two uppercase hex digits and a space, so {0x82, 0xA0} gives "82 A0 ".
// Comparing these strings instead of raw bytes makes gtest failures readable. buf holds two
// digits, the space and the terminator.
std::string hex(std::string_view s) {
    std::string out;
    char buf[4];
    for (unsigned char b : s) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

// Each code point is padded to at least four hex digits, so U+3042 gives "U+3042 ". buf fits "U+",
// up to eight digits for a 32-bit value, the space and the terminator.
std::string hex(std::u32string_view s) {
    std::string out;
    char buf[12];
    for (char32_t c : s) {
        std::snprintf(buf, sizeof buf, "U+%04X ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

// Minimal UTF-8 encoder for building test input, taking the top bits into the lead byte and six
// bits per continuation byte. For U+3042 it gives E3, then 0x80 | (0xC1 & 0x3F) = 81, then 0x80 |
// 0x02 = 82, which matches the expected text in KnownText.
std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {  // BMP only
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// glibc's own answer, to check the facts the codec relies on.
class Glibc {
public:
    Glibc() {
        // Both descriptors use UTF-32 in the machine's byte order, so char32_t buffers can be
        // handed to iconv directly with no byte swapping.
        const char* utf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
        toUnicode_ = iconv_open(utf32, "CP932");
        fromUnicode_ = iconv_open("CP932", utf32);
    }
    ~Glibc() {
        // iconv_open reports failure with the same (iconv_t)-1 value held in kBad, so descriptors
        // are closed only when ok() shows both opened.
        if (ok()) {
            iconv_close(toUnicode_);
            iconv_close(fromUnicode_);
        }
    }
    bool ok() const { return toUnicode_ != kBad && fromUnicode_ != kBad; }

    // nullopt when glibc rejects the bytes (EILSEQ/EINVAL).
    std::optional<std::u32string> decode(const std::string& in) const {
        // Calling iconv with a null input resets the descriptor's shift state, so each decode
        // starts fresh whatever an earlier call left behind.
        iconv(toUnicode_, nullptr, nullptr, nullptr, nullptr);
        // Sixteen code points is room enough for the one- and two-byte inputs the tests pass in.
        char32_t out[16];
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        // iconv returns (size_t)-1 when it rejects the input (EILSEQ for an invalid sequence,
        // EINVAL for an incomplete one), and that maps to nullopt.
        if (iconv(toUnicode_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        // The count of code points is the bytes written divided by four. Decoding 81 60 leaves
        // outLeft at 60 of 64, giving one code point.
        return std::u32string(out, (sizeof out - outLeft) / sizeof(char32_t));
    }
    std::optional<std::string> encode(char32_t c) const {
        // Resets the state as decode does, then feeds the single code point as its four
        // native-order bytes.
        iconv(fromUnicode_, nullptr, nullptr, nullptr, nullptr);
        char out[16];
        char* inPtr = reinterpret_cast<char*>(&c);
        std::size_t inLeft = sizeof c;
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        if (iconv(fromUnicode_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        // The result holds only the bytes iconv wrote, sizeof out minus what is left.
        return std::string(out, sizeof out - outLeft);
    }

private:
    // static inline const rather than constexpr, because a reinterpret_cast cannot appear in a
    // constant expression.
    static inline const iconv_t kBad = reinterpret_cast<iconv_t>(-1);
    iconv_t toUnicode_ = kBad;
    iconv_t fromUnicode_ = kBad;
};

// ---------------------------------------------------------------------------
// Decoding

struct DecodeCase {
    // The name becomes the gtest case suffix, so it may hold only letters, digits and underscores.
    const char* name;
    std::string in;
    std::u32string out;
};
// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

const std::vector<DecodeCase>& decodeCases() {
    // Built once on first call and returned by reference. Every row is checked in both directions,
    // so its out must encode back to exactly its in with nothing reported. That is why invalid
    // input is listed as raw code points and not as replacement characters.
    static const std::vector<DecodeCase> cases = {
        {"empty", "", U""},
        {"ascii", "Hello, world!", U"Hello, world!"},
        {"backslash_is_ascii", "\\~", U"\\~"},
        {"hiragana_a_i", bytes({0x82, 0xA0, 0x82, 0xA2}), U"\u3042\u3044"},
        {"halfwidth_katakana_a", bytes({0xB1}), U"\uFF71"},
        {"halfwidth_katakana_range", bytes({0xA1, 0xDF}), U"\uFF61\uFF9F"},
        {"wave_dash_is_fullwidth_tilde", bytes({0x81, 0x60}), U"\uFF5E"},
        {"fullwidth_reverse_solidus", bytes({0x81, 0x5F}), U"\uFF3C"},
        {"fullwidth_hyphen_minus", bytes({0x81, 0x7C}), U"\uFF0D"},
        {"parallel_to", bytes({0x81, 0x61}), U"\u2225"},
        {"horizontal_bar", bytes({0x81, 0x5C}), U"\u2015"},
        {"fullwidth_cent", bytes({0x81, 0x91}), U"\uFFE0"},
        {"fullwidth_pound", bytes({0x81, 0x92}), U"\uFFE1"},
        {"fullwidth_not", bytes({0x81, 0xCA}), U"\uFFE2"},
        {"trail_5c_so", bytes({0x83, 0x5C}), U"\u30BD"},
        {"kanji_kan", bytes({0x8A, 0xBF}), U"\u6F22"},
        {"nec_row13_circled_one", bytes({0x87, 0x40}), U"\u2460"},
        {"nec_row13_roman_one", bytes({0x87, 0x54}), U"\u2160"},
        {"ibm_small_roman_one", bytes({0xFA, 0x40}), U"\u2170"},
        {"ibm_fullwidth_broken_bar", bytes({0xFA, 0x55}), U"\uFFE4"},
        {"ibm_kanji", bytes({0xFA, 0x5C}), U"\u7E8A"},
        {"jis_approx_equal", bytes({0x81, 0xE0}), U"\u2252"},
        {"user_defined_first", bytes({0xF0, 0x40}), U"\uE000"},
        {"user_defined_last", bytes({0xF9, 0xFC}), U"\uE757"},
        {"mixed", "a"s + bytes({0x82, 0xA0}) + "b" + bytes({0xB1}) + "\r\n", U"a\u3042b\uFF71\r\n"},
        // Invalid or unmapped bytes become U+F700 + byte.
        {"single_0x80", bytes({0x80}), {kPua + 0x80}},
        {"single_0xA0", bytes({0xA0}), {kPua + 0xA0}},
        {"single_0xFD_FE_FF", bytes({0xFD, 0xFE, 0xFF}), {kPua + 0xFD, kPua + 0xFE, kPua + 0xFF}},
        {"lead_at_end", "a"s + bytes({0x82}), {U'a', kPua + 0x82}},
        {"lead_then_ascii_space", bytes({0x82, 0x20}), {kPua + 0x82, U' '}},
        {"lead_then_digit", bytes({0x82, 0x31, 0x32}), {kPua + 0x82, U'1', U'2'}},
        {"lead_then_del", bytes({0x82, 0x7F}), {kPua + 0x82, 0x7F}},
        {"lead_then_lf", bytes({0x82, 0x0A}), {kPua + 0x82, U'\n'}},
        {"lead_then_0xFD", bytes({0x82, 0xFD}), {kPua + 0x82, kPua + 0xFD}},
        {"lead_then_invalid_then_char", bytes({0x82, 0x0A, 0x82, 0xA0}), {kPua + 0x82, U'\n', 0x3042}},
        {"unassigned_pair_both_raw", bytes({0x85, 0x40}), {kPua + 0x85, kPua + 0x40}},
        {"unassigned_pair_ascii_trail_raw", bytes({0x82, 0x40}), {kPua + 0x82, kPua + 0x40}},
        {"unassigned_pair_lead_as_trail", bytes({0x85, 0x81, 0x60}), {kPua + 0x85, kPua + 0x81, U'`'}},
        // Non-preferred duplicates keep their bytes (see cp932.cpp).
        {"nec_selected_ibm_kanji_raw", bytes({0xED, 0x40}), {kPua + 0xED, kPua + 0x40}},
        {"nec_row13_duplicate_raw", bytes({0x87, 0x90}), {kPua + 0x87, kPua + 0x90}},
        {"ibm_roman_duplicate_raw", bytes({0xFA, 0x4A}), {kPua + 0xFA, kPua + 0x4A}},
        {"ibm_not_sign_duplicate_raw", bytes({0xFA, 0x54}), {kPua + 0xFA, kPua + 0x54}},
        {"nec_selected_small_roman_raw", bytes({0xEE, 0xEF}), {kPua + 0xEE, kPua + 0xEF}},
    };
    return cases;
}

class Cp932Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Cp932Decode, ToUtf32) {
    const DecodeCase& c = GetParam();
    // Hex renderings make a mismatch show each code point.
    EXPECT_EQ(hex(cp932::toUtf32(c.in)), hex(c.out));
}

TEST_P(Cp932Decode, ToUtf16AndUtf8AgreeWithUtf32) {
    const DecodeCase& c = GetParam();
    std::u16string u16;
    std::string u8;
    for (char32_t ch : c.out) {
        // Every decode row must stay in the BMP, so narrowing each code point to one char16_t is
        // already valid UTF-16 for the expected value.
        ASSERT_LT(ch, 0x10000u);
        u16.push_back(static_cast<char16_t>(ch));
    }
    EXPECT_EQ(cp932::toUtf16(c.in), u16);
    // UTF-8 via the codec's own round trip: decode then encode again.
    EXPECT_EQ(cp932::fromUtf8(cp932::toUtf8(c.in)), c.in);
}

TEST_P(Cp932Decode, EncodesBackToSameBytes) {
    const DecodeCase& c = GetParam();
    std::vector<char32_t> unmappable;
    // The raw-byte rows must also come back whole. For example {kPua + 0x82, U' '} has to encode
    // back to 82 20 with an empty unmappable list.
    EXPECT_EQ(hex(cp932::fromUtf32(c.out, &unmappable)), hex(c.in));
    EXPECT_TRUE(unmappable.empty());
}

INSTANTIATE_TEST_SUITE_P(Cp932, Cp932Decode, testing::ValuesIn(decodeCases()),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(Cp932DecodeUtf8, KnownText) {
    // U+3042 and U+3044 each take three UTF-8 bytes.
    EXPECT_EQ(cp932::toUtf8(bytes({0x82, 0xA0, 0x82, 0xA2})), "\xE3\x81\x82\xE3\x81\x84");
    EXPECT_EQ(cp932::toUtf8(bytes({0x81, 0x60})), "\xEF\xBD\x9E");  // U+FF5E
    EXPECT_EQ(cp932::toUtf8(bytes({0x80})), "\xEF\x9E\x80");        // U+F780
    EXPECT_EQ(cp932::toUtf8("abc"), "abc");
}

// ---------------------------------------------------------------------------
// Lossless round trip

// Every byte string but NUL comes back whole: no text of the program holds
// NUL, and a NUL character is reported rather than stored.
std::string nulsAsQuestionMarks(std::string s) {
    // Takes the string by value, so the caller's copy keeps its NULs.
    std::replace(s.begin(), s.end(), '\0', '?');
    return s;
}

TEST(Cp932RoundTrip, AllSingleBytes) {
    // Starts at 1 because NUL does not come back whole. Each other byte, including a lone lead or
    // an invalid single, must decode to exactly one code point, and all three encoders must
    // restore it.
    for (int b = 1; b < 256; ++b) {
        const std::string in(1, static_cast<char>(b));
        const std::u32string u = cp932::toUtf32(in);
        ASSERT_EQ(u.size(), 1u) << "byte " << b;
        std::vector<char32_t> unmappable;
        EXPECT_EQ(cp932::fromUtf32(u, &unmappable), in) << "byte " << b;
        EXPECT_TRUE(unmappable.empty());
        EXPECT_EQ(cp932::fromUtf16(cp932::toUtf16(in)), in) << "byte " << b;
        EXPECT_EQ(cp932::fromUtf8(cp932::toUtf8(in)), in) << "byte " << b;
    }
}

TEST(Cp932RoundTrip, AllBytePairs) {
    // Covers all 65536 pairs, NUL included. ASSERT stops at the first mismatch instead of flooding
    // the output.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string in = bytes({a, b});
            const std::u32string u = cp932::toUtf32(in);
            std::vector<char32_t> unmappable;
            ASSERT_EQ(cp932::fromUtf32(u, &unmappable), nulsAsQuestionMarks(in)) << hex(in) << "-> " << hex(u);
            // One report per NUL byte. The pair 00 41 reports once and encodes to "?A"; the pair
            // 00 00 reports twice.
            ASSERT_EQ(unmappable.size(), static_cast<std::size_t>((a == 0) + (b == 0)));
        }
    }
}

// Every double-byte code either decodes to one character that encodes back
// to it, or to raw-byte code points.
TEST(Cp932RoundTrip, DoubleByteCodesDecodeToOneCharOrRawBytes) {
    // The lead loop keeps only true lead bytes, 31 of them from 0x81..0x9F and 29 from 0xE0..0xFC,
    // skipping the single-byte range between. Trails run from 0x40 to 0xFC without 0x7F, which
    // makes 188 of them.
    int characters = 0;
    int raw = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp932::isLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::u32string u = cp932::toUtf32(bytes({lead, trail}));
            if (u.size() == 1) {
                ++characters;
                // A decoded character must never fall inside the raw-byte block and never leave
                // the BMP.
                EXPECT_TRUE(u[0] < kPua || u[0] > kPua + 0xFF) << hex(u);
                EXPECT_LE(u[0], 0xFFFFu);
            } else {
                // Any other result must be exactly two raw code points, one for each byte.
                ASSERT_EQ(u.size(), 2u);
                EXPECT_EQ(u[0], kPua + lead);
                EXPECT_EQ(u[1], kPua + trail);
                ++raw;
            }
        }
    }
    // 7724 Microsoft characters + 1880 user-defined codes, less the 398
    // non-preferred duplicates.
    EXPECT_EQ(characters, 7724 + 1880 - 398);
    // 60 × 188 = 11280 codes in all. With 9206 characters, the remaining 2074 codes decode to raw
    // pairs.
    EXPECT_EQ(characters + raw, 60 * 188);
}

TEST(Cp932RoundTrip, RandomByteStrings) {
    // A fixed seed makes any failure reproducible from run to run.
    std::mt19937 rng(0xB0A7C932u);
    // Bias towards the interesting bytes: leads, trails, CR/LF, invalid singles.
    const std::vector<int> interesting = {0x00, 0x0A, 0x0D, 0x20, 0x40, 0x5C, 0x7E, 0x7F, 0x80, 0x81,
                                          0x82, 0x87, 0x9F, 0xA0, 0xA1, 0xB1, 0xDF, 0xE0, 0xED, 0xEE,
                                          0xEF, 0xF0, 0xF9, 0xFA, 0xFC, 0xFD, 0xFE, 0xFF};
    std::uniform_int_distribution<int> lengthDist(0, 48);
    std::uniform_int_distribution<int> byteDist(0, 255);
    std::uniform_int_distribution<std::size_t> pickDist(0, interesting.size() - 1);
    // 50000 strings of 0 to 48 bytes each.
    for (int iteration = 0; iteration < 50000; ++iteration) {
        std::string in;
        const int length = lengthDist(rng);
        // byteDist % 3 == 0 holds for 86 of its 256 values, so about a third of the bytes come
        // from the interesting list. Otherwise a second draw gives a uniform byte.
        for (int i = 0; i < length; ++i)
            in.push_back(static_cast<char>(byteDist(rng) % 3 == 0 ? interesting[pickDist(rng)] : byteDist(rng)));

        // NUL bytes cannot survive re-encoding, so back holds the expected output and nuls the
        // expected number of reports.
        const std::u32string u32 = cp932::toUtf32(in);
        const std::string back = nulsAsQuestionMarks(in);
        const auto nuls = static_cast<std::size_t>(std::count(in.begin(), in.end(), '\0'));
        std::vector<char32_t> unmappable;
        ASSERT_EQ(cp932::fromUtf32(u32, &unmappable), back) << hex(in);
        ASSERT_EQ(unmappable.size(), nuls) << hex(in);
        // unmappable is not cleared between the three encoders, so each one appends its own
        // reports.
        ASSERT_EQ(cp932::fromUtf16(cp932::toUtf16(in), &unmappable), back) << hex(in);
        ASSERT_EQ(cp932::fromUtf8(cp932::toUtf8(in), &unmappable), back) << hex(in);
        // UTF-32, UTF-16 and UTF-8 each report every NUL once, hence three times the count.
        ASSERT_EQ(unmappable.size(), 3 * nuls) << hex(in);
        // A decoded string is representable exactly when the input held no NUL.
        ASSERT_EQ(cp932::representable(u32), nuls == 0);
        // Decoding a re-encoded decode is stable.
        ASSERT_EQ(cp932::toUtf32(cp932::fromUtf32(cp932::toUtf32(back))), cp932::toUtf32(back));
    }
}

// ---------------------------------------------------------------------------
// Encoding

struct EncodeCase {
    // in is one code point, and every row keeps it inside the BMP so it can be narrowed to a
    // single UTF-16 unit.
    const char* name;
    char32_t in;
    std::string out;
};
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

const std::vector<EncodeCase>& encodeCases() {
    // Several code points encode to the same bytes: U+301C and U+FF5E both give 81 60, and U+00A5
    // gives 5C. The decode rows show 81 60 and 5C decode only to U+FF5E and backslash, so these
    // JIS-style rows work in one direction only.
    static const std::vector<EncodeCase> cases = {
        // Microsoft code points.
        {"fullwidth_tilde", 0xFF5E, bytes({0x81, 0x60})},
        {"parallel_to", 0x2225, bytes({0x81, 0x61})},
        {"fullwidth_hyphen_minus", 0xFF0D, bytes({0x81, 0x7C})},
        {"fullwidth_cent", 0xFFE0, bytes({0x81, 0x91})},
        {"fullwidth_pound", 0xFFE1, bytes({0x81, 0x92})},
        {"fullwidth_not", 0xFFE2, bytes({0x81, 0xCA})},
        {"horizontal_bar", 0x2015, bytes({0x81, 0x5C})},
        {"fullwidth_broken_bar", 0xFFE4, bytes({0xFA, 0x55})},
        {"fullwidth_reverse_solidus", 0xFF3C, bytes({0x81, 0x5F})},
        {"reverse_solidus_stays_ascii", 0x005C, bytes({0x5C})},
        {"hiragana_a", 0x3042, bytes({0x82, 0xA0})},
        {"halfwidth_katakana_a", 0xFF71, bytes({0xB1})},
        {"user_defined_first", 0xE000, bytes({0xF0, 0x40})},
        {"user_defined_last", 0xE757, bytes({0xF9, 0xFC})},
        // JIS-style code points (Linux input methods, EUC-JP, Shift_JIS).
        {"jis_wave_dash", 0x301C, bytes({0x81, 0x60})},
        {"jis_double_vertical_line", 0x2016, bytes({0x81, 0x61})},
        {"jis_minus_sign", 0x2212, bytes({0x81, 0x7C})},
        {"jis_cent_sign", 0x00A2, bytes({0x81, 0x91})},
        {"jis_pound_sign", 0x00A3, bytes({0x81, 0x92})},
        {"jis_not_sign", 0x00AC, bytes({0x81, 0xCA})},
        {"jis_em_dash", 0x2014, bytes({0x81, 0x5C})},
        {"jis_broken_bar", 0x00A6, bytes({0xFA, 0x55})},
        {"jis_roman_yen_sign", 0x00A5, bytes({0x5C})},
        {"jis_roman_overline", 0x203E, bytes({0x7E})},
        // Preferred code among duplicates (as Windows and glibc).
        {"dup_approx_equal_prefers_jis", 0x2252, bytes({0x81, 0xE0})},
        {"dup_because_prefers_jis", 0x2235, bytes({0x81, 0xE6})},
        {"dup_roman_prefers_nec_row13", 0x2160, bytes({0x87, 0x54})},
        {"dup_small_roman_prefers_ibm", 0x2170, bytes({0xFA, 0x40})},
        {"dup_kanji_prefers_ibm", 0x7E8A, bytes({0xFA, 0x5C})},
        // Raw bytes that the decoder makes of a byte alone.
        {"raw_0x80", kPua + 0x80, bytes({0x80})},
        {"raw_lead", kPua + 0x82, bytes({0x82})},
        {"raw_0xFF", kPua + 0xFF, bytes({0xFF})},
    };
    return cases;
}

class Cp932Encode : public testing::TestWithParam<EncodeCase> {};

TEST_P(Cp932Encode, FromUtf32Utf16Utf8) {
    const EncodeCase& c = GetParam();
    // One list is shared by all three encoders and must still be empty at the end.
    std::vector<char32_t> unmappable;
    EXPECT_EQ(hex(cp932::fromUtf32(std::u32string(1, c.in), &unmappable)), hex(c.out));
    EXPECT_EQ(hex(cp932::fromUtf16(std::u16string(1, static_cast<char16_t>(c.in)), &unmappable)), hex(c.out));
    EXPECT_EQ(hex(cp932::fromUtf8(utf8Of(c.in), &unmappable)), hex(c.out));
    EXPECT_TRUE(unmappable.empty());
    // Every row must also count as representable.
    EXPECT_TRUE(cp932::representable(std::u32string(1, c.in)));
}

INSTANTIATE_TEST_SUITE_P(Cp932, Cp932Encode, testing::ValuesIn(encodeCases()),
                         [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

TEST(Cp932Encode, JisStyleFromUtf8) {
    // "〜‖−¢£¬—¦" as a Linux input method would produce them.
    const std::string jis = "\xE3\x80\x9C\xE2\x80\x96\xE2\x88\x92\xC2\xA2\xC2\xA3\xC2\xAC\xE2\x80\x94\xC2\xA6";
    std::vector<char32_t> unmappable;
    // The expected output is the single-character JIS rows of encodeCases joined in order.
    EXPECT_EQ(
        hex(cp932::fromUtf8(jis, &unmappable)),
        hex(bytes({0x81, 0x60, 0x81, 0x61, 0x81, 0x7C, 0x81, 0x91, 0x81, 0x92, 0x81, 0xCA, 0x81, 0x5C, 0xFA, 0x55})));
    EXPECT_TRUE(unmappable.empty());
}

struct UnmappableCase {
    // in is the text to encode; each code point the encoder cannot map becomes one '?'.
    const char* name;
    std::u32string in;
    std::string out;
    // The code points expected as unmappable, in the order they appear in the input.
    std::vector<char32_t> reported;
};
void PrintTo(const UnmappableCase& c, std::ostream* os) { *os << c.name; }

const std::vector<UnmappableCase>& unmappableCases() {
    // A '?' already in the input is encoded as a plain byte and not reported, so the output alone
    // cannot tell it from a replaced character.
    static const std::vector<UnmappableCase> cases = {
        {"emoji", U"\U0001F600", "?", {0x1F600}},
        {"e_acute", U"\u00E9", "?", {0xE9}},
        {"euro", U"\u20AC", "?", {0x20AC}},
        {"no_break_space", U"\u00A0", "?", {0xA0}},
        {"replacement_char", U"\uFFFD", "?", {0xFFFD}},
        {"in_order", U"a\U0001F600b\u00E9\u3042", "a?b?"s + bytes({0x82, 0xA0}), {0x1F600, 0xE9}},
        {"question_mark_itself_not_reported", U"?\u00E9", "??", {0xE9}},
    };
    return cases;
}

class Cp932Unmappable : public testing::TestWithParam<UnmappableCase> {};

TEST_P(Cp932Unmappable, ReportedInOrder) {
    const UnmappableCase& c = GetParam();
    std::vector<char32_t> unmappable;
    EXPECT_EQ(cp932::fromUtf32(c.in, &unmappable), c.out);
    EXPECT_EQ(unmappable, c.reported);
    EXPECT_FALSE(cp932::representable(c.in));
    // Without a list the encoder must produce the same bytes.
    EXPECT_EQ(cp932::fromUtf32(c.in), c.out);  // no list wanted

    // Same through UTF-16 (surrogate pairs) and UTF-8.
    std::u16string u16;
    std::string u8;
    // Builds UTF-16 by hand, splitting supplementary code points into surrogate pairs. U+1F600 -
    // 0x10000 = 0xF600, whose high ten bits 0x3D give D83D and whose low ten bits 0x200 give DE00.
    for (char32_t ch : c.in) {
        if (ch >= 0x10000) {
            u16.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
            u16.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        } else {
            u16.push_back(static_cast<char16_t>(ch));
        }
    }
    // The list still holds the UTF-32 reports from above.
    unmappable.clear();
    EXPECT_EQ(cp932::fromUtf16(u16, &unmappable), c.out);
    EXPECT_EQ(unmappable, c.reported);
}

INSTANTIATE_TEST_SUITE_P(Cp932, Cp932Unmappable, testing::ValuesIn(unmappableCases()),
                         [](const testing::TestParamInfo<UnmappableCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Cp932Unmappable, EmojiFromUtf8) {
    std::vector<char32_t> unmappable;
    // The four-byte emoji is reported as the code point it decodes to, not as U+FFFD, and é
    // likewise as U+00E9.
    EXPECT_EQ(cp932::fromUtf8("x\xF0\x9F\x98\x80y\xC3\xA9", &unmappable), "x?y?");
    EXPECT_EQ(unmappable, (std::vector<char32_t>{0x1F600, 0xE9}));
}

TEST(Cp932Unmappable, Utf16SurrogatePairs) {
    std::vector<char32_t> unmappable;
    // U+20B9F (a CJK Extension B kanji) is outside the BMP: unmappable.
    EXPECT_EQ(cp932::fromUtf16(u"\U00020B9F\u3042", &unmappable), "?"s + bytes({0x82, 0xA0}));
    EXPECT_EQ(unmappable, (std::vector<char32_t>{0x20B9F}));

    // Lone surrogates are reported as U+FFFD.
    unmappable.clear();
    // D83D followed by 'b' is unpaired, DE00 has no high half before it, and the final D83D ends
    // the text. Each gives its own '?' and U+FFFD.
    const std::u16string lone = {u'a', char16_t(0xD83D), u'b', char16_t(0xDE00), char16_t(0xD83D)};
    EXPECT_EQ(cp932::fromUtf16(lone, &unmappable), "a?b??");
    EXPECT_EQ(unmappable, (std::vector<char32_t>{0xFFFD, 0xFFFD, 0xFFFD}));
}

TEST(Cp932Unmappable, IllFormedUtf32) {
    std::vector<char32_t> unmappable;
    // A surrogate value and a value above U+10FFFF are not scalar values. Each is reported as
    // U+FFFD, not as itself.
    const std::u32string in = {U'a', char32_t(0xD800), char32_t(0x110000), U'b'};
    EXPECT_EQ(cp932::fromUtf32(in, &unmappable), "a??b");
    EXPECT_EQ(unmappable, (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    EXPECT_FALSE(cp932::representable(in));
}

struct InvalidUtf8Case {
    const char* name;
    std::string in;
    std::string out;
    // The number of U+FFFD reports expected, one for each '?' in out.
    std::size_t reported;  // number of U+FFFD
};
void PrintTo(const InvalidUtf8Case& c, std::ostream* os) { *os << c.name; }

class Cp932InvalidUtf8 : public testing::TestWithParam<InvalidUtf8Case> {};

TEST_P(Cp932InvalidUtf8, EachInvalidByteIsUnmappableFffd) {
    // Each byte of an ill-formed sequence gets its own '?' and its own U+FFFD. The truncated E3 81
    // before 'z' gives two, and the four bytes above U+10FFFF give four.
    const InvalidUtf8Case& c = GetParam();
    std::vector<char32_t> unmappable;
    EXPECT_EQ(hex(cp932::fromUtf8(c.in, &unmappable)), hex(c.out));
    EXPECT_EQ(unmappable, std::vector<char32_t>(c.reported, 0xFFFD));
}

INSTANTIATE_TEST_SUITE_P(
    Cp932, Cp932InvalidUtf8,
    testing::Values(InvalidUtf8Case{"lone_continuation", "a\x80z", "a?z", 1},
                    InvalidUtf8Case{"truncated_3byte", "\xE3\x81z", "??z", 2},
                    InvalidUtf8Case{"truncated_at_end", "z\xE3", "z?", 1},
                    InvalidUtf8Case{"overlong_slash", "\xC0\xAF", "??", 2},
                    InvalidUtf8Case{"overlong_3byte", "\xE0\x80\xAF", "???", 3},
                    InvalidUtf8Case{"encoded_surrogate", "\xED\xA0\x80", "???", 3},
                    InvalidUtf8Case{"above_10ffff", "\xF4\x90\x80\x80", "????", 4},
                    InvalidUtf8Case{"byte_ff", "\xFF", "?", 1},
                    InvalidUtf8Case{"valid_after_invalid", "\xFE\xE3\x81\x82", "?"s + bytes({0x82, 0xA0}), 1}),
    [](const testing::TestParamInfo<InvalidUtf8Case>& info) { return std::string(info.param.name); });

// Only what the decoder itself makes of bytes comes back as raw bytes: a
// raw-byte code point, or two, is kept exactly when decoding its bytes gives
// it back. Everything else in the block is reported, the bytes 0x00..0x7F
// (CR, LF and NUL among them) first of all.
TEST(Cp932RawBytes, KeptExactlyWhenTheDecoderMakesThem) {
    // made checks the rule: a raw code point survives only if decoding its own bytes gives it
    // back. kPua + 0x80 survives because a lone 80 decodes to it. kPua + 0x41 does not, because 41
    // decodes to 'A'. kPua + 0xB1 does not, because B1 decodes to U+FF71.
    auto made = [](const std::string& in, const std::u32string& raw) { return cp932::toUtf32(in) == raw; };
    for (int a = 0; a < 256; ++a) {
        const std::u32string one{kPua + char32_t(a)};
        std::vector<char32_t> unmappable;
        const std::string out = cp932::fromUtf32(one, &unmappable);
        const bool kept = made(bytes({a}), one);
        ASSERT_EQ(unmappable.empty(), kept) << a;
        // A rejected raw code point becomes a single '?'.
        ASSERT_EQ(out, kept ? bytes({a}) : "?") << a;
        for (int b = 0; b < 256; ++b) {
            const std::u32string two{kPua + char32_t(a), kPua + char32_t(b)};
            std::vector<char32_t> reported;
            // All values are in the BMP, so the pair goes through UTF-16 by narrowing. {kPua +
            // 0x82, kPua + 0x40} is kept, because 82 40 decodes to exactly that pair.
            const std::string pair = cp932::fromUtf16(std::u16string(two.begin(), two.end()), &reported);
            ASSERT_EQ(reported.empty(), made(bytes({a, b}), two)) << a << " " << b;
            // The output of a rejected pair depends on how each half fares, so only kept pairs
            // have their bytes checked.
            if (reported.empty()) ASSERT_EQ(pair, bytes({a, b})) << a << " " << b;
        }
    }
}

TEST(Cp932RawBytes, TypedRawCodePointsCannotChangeTheTextAroundThem) {
    struct Case {
        const char* name;
        std::u32string in;
        std::string out;
        std::vector<char32_t> reported;
    };
    // Each case goes through UTF-32 and through UTF-8 built by utf8Of. A kept raw lead depends on
    // what follows it. Before '\r' it is kept, because 82 0D decodes to the raw lead and CR.
    // Before a raw A0 it is reported, because 82 A0 would decode to U+3042, and the A0 is then
    // kept on its own.
    const Case cases[] = {
        {"lone CR, LF and NUL bytes",
         {U'a', kPua + 0x0D, kPua + 0x0A, kPua + 0x00, U'b'},
         "a???b",
         {kPua + 0x0D, kPua + 0x0A, kPua + 0x00}},
        {"NUL itself", {U'a', 0, U'b'}, "a?b", {0x2400}},
        {"raw lead before a letter it would pair with", {kPua + 0x82, U'A'}, "?A", {kPua + 0x82}},
        {"raw lead before a character it would pair with",
         {kPua + 0x82, U'\u3042'},
         "?" + bytes({0x82, 0xA0}),
         {kPua + 0x82}},
        {"raw lead before a line break", {kPua + 0x82, U'\r'}, bytes({0x82, 0x0D}), {}},
        {"raw lead at the end", {U'x', kPua + 0x82}, "x" + bytes({0x82}), {}},
        {"raw pair that is a character", {kPua + 0x82, kPua + 0xA0}, "?" + bytes({0xA0}), {kPua + 0x82}},
        {"raw pair of an unassigned code", {kPua + 0x82, kPua + 0x40}, bytes({0x82, 0x40}), {}},
        {"raw trail without its lead", {U'x', kPua + 0x40}, "x?", {kPua + 0x40}},
        {"raw half-width katakana", {kPua + 0xB1}, "?", {kPua + 0xB1}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> reported;
        EXPECT_EQ(hex(cp932::fromUtf32(c.in, &reported)), hex(c.out)) << c.name;
        EXPECT_EQ(reported, c.reported) << c.name;
        std::string u8;
        for (char32_t ch : c.in) u8 += utf8Of(ch);
        reported.clear();
        EXPECT_EQ(hex(cp932::fromUtf8(u8, &reported)), hex(c.out)) << c.name;
        EXPECT_EQ(reported, c.reported) << c.name;
    }
}

TEST(Cp932Representable, Basics) {
    EXPECT_TRUE(cp932::representable(U""));
    EXPECT_TRUE(cp932::representable(U"abc\r\n"));
    EXPECT_TRUE(cp932::representable(U"\u3042\u3044\u301C\uFF5E\uFF71"));
    // Raw 0x80 and 0xFF are representable because lone 80 and FF decode to them. Raw 0x0D is not,
    // because a lone 0D decodes to CR.
    EXPECT_TRUE(cp932::representable(std::u32string{kPua + 0x80, kPua + 0xFF}));
    EXPECT_FALSE(cp932::representable(std::u32string{kPua + 0x0D}));
    EXPECT_FALSE(cp932::representable(std::u32string(1, U'\0')));
    EXPECT_FALSE(cp932::representable(U"abc\u00E9"));
    EXPECT_FALSE(cp932::representable(U"\U0001F600"));
}

// ---------------------------------------------------------------------------
// What the codec relies on in glibc's converter.

TEST(Cp932Glibc, ConverterFacts) {
    Glibc g;
    // Fails when iconv_open could not find a CP932 converter in either direction.
    ASSERT_TRUE(g.ok()) << "glibc has no CP932 converter (iconv -l)";
    // glibc rejects these lone bytes, and the codec's raw code points are what stand for them
    // instead.
    for (int b : {0x80, 0xA0, 0xFD, 0xFE, 0xFF}) EXPECT_FALSE(g.decode(bytes({b}))) << b;
    // Every byte below 0x80 decodes to itself, 0x5C and 0x7E included.
    for (int b = 0; b < 0x80; ++b) EXPECT_EQ(g.decode(bytes({b})), std::u32string(1, char32_t(b))) << b;
    EXPECT_EQ(g.decode(bytes({0x81, 0x60})), U"\uFF5E");
    EXPECT_EQ(g.decode(bytes({0x81, 0x5F})), U"\uFF3C");
    EXPECT_EQ(g.decode(bytes({0x81, 0x7C})), U"\uFF0D");
    // User-defined area: U+E000.., well clear of the raw-byte block U+F700.
    EXPECT_EQ(g.decode(bytes({0xF0, 0x40})), U"\uE000");
    EXPECT_EQ(g.decode(bytes({0xF9, 0xFC})), U"\uE757");
    // A lead byte with a byte outside the trail ranges is rejected.
    for (int trail : {0x00, 0x0A, 0x20, 0x3F, 0x7F, 0xFD, 0xFF}) EXPECT_FALSE(g.decode(bytes({0x82, trail}))) << trail;
    // CP932 has no e-acute.
    EXPECT_FALSE(g.encode(0xE9));
}

// Our encoder agrees with glibc's for every BMP code point, except NUL, the
// raw-byte block and the BROKEN BAR extra.
TEST(Cp932Glibc, EncoderAgreesWithGlibc) {
    Glibc g;
    ASSERT_TRUE(g.ok());
    std::vector<char32_t> onlyOurs;
    for (char32_t c = 0; c < 0x10000; ++c) {
        // Skips NUL, the surrogates, which are not scalar values glibc would take, and the
        // raw-byte block, which means something only to this codec.
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || (c >= kPua && c <= kPua + 0xFF)) continue;
        const std::optional<std::string> theirs = g.encode(c);
        std::vector<char32_t> unmappable;
        const std::string ours = cp932::fromUtf32(std::u32string(1, c), &unmappable);
        // Where glibc encodes a code point, ours must give the same bytes. Where glibc refuses,
        // ours must report it, and any code point ours encodes anyway lands in onlyOurs.
        if (theirs) {
            EXPECT_EQ(hex(ours), hex(*theirs)) << "U+" << std::hex << unsigned(c);
        } else if (unmappable.empty()) {
            onlyOurs.push_back(c);
        }
    }
    // U+00A6 is the one such code point, encoded as FA 55 by the jis_broken_bar row.
    EXPECT_EQ(onlyOurs, (std::vector<char32_t>{0x00A6}));
}

// ---------------------------------------------------------------------------
// Lead bytes and character count

TEST(Cp932Lead, IsLeadByte) {
    for (int b = 0; b < 256; ++b) {
        // Lead bytes are 0x81..0x9F and 0xE0..0xFC. The checks after the loop repeat the edges of
        // both ranges so a failure names the boundary.
        const bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(cp932::isLeadByte(static_cast<unsigned char>(b)), expected) << b;
    }
    EXPECT_FALSE(cp932::isLeadByte(0x80));
    EXPECT_TRUE(cp932::isLeadByte(0x81));
    EXPECT_TRUE(cp932::isLeadByte(0x9F));
    EXPECT_FALSE(cp932::isLeadByte(0xA0));
    EXPECT_FALSE(cp932::isLeadByte(0xB1));
    EXPECT_TRUE(cp932::isLeadByte(0xE0));
    EXPECT_TRUE(cp932::isLeadByte(0xFC));
    EXPECT_FALSE(cp932::isLeadByte(0xFD));
}

struct CountCase {
    // in is CP932 bytes and count is how many characters charCount should find in them.
    const char* name;
    std::string in;
    std::size_t count;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class Cp932CharCount : public testing::TestWithParam<CountCase> {};

// charCount pairs a lead with whatever byte follows, even 0x0A, so its counts differ from
// decoding: 82 0A counts 1 but decodes to two code points. 81 81 81 counts a pair plus a lone
// lead, giving 2. In 83 5C 5C the second 5C stands alone, also 2.
TEST_P(Cp932CharCount, Counts) { EXPECT_EQ(cp932::charCount(GetParam().in), GetParam().count); }

INSTANTIATE_TEST_SUITE_P(Cp932, Cp932CharCount,
                         testing::Values(CountCase{"empty", "", 0}, CountCase{"ascii", "abc", 3},
                                         CountCase{"hiragana", bytes({0x82, 0xA0, 0x82, 0xA2}), 2},
                                         CountCase{"halfwidth_kana", bytes({0xB1, 0xB2}), 2},
                                         CountCase{"mixed", "a"s + bytes({0x82, 0xA0}) + "b", 3},
                                         CountCase{"lead_at_end", "a"s + bytes({0x82}), 2},
                                         CountCase{"only_lead", bytes({0x82}), 1},
                                         CountCase{"lead_with_any_byte", bytes({0x82, 0x0A}), 1},
                                         CountCase{"trail_5c", bytes({0x83, 0x5C, 0x5C}), 2},
                                         CountCase{"leads_in_a_row", bytes({0x81, 0x81, 0x81}), 2},
                                         CountCase{"invalid_singles", bytes({0x80, 0xA0, 0xFD}), 3}),
                         [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Lines

struct LinesCase {
    // in is CP932 bytes, and lines is the lines splitLines should return, without their breaks.
    const char* name;
    std::string in;
    std::vector<std::string> lines;
};
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class Cp932SplitLines : public testing::TestWithParam<LinesCase> {};

// Each LF, CR or CRLF ends one line, and a break at the end adds no empty line. "\n\r" is two
// breaks. A NUL ends the text and drops everything after it, even the rest of a CR LF pair. A lead
// byte does not absorb a following CR, so 82 0D 0A 78 splits into the lone lead and "x".
TEST_P(Cp932SplitLines, Splits) { EXPECT_EQ(cp932::splitLines(GetParam().in), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Cp932, Cp932SplitLines,
    testing::Values(
        LinesCase{"empty", "", {}}, LinesCase{"one_line", "a", {"a"}}, LinesCase{"lf_final", "a\n", {"a"}},
        LinesCase{"crlf_final", "a\r\n", {"a"}}, LinesCase{"cr_final", "a\r", {"a"}},
        LinesCase{"crlf_crlf", "a\r\n\r\n", {"a", ""}}, LinesCase{"only_lf", "\n", {""}},
        LinesCase{"only_crlf", "\r\n", {""}}, LinesCase{"only_cr", "\r", {""}}, LinesCase{"two_lf", "\n\n", {"", ""}},
        LinesCase{"lf_cr_is_two_breaks", "\n\r", {"", ""}}, LinesCase{"cr_crlf", "\r\r\n", {"", ""}},
        LinesCase{"mixed_breaks", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        LinesCase{"empty_middle", "a\n\nb", {"a", "", "b"}}, LinesCase{"no_final_break", "a\r\nb", {"a", "b"}},
        LinesCase{"nul_ends_text", "a\0b\nc"s, {"a"}}, LinesCase{"nul_first", "\0abc\n"s, {}},
        LinesCase{"nul_after_break", "a\n\0b"s, {"a"}}, LinesCase{"nul_between_cr_lf", "a\r\0\nb"s, {"a"}},
        LinesCase{
            "cp932_text", bytes({0x82, 0xA0, 0x0D, 0x0A, 0x83, 0x5C}), {bytes({0x82, 0xA0}), bytes({0x83, 0x5C})}},
        LinesCase{"lead_before_crlf", bytes({0x82, 0x0D, 0x0A, 0x78}), {bytes({0x82}), "x"}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST(Cp932JoinLines, CrLf) {
    // joinLinesCrLf ends every line with CRLF, the last one included. So no lines give "", and one
    // empty line gives "\r\n".
    EXPECT_EQ(cp932::joinLinesCrLf({}), "");
    EXPECT_EQ(cp932::joinLinesCrLf({""}), "\r\n");
    EXPECT_EQ(cp932::joinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
    const std::vector<std::string> lines = {"a", "", bytes({0x82, 0xA0}), "b"};
    // The split ignores the final CRLF the join adds, so joining and splitting returns the same
    // lines, the empty one and the CP932 one included.
    EXPECT_EQ(cp932::splitLines(cp932::joinLinesCrLf(lines)), lines);
}

}  // namespace
