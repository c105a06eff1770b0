/*
 * Tests the settings stream codec from its bytes up. writeSettingStream turns a TSetting into a
 * signed, tagged byte stream. readSettingStream parses bytes over an existing record and returns
 * problems, each with a kind and byte offset, plus a fatal flag and readOrder, which holds indexes
 * into kSettingProperties. loadSettingStream is the start-up path: it fills a fresh record, gives
 * missing properties their defaults and clamps integers into range. The helpers at the top build
 * expected bytes by hand, so each test can compare exact bytes or cut and damage a real stream.
 */
#include "model/settingstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bq {
namespace {

using Kind = SettingStreamProblem::Kind;

// ------------------------------------------------------------ stream bytes

std::string shortString(std::string_view text) { return char(text.size()) + std::string(text); }
// Writes the low `bytes` bytes of value, least significant first, and drops the rest: le(0x1234,
// 2) gives "\x34\x12", and le(0xFFFFFFFF, 1) gives a single 0xFF.
std::string le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
    return out;
}
// Every property entry is its name as a one-byte-length string followed directly by the value
// bytes, with no separator or padding.
std::string entry(std::string_view name, const std::string& value) { return shortString(name) + value; }
// The true and false tags carry no payload, so a boolean value is exactly one byte.
const std::string T = "\x09";
const std::string F = "\x08";
// Negative values are cast to 32 bits and then cut to the tag's width, which keeps their
// two's-complement low bytes: i16(-129) is tag 0x03 followed by 0x7F 0xFF.
std::string i8(int v) { return "\x02" + le(static_cast<std::uint32_t>(v), 1); }
std::string i16(int v) { return "\x03" + le(static_cast<std::uint32_t>(v), 2); }
std::string i32(std::uint32_t v) { return "\x04" + le(v, 4); }
// Identifier values carry enum names, colour names and, in the reading tests, booleans spelled as
// names such as "False".
std::string ident(std::string_view name) { return "\x07" + shortString(name); }
// A one-byte length limits this kind to 255 bytes; lstr below uses a four-byte length for anything
// longer.
std::string str6(std::string_view text) { return "\x06" + shortString(text); }
std::string lstr(std::string_view text) {
    return "\x0C" + le(static_cast<std::uint32_t>(text.size()), 4) + std::string(text);
}
// The utf8 length counts bytes, while the wide length below counts UTF-16 code units, each written
// as two bytes low first.
std::string utf8(std::string_view text) {
    return "\x14" + le(static_cast<std::uint32_t>(text.size()), 4) + std::string(text);
}
std::string wide(const std::u16string& text) {
    std::string out = "\x12" + le(static_cast<std::uint32_t>(text.size()), 4);
    for (char16_t c : text) out += le(c, 2);
    return out;
}
// A list is its opening tag, the items, then one zero byte. A nested list closes with its own
// zero, so list({list({})}) is "\x01\x01\0\0".
std::string list(const std::vector<std::string>& values) {
    std::string out = "\x01";
    for (const auto& v : values) out += v;
    return out + std::string(1, '\0');
}
// The header is the 4-byte signature, the class name as a short string (1 + 8 bytes) and a zero
// byte. That makes 14 bytes, which is why every expected offset in these tests starts at 14.
const std::string kHeader = std::string("TPF0\x08TSetting", 13) + std::string(1, '\0');
// EndOfStream shows the roles of these bytes: the first zero ends the properties and the second
// ends the children.
const std::string kFooter(2, '\0');
std::string stream(const std::string& entries) { return kHeader + entries + kFooter; }

// CP932 bytes and their Unicode forms.
const std::string kNihongoSjis = "\x93\xFA\x96\x7B\x8C\xEA";              // 日本語
// The UTF-8 and UTF-16 forms of the same three characters are used to check the conversions in
// both directions.
const std::string kNihongoUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語
const std::u16string kNihongoUtf16 = u"\u65E5\u672C\u8A9E";

// Without an environment argument, the environment-derived strings (editor path, temp folder) stay
// empty, so they are not written.
TSetting defaults() {
    TSetting s;
    s.DefaulfConf();
    return s;
}

// A record whose every stored field differs from the defaults.
TSetting unusual() {
    // Each value sits just past a tag boundary or sets a special bit: -129 and -32768 need i16,
    // 70000 and INT_MIN need i32, and tabbt has its high bit set. quitkey's 300 bytes force the
    // long-string tag, lastfile holds UTF-8 and tooldock holds a CP932 item.
    TSetting s;
    s.tabvis = false;
    s.al = TAlign::alRight;
    s.tabat = 0x123456;
    s.tabaf = 0xC0DCC0;
    s.tabbt = 0x80000005;
    s.tabbf = 0x7F;
    s.tabsize = 200;
    s.tabwheel = false;
    s.tabdel = true;
    s.memovis = true;
    s.lasttype = TFileTypes::fOther;
    s.lastfile = "D:\\" + kNihongoUtf8 + "\\a.bqn";
    s.editpath = "C:\\bin\\ed.exe";
    s.editopt = "-n";
    s.tooldock = {"TBXToolbar1", "0", "1", "TBXDock1", kNihongoSjis};
    s.padhei = 150;
    s.memol = -32768;
    s.memot = -129;
    s.memow = 70000;
    s.memoh = -2147483647 - 1;
    s.windowPos = false;
    s.windowSet = true;
    s.treeexp = false;
    s.treeselect = false;
    s.saved = true;
    s.bootopen = true;
    s.openexp = true;
    s.delmemo = false;
    s.selexp = true;
    s.memopos = true;
    s.memopop = false;
    s.memoshow = true;
    s.memohide = false;
    s.memopx = 7;
    s.windowT = 1;
    s.windowL = 2;
    s.windowW = 3;
    s.windowH = 4;
    s.windowTT = 5;
    s.windowLL = 6;
    s.windowWW = 7;
    s.windowHH = 8;
    s.alpha = 255;
    s.tempdir = kNihongoUtf8;
    s.vtoolfile = false;
    s.vtoolview = false;
    s.vtoolmemo = false;
    s.vsearch = true;
    s.vmemo = true;
    s.savekey = "Ctrl+Shift+S";
    s.quitkey = std::string(300, 'q');
    s.winstyle = "x";
    s.toolbarv = true;
    s.winol = true;
    return s;
}

// The value bytes that follow a property name in a stream (n of them).
std::string valueOf(const std::string& bytes, std::string_view name, std::size_t n) {
    // Finds the first occurrence of the length-prefixed name and skips its 1 length byte plus the
    // name. The length byte keeps "Ptooldock" from matching inside "Ptooldock.Strings". "<absent>"
    // can never equal a tagged value.
    const auto at = bytes.find(shortString(name));
    if (at == std::string::npos) return "<absent>";
    return bytes.substr(at + 1 + name.size(), n);
}

// Matches the same way as valueOf: the length byte in front of the name makes this an exact-name
// test, not a prefix test.
bool hasEntry(const std::string& bytes, std::string_view name) {
    return bytes.find(shortString(name)) != std::string::npos;
}

// Joins describeProblem output one per line, so failed expectations print what the reader
// complained about.
std::string problemsText(const SettingStreamResult& r) {
    std::string text;
    for (const auto& p : r.problems) text += describeProblem(p) + "\n";
    return text;
}

// ------------------------------------------------------------------ writing

TEST(SettingStreamTest, DefaultsByteForByte) {
    // Properties appear in table order, and empty strings are left out. Integers take the smallest
    // tag: 60 fits i8, and 200 exceeds 127, so it takes i16. Named colours go out as identifiers,
    // others as integers.
    const std::string expected =
        stream(entry("Ptabvis", T) + entry("Pal", ident("alTop")) + entry("Ptabat", ident("clWhite")) +
               entry("Ptabaf", ident("clBlack")) + entry("Ptabbt", i32(0xEAE3DD)) + entry("Ptabbf", ident("clBlack")) +
               entry("Ptabsize", i8(60)) + entry("Ptabwheel", T) + entry("Ptabdel", F) + entry("Pmemovis", F) +
               entry("Plasttype", ident("fLayer")) + entry("Ppadhei", i8(0)) + entry("Pmemol", i8(0)) +
               entry("Pmemot", i8(0)) + entry("Pmemow", i8(0)) + entry("Pmemoh", i8(0)) + entry("PwindowPos", T) +
               entry("PwindowSet", F) + entry("Ptreeexp", T) + entry("Ptreeselect", T) + entry("Psaved", F) +
               entry("Pbootopen", F) + entry("Popenexp", F) + entry("Pdelmemo", T) + entry("Pselexp", F) +
               entry("Pmemopos", F) + entry("Pmemopop", T) + entry("Pmemoshow", F) + entry("Pmemohide", T) +
               entry("Pmemopx", i8(2)) + entry("PwindowT", i8(100)) + entry("PwindowL", i16(200)) +
               entry("PwindowW", i16(250)) + entry("PwindowH", i16(400)) + entry("PwindowTT", i8(100)) +
               entry("PwindowLL", i16(200)) + entry("PwindowWW", i16(250)) + entry("PwindowHH", i16(400)) +
               entry("Palpha", i16(200)) + entry("Pvtoolfile", T) + entry("Pvtoolview", T) + entry("Pvtoolmemo", T) +
               entry("Pvsearch", F) + entry("Pvmemo", F) + entry("Psavekey", str6("Ctrl+S")) +
               entry("Pquitkey", str6("Alt+F4")) + entry("Ptoolbarv", F) + entry("Pwinol", F));
    EXPECT_EQ(writeSettingStream(defaults()), expected);
}

TEST(SettingStreamTest, DefaultsEntriesThatMatter) {
    TSetting s;
    // The environment gives the system folder, the program folder and the separator. The expected
    // entries show editpath built as system folder + separator + "notepad.exe" and tempdir as
    // program folder + "temp" + separator.
    s.DefaulfConf({"C:\\WINDOWS\\system32", "C:\\bq\\", '\\'});
    const std::string bytes = writeSettingStream(s);
    // These strings are empty even with an environment, and empty strings are never written.
    for (std::string_view absent : {"Plastfile", "Peditopt", "Ptooldock", "Ptooldock.Strings", "Pwinstyle"})
        EXPECT_FALSE(hasEntry(bytes, absent)) << absent;
    const std::pair<std::string_view, std::string> present[] = {
        {"Plasttype", ident("fLayer")},
        {"Ptabbt", i32(0xEAE3DD)},
        {"Ptabat", ident("clWhite")},
        {"Ptabsize", i8(60)},
        {"Palpha", i16(200)},
        {"Peditpath", str6("C:\\WINDOWS\\system32\\notepad.exe")},
        {"Ptempdir", str6("C:\\bq\\temp\\")},
    };
    for (const auto& [name, value] : present) EXPECT_EQ(valueOf(bytes, name, value.size()), value) << name;
}

// The rows sit on both sides of each signed range: -128..127 for i8, -32768..32767 for i16, and
// i32 beyond.
TEST(SettingStreamTest, IntegersTakeTheSmallestTag) {
    const std::pair<std::int32_t, std::string> cases[] = {
        {0, i8(0)},
        {-128, i8(-128)},
        {127, i8(127)},
        {128, i16(128)},
        {-129, i16(-129)},
        {32767, i16(32767)},
        {-32768, i16(-32768)},
        {32768, i32(32768)},
        {-32769, i32(static_cast<std::uint32_t>(-32769))},
        {2147483647, i32(0x7FFFFFFF)},
        {-2147483647 - 1, i32(0x80000000)},
    };
    for (const auto& [value, bytes] : cases) {
        SCOPED_TRACE(value);
        TSetting s;
        s.padhei = value;
        const std::string written = writeSettingStream(s);
        // exactly that many bytes: the next property follows at once
        EXPECT_EQ(valueOf(written, "Ppadhei", bytes.size() + 7), bytes + shortString("Pmemol"));
        TSetting back;
        // clean() is taken here as "no problems at all", which also rules out a fatal stop.
        EXPECT_TRUE(readSettingStream(written, back).clean());
        EXPECT_EQ(back.padhei, value);
    }
}

// 0x7F fits i8, and 0xFE is over 127, so it needs i16. 0x80000005 exceeds INT_MAX as unsigned, so
// it goes out in i32 with the same bits and reads back unchanged.
TEST(SettingStreamTest, ColoursByNameOrNumber) {
    const std::pair<TColor, std::string> cases[] = {
        {0xC0DCC0, ident("clMoneyGreen")},
        {0x000080, ident("clMaroon")},
        {0xA4A0A0, ident("clMedGray")},
        {0x00007F, i8(0x7F)},
        {0x0000FE, i16(0xFE)},
        {0xEAE3DD, i32(0xEAE3DD)},
        // a colour with the high byte set (a system colour) goes out as a negative integer
        {0x80000005, i32(0x80000005)},
    };
    for (const auto& [colour, bytes] : cases) {
        SCOPED_TRACE(colour);
        TSetting s;
        s.tabbf = colour;
        const std::string written = writeSettingStream(s);
        EXPECT_EQ(valueOf(written, "Ptabbf", bytes.size()), bytes);
        TSetting back;
        EXPECT_TRUE(readSettingStream(written, back).clean());
        EXPECT_EQ(back.tabbf, colour);
    }
}

// ASCII up to 255 bytes uses tag 6 and longer ASCII uses tag 12. Other text is converted from
// CP932, and UTF-8 wins only when its byte count is under twice the character count. For "日a" that
// is 4 bytes for 2 characters, so wide; for "日ab" it is 5 < 6, so UTF-8. The katakana is 3 bytes
// for 1 character, so wide.
TEST(SettingStreamTest, StringKindsAndRoundTrip) {
    const struct {
        std::string_view label;
        std::string cp932;
        std::string value;
    } cases[] = {
        {"ascii", "C:\\memo\\a.bqn", str6("C:\\memo\\a.bqn")},
        {"ascii of 255 bytes", std::string(255, 'a'), str6(std::string(255, 'a'))},
        {"ascii over 255 bytes", std::string(256, 'b'), lstr(std::string(256, 'b'))},
        {"all Japanese: wide", kNihongoSjis, wide(kNihongoUtf16)},
        {"Japanese with enough ascii: UTF-8", "C:\\Users\\me\\" + kNihongoSjis + ".bqn",
         utf8("C:\\Users\\me\\" + kNihongoUtf8 + ".bqn")},
        // UTF-8 exactly twice the character count still takes the wide form
        {"boundary: 2x",
         "\x93\xFA"
         "a",
         wide(u"\u65E5a")},
        {"boundary: under 2x",
         "\x93\xFA"
         "ab",
         utf8("\xE6\x97\xA5"
              "ab")},
        {"half-width katakana", "\xB1", wide(u"\uFF71")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TSetting s;
        // winstyle is a CP932 field, so it goes through the conversion being tested, unlike the
        // path fields below.
        s.winstyle = c.cp932;
        const std::string written = writeSettingStream(s);
        EXPECT_EQ(valueOf(written, "Pwinstyle", c.value.size()), c.value);
        TSetting back;
        const auto r = readSettingStream(written, back);
        EXPECT_TRUE(r.clean()) << problemsText(r);
        EXPECT_EQ(back.winstyle, c.cp932);
    }
}

// Paths and the editor's command line are the file system's bytes, UTF-8
// here: they go into the stream's Unicode kinds as they are and come back
// byte for byte ("café.bqn" once came back as "caf?.bqn"). Bytes that are
// not UTF-8 have no faithful form in the stream: they are left out and
// named, never stored changed.
TEST(SettingStreamTest, PathsKeepTheFileSystemsBytes) {
    // Path fields hold UTF-8 bytes: they are written without CP932 conversion and read back byte
    // for byte. Bytes that are not valid UTF-8 leave the property unwritten and named in
    // notStored.
    const struct {
        std::string_view label;
        std::string path;
        std::string value;  // "" when it cannot be stored
    } cases[] = {
        {"ascii", "/home/u/a.bqn", str6("/home/u/a.bqn")},
        {"accented", "/home/u/caf\xC3\xA9.bqn", utf8("/home/u/caf\xC3\xA9.bqn")},
        {"Japanese, mostly ascii", "/home/u/" + kNihongoUtf8 + ".bqn", utf8("/home/u/" + kNihongoUtf8 + ".bqn")},
        {"Japanese only", kNihongoUtf8, wide(kNihongoUtf16)},
        {"outside the BMP", "/\xF0\x9F\x98\x80", utf8("/\xF0\x9F\x98\x80")},
        {"not UTF-8", "/home/u/caf\xE9.bqn", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A pointer to member runs each case through all four path fields with the same checks.
        for (std::string TSetting::*field :
             {&TSetting::lastfile, &TSetting::editpath, &TSetting::editopt, &TSetting::tempdir}) {
            TSetting s;
            s.*field = c.path;
            std::vector<std::string> notStored;
            // The optional second argument collects the names of properties that could not be
            // stored.
            const std::string written = writeSettingStream(s, &notStored);
            TSetting back;
            const auto r = readSettingStream(written, back);
            EXPECT_TRUE(r.clean()) << problemsText(r);
            // An unstorable value is absent from the stream, so the fresh record reads back empty.
            EXPECT_EQ(back.*field, c.value.empty() ? "" : c.path);
            EXPECT_EQ(notStored.size(), c.value.empty() ? 1u : 0u);
        }
        TSetting s;
        s.lastfile = c.path;
        if (!c.value.empty()) EXPECT_EQ(valueOf(writeSettingStream(s), "Plastfile", c.value.size()), c.value);
    }
    std::vector<std::string> notStored;
    TSetting s;
    s.tempdir = "/tmp/\xFF/";
    writeSettingStream(s, &notStored);
    // notStored holds the property name as it appears in the stream, not the field name.
    EXPECT_EQ(notStored, std::vector<std::string>{"Ptempdir"});
    // A wide string with half a surrogate pair has no UTF-8 form: reported,
    // the old value kept.
    TSetting broken;
    broken.lastfile = "kept";
    // u"a\xD800" ends in a high surrogate with no partner, so it has no UTF-8 form.
    const auto r = readSettingStream(stream(entry("Plastfile", wide(u"a\xD800"))), broken);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].kind, Kind::BadValue);
    // A BadValue leaves the field as it was; the reader never stores a partial conversion.
    EXPECT_EQ(broken.lastfile, "kept");
}

// A Japanese file name written either way, or by another writer as CP932
// bytes, reads back as the same CP932 text.
TEST(SettingStreamTest, ReadingAcceptsEveryStringKind) {
    // Tags 6 and 12 hold CP932 bytes taken as they are; tags 20 and 18 are converted back to
    // CP932. All four give the same bytes.
    const std::string expected = "C:\\" + kNihongoSjis;
    const std::pair<std::string_view, std::string> cases[] = {
        {"tag 20", utf8("C:\\" + kNihongoUtf8)},
        {"tag 18", wide(u"C:\\" + kNihongoUtf16)},
        {"tag 6", str6(expected)},
        {"tag 12", lstr(expected)},
    };
    for (const auto& [label, value] : cases) {
        SCOPED_TRACE(label);
        TSetting back;
        const auto r = readSettingStream(stream(entry("Pwinstyle", value)), back);
        EXPECT_TRUE(r.clean()) << problemsText(r);
        EXPECT_EQ(back.winstyle, expected);
    }
}

TEST(SettingStreamTest, ToolbarLayoutIsAStringList) {
    TSetting s;
    s.tooldock = {"TBXToolbar1", "12", kNihongoSjis, ""};
    const std::string written = writeSettingStream(s);
    EXPECT_FALSE(hasEntry(written, "Ptooldock"));
    // The list goes under "Ptooldock.Strings". Each item chooses its own string kind like any
    // other string, and the empty item is a tag 6 string of length 0.
    const std::string value = list({str6("TBXToolbar1"), str6("12"), utf8(kNihongoUtf8), str6("")});
    EXPECT_EQ(valueOf(written, "Ptooldock.Strings", value.size()), value);

    TSetting back;
    // Stale entries are set first to show that reading replaces the vector instead of appending to
    // it.
    back.tooldock = {"old", "entries"};
    EXPECT_TRUE(readSettingStream(written, back).clean());
    EXPECT_EQ(back.tooldock, s.tooldock);
}

TEST(SettingStreamTest, EveryFieldRoundTrips) {
    TSetting s = unusual();
    s.viewpos = {5, 6};
    TSetting back;
    const auto r = readSettingStream(writeSettingStream(s), back);
    EXPECT_TRUE(r.clean()) << problemsText(r);
    EXPECT_FALSE(r.fatal);
    // One readOrder index per table property shows that every property was written exactly once
    // and read back.
    EXPECT_EQ(r.readOrder.size(), kSettingProperties.size());
    // viewpos is not in the stream, so it comes back at its initial {0, 0} and is copied over
    // before the full comparison.
    EXPECT_EQ(back.viewpos, (TSetting::Point{0, 0}));  // not stored
    back.viewpos = s.viewpos;
    EXPECT_EQ(back, s);
}

// ------------------------------------------------------------------ reading

TEST(SettingStreamTest, PropertiesInAnyOrderAndAnyCase) {
    // Names match case-insensitively ("pAL", "ptooldock.strings"), and so do identifier values
    // ("ALBOTTOM"). A boolean also accepts the identifier form "False".
    TSetting s = defaults();
    const auto r = readSettingStream(stream(entry("Pwinol", T) + entry("Ptabsize", i16(150)) +
                                            entry("pAL", ident("ALBOTTOM")) + entry("Ptabvis", ident("False")) +
                                            entry("Ptabsize", i8(90)) + entry("ptooldock.strings", list({str6("a")}))),
                                     s);
    EXPECT_TRUE(r.clean()) << problemsText(r);
    EXPECT_TRUE(s.winol);
    EXPECT_EQ(s.tabsize, 90);  // the later entry wins
    EXPECT_EQ(s.al, TAlign::alBottom);
    EXPECT_FALSE(s.tabvis);
    EXPECT_EQ(s.tooldock, std::vector<std::string>{"a"});
    std::vector<std::string_view> order;
    // Ptabsize appears twice in the stream but once in readOrder, at its first position. The list
    // property is recorded under its table name "Ptooldock".
    for (auto i : r.readOrder) order.push_back(kSettingProperties[i].name);
    EXPECT_EQ(order, (std::vector<std::string_view>{"Pwinol", "Ptabsize", "Pal", "Ptabvis", "Ptooldock"}));
    // untouched properties keep their values
    EXPECT_EQ(s.savekey, "Ctrl+S");
    EXPECT_EQ(s.alpha, 200);
}

// ------------------------------------------------------------ damaged input

TEST(SettingStreamTest, WrongSignatureReadsNothing) {
    // The bad signatures are: empty, three bytes, a wrong last character, lower case, and a
    // byte-order mark in front. Each is fatal at offset 0, with nothing read and the record
    // untouched.
    const std::string good = writeSettingStream(unusual());
    for (const std::string& bytes : {std::string(), std::string("TPF"), "TPF1" + good.substr(4),
                                     "tpf0" + good.substr(4), std::string("\xEF\xBB\xBFTPF0")}) {
        SCOPED_TRACE(bytes);
        TSetting s = defaults();
        const auto r = readSettingStream(bytes, s);
        EXPECT_TRUE(r.fatal);
        ASSERT_EQ(r.problems.size(), 1u);
        EXPECT_EQ(r.problems[0].kind, Kind::BadSignature);
        EXPECT_EQ(r.problems[0].offset, 0u);
        EXPECT_TRUE(r.readOrder.empty());
        EXPECT_EQ(s, defaults());
    }
}

// Cutting the file anywhere keeps what was read before the cut and the
// defaults for the rest, and names where the bytes ran out.
TEST(SettingStreamTest, TruncatedAnywhereKeepsWhatWasRead) {
    const TSetting source = unusual();
    const std::string bytes = writeSettingStream(source);
    const TSetting base = defaults();
    // Every prefix length is tried. Below 4 bytes the signature cannot be checked; from 4 on, the
    // last problem is Truncated at or before the cut.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        TSetting s = base;
        const auto r = readSettingStream(std::string_view(bytes).substr(0, cut), s);
        ASSERT_TRUE(r.fatal);
        ASSERT_FALSE(r.problems.empty());
        const auto& last = r.problems.back();
        EXPECT_EQ(last.kind, cut < 4 ? Kind::BadSignature : Kind::Truncated);
        EXPECT_LE(last.offset, cut);
        // A property counts as read only if it is in readOrder. All others, including one cut
        // mid-value, must still hold the base value, so a half-read value is never applied.
        for (std::size_t i = 0; i < kSettingProperties.size(); ++i) {
            const auto& p = kSettingProperties[i];
            const bool read = std::find(r.readOrder.begin(), r.readOrder.end(), i) != r.readOrder.end();
            EXPECT_EQ(settingValueText(s, p), settingValueText(read ? source : base, p)) << p.name;
        }
    }
}

TEST(SettingStreamTest, TruncationNamesThePropertyAndItsOffset) {
    const std::string bytes = writeSettingStream(defaults());
    // The name's length byte plus its 6 letters put the value tag 7 bytes after the entry starts.
    // The cut falls 3 bytes later, inside the 4-byte integer.
    const std::size_t tagAt = bytes.find(shortString("Ptabbt")) + 7;
    TSetting s;
    const auto r = readSettingStream(std::string_view(bytes).substr(0, tagAt + 3), s);
    ASSERT_EQ(r.problems.size(), 1u);
    // The offset points at the start of the interrupted value (its tag), not at the cut.
    EXPECT_EQ(r.problems[0].offset, tagAt);
    EXPECT_EQ(describeProblem(r.problems[0]),
              "「Ptabbt」の値の途中でファイルが終わっています（" + std::to_string(tagAt) + "バイト目）");
    // tabat comes before tabbt, so its value from "clWhite" was applied; tabbt keeps the fresh
    // record's 0.
    EXPECT_EQ(s.tabat, 0xFFFFFFu);  // read before the cut
    EXPECT_EQ(s.tabbt, 0u);
}

// Length fields far beyond the data must not be believed.
TEST(SettingStreamTest, ImpossibleLengthsAreTruncation) {
    // Each length claims more bytes than remain. The offset is 14 header bytes plus the 10 bytes
    // of "\x09Plastfile", which is the value tag. 0x80000000 code units is 2^32 bytes, a count
    // that wraps to 0 in 32 bits, yet it must still read as truncation.
    const std::string cases[] = {
        "\x0C" + le(0xFFFFFFFF, 4) + "abc",
        "\x12" + le(0xFFFFFFFF, 4) + "ab",
        "\x12" + le(0x80000000, 4),
        "\x14" + le(0x7FFFFFFF, 4) + "abc",
        "\x06\xFF"
        "abc",
    };
    for (const auto& value : cases) {
        TSetting s;
        const auto r = readSettingStream(stream(entry("Plastfile", value)), s);
        ASSERT_EQ(r.problems.size(), 1u);
        EXPECT_EQ(r.problems[0].kind, Kind::Truncated);
        EXPECT_EQ(r.problems[0].offset, 14u + 10u);
        // A value that runs past the end is not applied, even partly.
        EXPECT_TRUE(s.lastfile.empty());
    }
}

// Offsets are header 14 + "Pwinol" entry 8 (1 + 6 + tag). The first case adds the 9-byte name to
// reach the 0x05 tag. The list case adds the 18-byte name, the list tag and the 3-byte item. The
// last case shows that an unknown tag stops reading even inside an unknown property's skipped
// value.
TEST(SettingStreamTest, UnknownTagStopsReading) {
    const struct {
        std::string_view label;
        std::string entries;
        std::size_t tagOffset;
    } cases[] = {
        {"property value",
         entry("Pwinol", T) + entry("Ptabsize", "\x05" + std::string(10, '\0')) + entry("Palpha", i8(1)), 14 + 8 + 9},
        {"inside a list",
         entry("Pwinol", T) +
             entry("Ptooldock.Strings",
                   "\x01\x06\x01"
                   "a\x0E") +
             entry("Palpha", i8(1)),
         14 + 8 + 18 + 1 + 3},
        {"unknown property", entry("Pwinol", T) + entry("Pnew", "\x01\x01\x63") + entry("Palpha", i8(1)),
         14 + 8 + 5 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TSetting s = defaults();
        const auto r = readSettingStream(stream(c.entries), s);
        EXPECT_TRUE(r.fatal);
        ASSERT_FALSE(r.problems.empty());
        EXPECT_EQ(r.problems.back().kind, Kind::UnknownTag);
        EXPECT_EQ(r.problems.back().offset, c.tagOffset);
        EXPECT_TRUE(s.winol);     // before: read
        EXPECT_EQ(s.alpha, 200);  // after: never reached
        // The list that held the bad tag is not applied in part.
        EXPECT_EQ(s.tooldock.size(), 0u);
    }
}

TEST(SettingStreamTest, UnknownPropertiesAreSkippedAndReported) {
    const TSetting source = unusual();
    const std::string good = writeSettingStream(source);
    // Seven entries, each an unknown name or a known name with the wrong suffix ("Ptooldock",
    // "Ptabsize.Strings"). Inserted twice, they give the 14 problems below, and their values cover
    // every kind the skipper must step over.
    const std::string extras = entry("Pnewint", i32(5)) + entry("Pnewstr", wide(kNihongoUtf16)) +
                               entry("Pnewlist", list({list({i8(1), list({})}), str6("x"), ident("y")})) +
                               entry("Ptooldock", list({str6("a")})) + entry("Ptabsize.Strings", list({})) +
                               entry("Pnewbool", T) + entry("Pnewnil", std::string(1, '\0'));
    // in front of the first property and before the last one
    std::string bytes = good;
    const std::size_t lastAt = bytes.find(shortString("Pwinol"));
    // The later position is inserted first, so inserting at 14 afterwards cannot shift lastAt.
    bytes.insert(lastAt, extras);
    bytes.insert(14, extras);

    TSetting s = defaults();
    // viewpos is not stored, so it is copied from the source to let the full-record comparison
    // pass.
    s.viewpos = source.viewpos;
    const auto r = readSettingStream(bytes, s);
    EXPECT_FALSE(r.fatal);
    ASSERT_EQ(r.problems.size(), 14u) << problemsText(r);
    EXPECT_EQ(r.problems[0].offset, 14u);
    EXPECT_EQ(r.problems[0].message, "未知のプロパティ「Pnewint」の値を読み飛ばしました");
    for (const auto& p : r.problems) EXPECT_EQ(p.kind, Kind::UnknownProperty);
    EXPECT_EQ(s, source);
}

// WrongType means the tag does not fit the field. BadValue means the tag fits but the identifier
// names nothing valid for it. The expected offset, header + name length byte + name, is the
// value's tag.
TEST(SettingStreamTest, WrongValueTypesAreSkippedAndReported) {
    const struct {
        std::string_view name;
        std::string value;
        Kind kind;
    } cases[] = {
        {"Ptabsize", str6("60"), Kind::WrongType},
        {"Ptabsize", T, Kind::WrongType},
        {"Ptabsize", list({i8(1), list({})}), Kind::WrongType},
        {"Ptabsize", std::string(1, '\0'), Kind::WrongType},
        {"Ptabvis", i8(1), Kind::WrongType},
        {"Ptabvis", ident("Maybe"), Kind::BadValue},
        {"Plastfile", i8(1), Kind::WrongType},
        {"Plastfile", ident("name"), Kind::WrongType},
        {"Pal", F, Kind::WrongType},
        {"Pal", i8(1), Kind::WrongType},
        {"Pal", ident("alMiddle"), Kind::BadValue},
        {"Plasttype", ident("alTop"), Kind::BadValue},
        {"Ptabat", str6("clWhite"), Kind::WrongType},
        {"Ptabat", ident("clBtnFace"), Kind::BadValue},
        {"Ptooldock.Strings", str6("a"), Kind::WrongType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        TSetting s = defaults();
        // A non-empty tooldock shows that a rejected list value leaves the old entries in place.
        s.tooldock = {"kept"};
        const TSetting before = s;
        const auto r = readSettingStream(stream(entry(c.name, c.value) + entry("Pwinol", T)), s);
        EXPECT_FALSE(r.fatal);
        ASSERT_EQ(r.problems.size(), 1u) << problemsText(r);
        EXPECT_EQ(r.problems[0].kind, c.kind);
        EXPECT_EQ(r.problems[0].offset, 14 + 1 + c.name.size());
        EXPECT_NE(r.problems[0].message.find(std::string(c.name)), std::string::npos) << r.problems[0].message;
        EXPECT_TRUE(s.winol);  // reading went on
        // winol is reset before comparing, so only the bad entry's effect on the record is
        // checked.
        s.winol = false;
        EXPECT_EQ(s, before);
    }
}

// Items that are not strings (the i8 and the nested list) are skipped, each with its own problem.
// The first offset lands after the list tag and the 3-byte "a" item.
TEST(SettingStreamTest, BadListEntriesAreSkipped) {
    TSetting s;
    const auto r = readSettingStream(
        stream(entry("Ptooldock.Strings", list({str6("a"), i8(3), list({str6("z")}), utf8(kNihongoUtf8)}))), s);
    EXPECT_FALSE(r.fatal);
    ASSERT_EQ(r.problems.size(), 2u) << problemsText(r);
    EXPECT_EQ(r.problems[0].kind, Kind::WrongType);
    EXPECT_EQ(r.problems[0].offset, 14u + 18u + 1u + 3u);
    EXPECT_EQ(s.tooldock, (std::vector<std::string>{"a", kNihongoSjis}));
}

// U+1F600 has no CP932 code, so it becomes '?' with a BadValue problem, and reading goes on to
// Pwinol.
TEST(SettingStreamTest, TextCp932CannotHoldIsReported) {
    TSetting s;
    const auto r = readSettingStream(stream(entry("Pwinstyle", utf8("a\xF0\x9F\x98\x80")) + entry("Pwinol", T)), s);
    EXPECT_FALSE(r.fatal);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].kind, Kind::BadValue);
    EXPECT_EQ(s.winstyle, "a?");
    EXPECT_TRUE(s.winol);
}

// No text of the program holds a NUL: one in a byte string would be
// written as a Unicode character CP932 has no code for, so the written
// file would not read back clean.
TEST(SettingStreamTest, NulInAByteStringIsReportedAndWritesBackClean) {
    // Both the tag 6 and tag 12 forms with a NUL give exactly one BadValue. The stored key loses
    // the NUL and writes back into a stream that reads clean.
    const std::string half = "\xA8";  // a half-width katakana: not ASCII, so written as Unicode
    for (const std::string& value : {str6("Ct" + half + std::string("/#\0", 3)), lstr(std::string("a\0b", 3))}) {
        SCOPED_TRACE(testing::PrintToString(value));
        TSetting s;
        const auto r = readSettingStream(stream(entry("Psavekey", value) + entry("Pwinol", T)), s);
        ASSERT_EQ(r.problems.size(), 1u) << problemsText(r);
        EXPECT_EQ(r.problems[0].kind, Kind::BadValue);
        EXPECT_EQ(s.savekey.find('\0'), std::string::npos);
        EXPECT_TRUE(s.winol);
        TSetting back;
        EXPECT_TRUE(readSettingStream(writeSettingStream(s), back).clean());
        EXPECT_EQ(back.savekey, s.savekey);
    }
}

TEST(SettingStreamTest, DeeplyNestedListsAreSkippedWithoutRecursion) {
    // 200000 list openings then as many closings: skipping this without recursion reports one
    // unknown property and still reaches Pwinol.
    const std::size_t depth = 200000;
    const std::string value = std::string(depth, '\x01') + std::string(depth, '\0');
    TSetting s;
    const auto r = readSettingStream(stream(entry("Pnested", value) + entry("Pwinol", T)), s);
    EXPECT_FALSE(r.fatal);
    EXPECT_EQ(r.problems.size(), 1u);
    EXPECT_TRUE(s.winol);
}

// Junk after both terminators is ignored, and a missing terminator is Truncated. A non-zero byte
// where the children's end should be is UnexpectedData, yet every property before it is kept.
TEST(SettingStreamTest, EndOfStream) {
    const std::string body = kHeader + entry("Pwinol", T);
    const struct {
        std::string_view label;
        std::string bytes;
        std::vector<Kind> kinds;
    } cases[] = {
        {"complete", body + kFooter, {}},
        {"trailing bytes are ignored", body + kFooter + "junk", {}},
        {"no end of properties", body, {Kind::Truncated}},
        {"no end of children", body + std::string(1, '\0'), {Kind::Truncated}},
        {"a child object", body + std::string(1, '\0') + "\x06TChild", {Kind::UnexpectedData}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TSetting s;
        const auto r = readSettingStream(c.bytes, s);
        std::vector<Kind> kinds;
        for (const auto& p : r.problems) kinds.push_back(p.kind);
        EXPECT_EQ(kinds, c.kinds) << problemsText(r);
        EXPECT_TRUE(s.winol);  // every property was read in each case
    }
}

// Random damage must never crash, hang or report an offset past the data.
TEST(SettingStreamTest, RandomDamageIsAlwaysHandled) {
    const std::string good = writeSettingStream(unusual());
    // A fixed seed makes every run damage the bytes identically, so a failure can be repeated.
    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Positions start at 4, so the signature is never touched. The break below keeps
            // bytes.size() - 4 above zero before the next modulo.
            const std::size_t at = 4 + random() % (bytes.size() - 4);
            switch (random() % 3) {
                case 0:
                    bytes[at] = static_cast<char>(random());
                    break;
                case 1:
                    bytes.erase(at, 1 + random() % 8);
                    break;
                default:
                    bytes.insert(at, 1, static_cast<char>(random()));
                    break;
            }
            if (bytes.size() <= 4) break;
        }
        TSetting s = defaults();
        const auto r = readSettingStream(bytes, s);
        for (const auto& p : r.problems) ASSERT_LE(p.offset, bytes.size()) << p.message;
        // fatal must be set exactly when one of these three kinds appears; all other kinds let
        // reading continue.
        ASSERT_EQ(r.fatal, std::any_of(r.problems.begin(), r.problems.end(), [](const auto& p) {
                      return p.kind == Kind::Truncated || p.kind == Kind::UnknownTag || p.kind == Kind::BadSignature;
                  }));
    }
}

// ------------------------------------------------------------- start-up load

TEST(SettingStreamTest, LoadFillsANewRecordFromASoundFile) {
    // A key the user cleared is absent from the file and must stay empty
    // rather than come back as the default.
    TSetting saved = defaults();
    // A cleared key is an empty string, so it is not written, and loading must keep it empty
    // instead of restoring "Ctrl+S".
    saved.savekey.clear();
    saved.tabsize = 99;
    // Starting from unusual() shows that load resets the whole record first; viewpos comes back at
    // {0, 0}.
    TSetting loaded = unusual();
    const auto r = loadSettingStream(writeSettingStream(saved), loaded);
    EXPECT_TRUE(r.clean());
    EXPECT_EQ(loaded.savekey, "");
    EXPECT_EQ(loaded.tabsize, 99);
    EXPECT_EQ(loaded.viewpos, (TSetting::Point{0, 0}));

    // a newer version's extra property is no damage
    std::string withExtra = writeSettingStream(saved);
    // Offset 14 is right after the header, in front of the first property.
    withExtra.insert(14, entry("Pnewer", T));
    loaded = unusual();
    const auto r2 = loadSettingStream(withExtra, loaded);
    // The unknown property gives one problem, and the remaining properties still load.
    EXPECT_EQ(r2.problems.size(), 1u);
    EXPECT_EQ(loaded.savekey, "");
}

// A sound file that lacks properties (older, or written by hand): a string
// is absent because it was saved empty and stays so, but anything else
// takes its default, never the zero of an empty record: a hide delay of
// 0 seconds, a window of no size, a memo view of no opacity.
TEST(SettingStreamTest, LoadGivesWhatASoundFileLacksItsDefault) {
    const TSetting d = defaults();
    TSetting loaded = unusual();
    // Only two properties are given. Strings missing from a sound file stay empty, and every other
    // field takes its default.
    const auto r = loadSettingStream(stream(entry("Ptabdel", T) + entry("Ptabsize", i8(33))), loaded);
    EXPECT_TRUE(r.clean()) << problemsText(r);
    EXPECT_TRUE(loaded.tabdel);
    EXPECT_EQ(loaded.tabsize, 33);
    EXPECT_EQ(loaded.memopx, d.memopx);
    EXPECT_EQ(loaded.windowW, d.windowW);
    EXPECT_EQ(loaded.alpha, d.alpha);
    EXPECT_EQ(loaded.bootopen, d.bootopen);
    EXPECT_EQ(loaded.al, d.al);
    EXPECT_EQ(loaded.savekey, "");
    EXPECT_TRUE(loaded.tooldock.empty());
    // The defaults given to missing fields are already inside every integer range.
    EXPECT_TRUE(clampToRanges(loaded).empty());
}

// What start-up takes from a file is within reason: a window of 2^31
// pixels, a negative hide delay or a tab of 5 pixels comes out at the end
// of its range, each change is reported where it stands, and the rest of
// the file is used as written.
TEST(SettingStreamTest, LoadBringsEveryIntegerIntoItsRangeAndSaysSo) {
    struct Case {
        const char* name;
        std::int32_t written;
        std::int32_t loaded;
    };
    // The ranges these rows show: window sizes 100..32767, window positions and memo left ±32768,
    // memo height and padhei from 0, tabsize 15..200, alpha 0..255, memopx 1..3600. Values already
    // in range pass untouched and clean.
    const Case cases[] = {
        {"PwindowWW", 2147483647, 32767},
        {"PwindowHH", 0, 100},
        {"PwindowW", -5, 100},
        {"PwindowLL", -2147483647 - 1, -32768},
        {"PwindowTT", 40000, 32767},
        {"Pmemow", 2147483647, 32767},
        {"Pmemoh", -1, 0},
        {"Pmemol", 99999, 32767},
        {"Ptabsize", 5, 15},
        {"Ptabsize", 1000, 200},
        {"Palpha", -1, 0},
        {"Palpha", 300, 255},
        {"Pmemopx", 2147483647, 3600},
        {"Pmemopx", 0, 1},
        {"Ppadhei", -20, 0},
        {"Pmemopx", 5, 5},
        {"PwindowWW", 1920, 1920},
        {"Pmemol", -1000, -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.written));
        const std::string value = i32(static_cast<std::uint32_t>(c.written));
        // Ptabdel comes first, showing the file's values are used as written and the defaults fill
        // only what is missing.
        const std::string bytes = stream(entry("Ptabdel", T) + entry(c.name, value));
        TSetting loaded;
        const auto r = loadSettingStream(bytes, loaded);
        // The property table's field is a variant; for integer properties it holds an int32 member
        // pointer.
        const SettingProperty& p = kSettingProperties[*findSettingProperty(c.name)];
        EXPECT_EQ(loaded.*std::get<std::int32_t TSetting::*>(p.field), c.loaded);
        EXPECT_TRUE(loaded.tabdel);  // read as written, not laid over the defaults
        if (c.written == c.loaded) {
            EXPECT_TRUE(r.clean()) << problemsText(r);
            continue;
        }
        ASSERT_EQ(r.problems.size(), 1u) << problemsText(r);
        EXPECT_EQ(r.problems[0].kind, Kind::OutOfRange);
        // The offset is the start of the written value, and the message names both the property
        // and the clamped number.
        EXPECT_EQ(r.problems[0].offset, bytes.find(value));
        EXPECT_NE(r.problems[0].message.find(c.name), std::string::npos) << r.problems[0].message;
        EXPECT_NE(r.problems[0].message.find(std::to_string(c.loaded)), std::string::npos) << r.problems[0].message;
    }
    // Every integer has its range, and the defaults are inside them.
    TSetting d = defaults();
    EXPECT_TRUE(clampToRanges(d).empty());
    for (const SettingProperty& p : kSettingProperties)
        EXPECT_EQ(integerRange(p).has_value(), p.type() == SettingProperty::Type::Integer) << p.name;
    TSetting wild = d;
    wild.windowWW = 2147483647;
    wild.memopx = -3;
    // clampToRanges fixes the record in place and returns the changed names in table order, where
    // Pmemopx comes before PwindowWW.
    EXPECT_EQ(clampToRanges(wild), (std::vector<std::string_view>{"Pmemopx", "PwindowWW"}));
    EXPECT_EQ(wild.windowWW, 32767);
    EXPECT_EQ(wild.memopx, 1);
}

// After a damage problem the record is the environment's defaults with whatever was read laid over
// them. A bad signature keeps tabsize 60, a cut after Ptabsize keeps 33, and a wrongly typed
// Palpha is skipped while the earlier 33 stays.
TEST(SettingStreamTest, LoadLaysADamagedFileOverTheDefaults) {
    const SettingEnvironment env{"C:\\WINDOWS\\system32", "C:\\bq\\", '\\'};
    TSetting expectedDefaults;
    expectedDefaults.DefaulfConf(env);

    const struct {
        std::string_view label;
        std::string bytes;
        std::int32_t tabsize;
    } cases[] = {
        {"bad signature", "XXXX", 60},
        {"truncated after Ptabsize", kHeader + entry("Ptabsize", i8(33)), 33},
        {"wrong type", stream(entry("Ptabsize", i8(33)) + entry("Palpha", str6("x"))), 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TSetting loaded;
        const auto r = loadSettingStream(c.bytes, loaded, env);
        EXPECT_FALSE(r.clean());
        TSetting expected = expectedDefaults;
        expected.tabsize = c.tabsize;
        EXPECT_EQ(loaded, expected);
    }
}

}  // namespace
}  // namespace bq
