/*
 * Checks that the two text codecs step over, decode and re-encode bytes without loss, and that
 * each part of the program that reads or writes text (note files, linked files, layered import and
 * export, search) keeps to a document's encoding. In these tests, bytes a codec cannot decode
 * become private code points so the same bytes can be written back, while characters a target
 * encoding cannot hold are written as '?' and reported in a lost list. Note-file tests build a
 * Document, save it to bytes or to a file in a TempFolder, load it back and compare byte for byte.
 */
#include "model/textcodec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/layered.h"
#include "files/notefile.h"
#include "memoview/search.h"
#include "model/document.h"
#include "model/mainstate.h"
#include "model/textfile.h"
#include "tests/core/tempfolder.h"

namespace bq {
namespace {

// References to the shared codec objects; each table row below holds a pointer to one, so one
// table can mix both encodings.
const TextCodec& sjis = cp932Codec();
const TextCodec& utf8 = utf8Codec();

// Builds a byte string from ints, so a test can spell bytes above 0x7F without escapes that run
// into the hex digits after them; the callers here pass values in 1..255.
std::string bytesOf(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}

// ------------------------------------------------------------ stepping

TEST(TextCodec, StepsOverWholeCharacters) {
    // One row: the codec, the bytes, and the byte length charLength reports at each character
    // start, in order.
    struct Case {
        const TextCodec* codec;
        std::string text;
        std::vector<std::size_t> steps;  // the length of each character in turn
    };
    const Case cases[] = {
        {&sjis,
         "a\x82\xa0"
         "b",
         {1, 2, 1}},
        {&sjis, "\x82", {1}},      // a lead at the end stands alone
        {&sjis, "\x82\x0a", {2}},  // a lead takes whatever follows, as scans always did
        {&utf8, "a\xc3\xa9\xe3\x81\x82\xf0\x9f\x98\x80", {1, 2, 3, 4}},
        {&utf8,
         "\xc3"
         "a",
         {1, 1}},                            // a lead without its continuation
        {&utf8, "\xa9\xa9", {1, 1}},         // stray continuations
        {&utf8, "\xe3\x81", {1, 1}},         // a sequence cut short
        {&utf8, "\xef\x9e\x81", {1, 1, 1}},  // a raw-byte code point spelled out is three bytes
        {&utf8, "\xc0\x80", {1, 1}},         // overlong
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> steps;
        // Advances i by the step just recorded; for the first CP932 row i goes 0, 1, 3 and records
        // 1, 2, 1. The walk relies on charLength returning at least 1 before the end of the text.
        for (std::size_t i = 0; i < c.text.size(); i += steps.back()) steps.push_back(c.codec->charLength(c.text, i));
        EXPECT_EQ(steps, c.steps) << c.codec->name() << " " << testing::PrintToString(c.text);
        // charCount must agree with the walk, so the number of steps is the character count.
        EXPECT_EQ(c.codec->charCount(c.text), c.steps.size());
    }
}

// ------------------------------------------------------ decode / encode

TEST(TextCodec, DecodesAndEncodesLosslessly) {
    // One row: the bytes and the code points they decode to, which must encode back to the same
    // bytes.
    struct Case {
        const TextCodec* codec;
        std::string bytes;
        std::u32string text;
    };
    // Rows with 0x80, 0xFF and 0xC3 show an undecodable byte decoding to U+F700 plus the byte's
    // value, which is what lets it be written back unchanged.
    const Case cases[] = {
        {&sjis, "\x82\xa0", U"あ"},
        {&sjis, "\x80", U"\uF780"},
        {&utf8, "caf\xc3\xa9 \xc2\xa9\xf0\x9f\x98\x80", U"café ©😀"},
        {&utf8, "\xe3\x81\x82", U"あ"},
        {&utf8,
         "a\xff"
         "b",
         U"a\uF7FF"
         "b"},
        {&utf8, "\xc3", U"\uF7C3"},
        {&utf8,
         "\xe3\x81"
         "x",
         U"\uF7E3\uF781x"},
        {&utf8, "\xef\x9e\x81", U"\uF7EF\uF79E\uF781"},  // a file holding a raw-byte code point keeps its bytes
        {&utf8, "\xed\xa0\x80", U"\uF7ED\uF7A0\uF780"},  // an encoded surrogate is no character
    };
    for (const Case& c : cases) {
        // Label printed with any failure, naming the codec and the escaped bytes.
        const std::string what = std::string(c.codec->name()) + " " + testing::PrintToString(c.bytes);
        EXPECT_EQ(c.codec->toUtf32(c.bytes), c.text) << what;
        // Collects the characters fromUtf32 could not encode; for a lossless row it must stay
        // empty.
        std::vector<char32_t> lost;
        EXPECT_EQ(c.codec->fromUtf32(c.text, &lost), c.bytes) << what;
        EXPECT_TRUE(lost.empty()) << what;
        // Through UTF-16 and UTF-8 the same.
        const std::u16string u16 = c.codec->toUtf16(c.bytes);
        // lost is not cleared between the three encodes, so the single empty check below covers
        // the UTF-16 and UTF-8 paths together.
        EXPECT_EQ(c.codec->fromUtf16(u16, &lost), c.bytes) << what;
        EXPECT_EQ(c.codec->fromUtf8(c.codec->toUtf8(c.bytes), &lost), c.bytes) << what;
        EXPECT_TRUE(lost.empty()) << what;
    }
}

// Characters the codec cannot hold become '?' and are listed in order. A NUL is reported as U+2400
// and a lone surrogate as U+FFFD. A raw-byte code point is written as its byte only when the
// written bytes could not read back as a real character: U+F7C3 U+F7A9 would form a valid two-byte
// sequence, so both are lost, while U+F7C3 before 'x' writes 0xC3.
TEST(TextCodec, ListsWhatItCannotHold) {
    struct Case {
        const TextCodec* codec;
        std::u32string text;
        std::string bytes;
        std::u32string lost;
    };
    const Case cases[] = {
        {&sjis, U"café ©😀", "caf? ??", U"é©😀"},
        {&utf8, U"café ©😀", "caf\xc3\xa9 \xc2\xa9\xf0\x9f\x98\x80", U""},
        {&utf8, std::u32string(U"a\0b", 3), "a?b", U"\u2400"},
        // Raw bytes that would read back as a character are not raw bytes.
        {&utf8, U"\uF7C3\uF7A9", "??", U"\uF7C3\uF7A9"},
        {&utf8, U"\uF7C3x", "\xc3x", U""},
        {&utf8, U"\uF741", "?", U"\uF741"},  // no ASCII byte is ever raw
        {&utf8, U"\xD800", "?", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> lost;
        EXPECT_EQ(c.codec->fromUtf32(c.text, &lost), c.bytes) << c.codec->name();
        EXPECT_EQ(std::u32string(lost.begin(), lost.end()), c.lost) << c.codec->name();
    }
}

// Covers every first byte, with a stride over second bytes from 1 to 7 that depends on the first,
// and a third byte taken from both and kept in 1..255; a=1, b=1 gives (31+1)%255+1 = 33. Since a
// and b start at 1, no NUL appears.
TEST(TextCodec, EveryByteStringSurvivesUtf8RoundTrip) {
    // Every pair and a sample of triples of bytes without NUL.
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; b += (a % 7) + 1) {
            const std::string s = bytesOf({a, b, (a * 31 + b) % 255 + 1});
            // ASSERT stops at the first failing string, so one bad case does not flood the log
            // with thousands of failures.
            ASSERT_EQ(utf8.fromUtf16(utf8.toUtf16(s)), s) << testing::PrintToString(s);
            ASSERT_EQ(sjis.fromUtf16(sjis.toUtf16(s)), s) << testing::PrintToString(s);
        }
}

// convertText decodes with the first codec and encodes with the second; the emoji has no CP932
// form, so it is written as '?' and reported in lost.
TEST(TextCodec, ConvertsBetweenEncodings) {
    std::vector<char32_t> lost;
    EXPECT_EQ(convertText("\x82\xa0\x82\xa2", sjis, utf8, &lost), "\xe3\x81\x82\xe3\x81\x84");
    EXPECT_EQ(convertText("\xe3\x81\x82\xf0\x9f\x98\x80", utf8, sjis, &lost), "\x82\xa0?");
    EXPECT_EQ(std::u32string(lost.begin(), lost.end()), U"😀");
}

// ------------------------------------------------------------ detecting

TEST(TextCodec, TellsAFilesEncodingAndLineEnds) {
    // One row: the file bytes, the encoding and byte order mark detected, and the line end found.
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        bool bom;
        LineEnd end;
    };
    // In these rows a UTF-8 mark forces UTF-8, UTF-8 bytes without a mark still pick UTF-8, and
    // CP932 bytes, plain ASCII and an empty file all give CP932, the empty file with CR LF.
    const Case cases[] = {
        {"\xef\xbb\xbf"
         "abc\r\n",
         TextEncoding::Utf8, true, LineEnd::CrLf},
        {"\xef\xbb\xbf"
         "a\xff\n",
         TextEncoding::Utf8, true, LineEnd::Lf},  // the mark decides, whatever follows
        {"\xe3\x81\x82\n", TextEncoding::Utf8, false, LineEnd::Lf},
        {"\x82\xa0\r", TextEncoding::Cp932, false, LineEnd::Cr},
        {"plain\r\nascii\r\n", TextEncoding::Cp932, false, LineEnd::CrLf},
        {"", TextEncoding::Cp932, false, LineEnd::CrLf},
    };
    for (const Case& c : cases) {
        const TextFileLines f = textFileLines(c.bytes);
        EXPECT_EQ(f.encoding, c.encoding) << testing::PrintToString(c.bytes);
        EXPECT_EQ(f.byteOrderMark, c.bom) << testing::PrintToString(c.bytes);
        EXPECT_EQ(f.lineEnd, c.end) << testing::PrintToString(c.bytes);
        // textFileBytes must rebuild the input exactly from the split lines, the mark flag and the
        // line end, including a final line end, so detection loses nothing.
        EXPECT_EQ(textFileBytes(f.lines, f.byteOrderMark, f.lineEnd), c.bytes) << testing::PrintToString(c.bytes);
    }
}

// ------------------------------------------------------------ note file

std::string fileText(const std::string& path) {
    // Reads the whole file as raw bytes; binary mode keeps CR LF and any invalid bytes untouched.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Binary write; the temporary stream flushes and closes at the end of the statement, before the
// file is read again.
void writeText(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(NoteFileEncoding, TheVersionLineTellsTheEncoding) {
    struct Case {
        std::string header;
        LoadStatus status;
        TextEncoding encoding;
    };
    // Only the version line differs between rows: nothing or a lone space after the version means
    // CP932, "UTF-8" means UTF-8, and an unknown tag such as "UTF-16" is refused as TooOld.
    const Case cases[] = {
        {"BranchQuill data\r\nv0.12\r\n0\r\n\r\n", LoadStatus::Loaded, TextEncoding::Cp932},
        {"BranchQuill data\r\nv0.12 \r\n0\r\n\r\n", LoadStatus::Loaded, TextEncoding::Cp932},
        {"BranchQuill data\r\nv0.12 UTF-8\r\n0\r\n\r\n", LoadStatus::Loaded, TextEncoding::Utf8},
        {"BranchQuill data\r\nv0.12 UTF-16\r\n0\r\n\r\n", LoadStatus::TooOld, TextEncoding::Cp932},
    };
    for (const Case& c : cases) {
        Document doc;
        int tabcount = 0;
        const LoadResult r = LoadTreeviewFromBytes(doc, tabcount, nullptr, c.header, false);
        EXPECT_EQ(r.status, c.status) << c.header;
        // The encoding is compared only after a successful load, since a refused header leaves
        // nothing to read.
        if (r.ok()) {
            EXPECT_EQ(r.encoding, c.encoding) << c.header;
            EXPECT_EQ(doc.encoding(), c.encoding) << c.header;
        }
    }
}

// The title, caption and lines hold an emoji and a lone 0xFF byte, so the round trip checks both
// multi-byte characters and a raw byte in UTF-8 mode.
TEST(NoteFileEncoding, AUtf8DocumentSurvivesSaveAndOpen) {
    test::TempFolder dir;
    Document doc;
    doc.setEncoding(TextEncoding::Utf8);
    doc.setTitle(0, "ノート😀");
    TreeNode* m = newMemo(doc.note(0).tree.Add(nullptr, "café ©"));
    m->data()->FText = std::vector<std::string>{"😀 絵文字",
                                                "a\xff"
                                                "b"};
    ASSERT_TRUE(SaveTreeviewToFile(doc, dir.path("u.bqn")).ok);
    const std::string bytes = fileText(dir.path("u.bqn"));
    // 31 bytes are exactly the first two header lines with their CR LF: 16 + 2 + 11 + 2.
    EXPECT_EQ(bytes.substr(0, 31), "BranchQuill data\r\nv0.12 UTF-8\r\n");

    Document back;
    int tabcount = 0;
    ASSERT_TRUE(LoadTreeviewFromFile(back, tabcount, nullptr, dir.path("u.bqn"), "").ok());
    EXPECT_EQ(back.encoding(), TextEncoding::Utf8);
    EXPECT_EQ(back.note(0).title, "ノート😀");
    EXPECT_EQ(back.note(0).tree.item(0)->text(), "café ©");
    EXPECT_EQ(back.note(0).tree.item(0)->data()->FText, (std::vector<std::string>{"😀 絵文字",
                                                                                  "a\xff"
                                                                                  "b"}));
    // Rebuilding the reloaded document must give the saved file byte for byte, so loading altered
    // nothing.
    EXPECT_EQ(BuildNoteFile(back), bytes);
}

// A UTF-8 note file added to a CP932 document is converted to the document's encoding, not the
// other way round.
TEST(NoteFileEncoding, AFileAddedToADocumentOfTheOtherEncodingIsReEncoded) {
    Document utf8Doc;
    utf8Doc.setEncoding(TextEncoding::Utf8);
    TreeNode* m = newMemo(utf8Doc.note(0).tree.Add(nullptr, "あ😀"));
    m->data()->FText = std::vector<std::string>{"い😀"};
    const std::string utf8File = BuildNoteFile(utf8Doc);

    Document doc;  // Shift_JIS
    int tabcount = 1;
    TreeView& into = doc.addNote("", tabcount).tree;
    // The caption and the line each hold one emoji that CP932 lacks, so each is written as '?' and
    // unmappable lists the emoji twice, once per occurrence.
    const LoadResult r = LoadTreeviewFromBytes(doc, tabcount, &into, utf8File, true);
    ASSERT_TRUE(r.ok());
    // Neither the document nor the receiving tree switches to the file's encoding.
    EXPECT_EQ(doc.encoding(), TextEncoding::Cp932);
    EXPECT_EQ(into.encoding, TextEncoding::Cp932);
    EXPECT_EQ(into.item(0)->text(), "\x82\xa0?");
    EXPECT_EQ(into.item(0)->data()->FText, (std::vector<std::string>{"\x82\xa2?"}));
    EXPECT_EQ(std::u32string(r.unmappable.begin(), r.unmappable.end()), U"😀😀");
}

// Converting CP932 to UTF-8 reports nothing lost: mapped characters become UTF-8, and the
// undecodable 0x80 after 'x' is written back as the same byte.
TEST(NoteFileEncoding, ConvertingADocumentKeepsEveryCharacter) {
    Document doc;
    doc.setTitle(0, "\x83m\x81[\x83g");  // ノート
    TreeNode* m = newMemo(doc.note(0).tree.Add(nullptr, "\x82\xa0"));
    m->data()->FText = std::vector<std::string>{"\x82\xa2", "x\x80"};
    std::vector<char32_t> lost;
    doc.convertTo(TextEncoding::Utf8, &lost);
    EXPECT_TRUE(lost.empty());
    EXPECT_EQ(doc.note(0).title, "ノート");
    EXPECT_EQ(m->text(), "あ");
    EXPECT_EQ(m->data()->FText, (std::vector<std::string>{"い", "x\x80"}));
    int tabcount = 0;
    // A note added after the conversion takes its tree's encoding from the document.
    EXPECT_EQ(doc.addNote("n", tabcount).tree.encoding, TextEncoding::Utf8);
}

// The same caption text is expected before and after conversion, so the caption must decode the
// title by the document's current encoding.
TEST(NoteFileEncoding, TheWindowCaptionReadsTheTitleInTheDocumentsEncoding) {
    MainState st;
    st.document.setTitle(0, "\x83m\x81[\x83g");  // ノート in Shift_JIS
    EXPECT_TRUE(st.windowCaption().ends_with(" / ノート"));
    st.document.convertTo(TextEncoding::Utf8);
    EXPECT_TRUE(st.windowCaption().ends_with(" / ノート"));
}

// ---------------------------------------------------------- linked files

TEST(LinkedFileEncoding, AnEditedLinkKeepsItsEncodingMarkAndLineEnds) {
    // One row: a label, the linked file's bytes before, and the bytes expected after the memo's
    // second line is edited.
    struct Case {
        const char* what;
        std::string before;
        std::string after;  // with the memo's second line replaced by "X"
    };
    const Case cases[] = {
        {"UTF-8, LF", "絵文字なし\nline\n", "絵文字なし\nX\n"},
        {"UTF-8 with mark, CR LF",
         "\xef\xbb\xbf"
         "é\r\nline\r\n",
         "\xef\xbb\xbf"
         "é\r\nX\r\n"},
        {"UTF-8 with mark, invalid bytes",
         "\xef\xbb\xbf"
         "\xff\xc3\n2\n",
         "\xef\xbb\xbf"
         "\xff\xc3\nX\n"},
        {"CP932, CR LF", "\x82\xa0\r\nline\r\n", "\x82\xa0\r\nX\r\n"},
        {"CP932, LF, invalid bytes", "\x80\xfd\x82\nline\n", "\x80\xfd\x82\nX\n"},
        {"CP932, CR", "\x82\xa0\rline\r", "\x82\xa0\rX\r"},
    };
    // Every case runs in documents of both encodings, because a linked file keeps its own
    // encoding, mark and line ends whatever the note file uses.
    for (const TextEncoding docEncoding : {TextEncoding::Cp932, TextEncoding::Utf8}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (docEncoding == TextEncoding::Utf8 ? " in UTF-8" : "");
            // A fresh folder per run keeps files of one case out of the next.
            test::TempFolder dir;
            const std::string link = dir.path("link.txt");
            writeText(link, c.before);
            Document made;
            made.setEncoding(docEncoding);
            TreeNode* m = newMemo(made.note(0).tree.Add(nullptr, "l"));
            m->data()->FFile = link;
            // The link goes through a saved note file and a fresh load, so the loader itself reads
            // the linked file and learns its encoding.
            writeText(dir.path("d.bqn"), BuildNoteFile(made));

            Document doc;
            int tabcount = 0;
            ASSERT_TRUE(LoadTreeviewFromFile(doc, tabcount, nullptr, dir.path("d.bqn"), "").ok()) << what;
            TreeNode* linked = doc.note(0).tree.item(0);
            ASSERT_EQ(linked->data()->FFile, link) << what;
            // Saved untouched, the file is left alone.
            ASSERT_TRUE(SaveTreeviewToFile(doc, dir.path("d.bqn")).ok) << what;
            // A save with no edit must leave the linked file exactly as written, invalid bytes and
            // all.
            EXPECT_EQ(fileText(link), c.before) << what;

            MemoLines& lines = linked->data()->FText;
            ASSERT_EQ(lines.size(), 2u) << what;
            // After this edit the save must rewrite the link, and the expected bytes show its
            // mark, line ends and undecodable bytes kept as they were read.
            lines.replace(1, 1, {"X"});
            const SaveResult saved = SaveTreeviewToFile(doc, dir.path("d.bqn"));
            ASSERT_TRUE(saved.ok && saved.linkErrors.empty()) << what;
            EXPECT_EQ(fileText(link), c.after) << what;
        }
    }
}

// --------------------------------------------------------- layered text

TEST(LayeredEncoding, ImportTellsEachKindOfFileAndExportWritesTheOneAsked) {
    // One row: the bytes to import, the encoding detected in them, the tree's encoding, the
    // expected first caption in that encoding, and what was lost.
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding file;
        TextEncoding tree;
        std::string caption;  // in the tree's encoding
        std::u32string lost;
    };
    // Each row is a single line starting with '.', with or without a mark; import detects the
    // file's encoding and converts the caption into the tree's, reporting what CP932 cannot hold.
    const Case cases[] = {
        {"Shift_JIS", "\x2e\x82\xa0\r\n", TextEncoding::Cp932, TextEncoding::Cp932, "\x82\xa0", U""},
        {"UTF-8", ".あ😀\n", TextEncoding::Utf8, TextEncoding::Utf8, "あ😀", U""},
        {"UTF-8 with a mark", "\xef\xbb\xbf.あ\r\n", TextEncoding::Utf8, TextEncoding::Utf8, "あ", U""},
        {"UTF-8 into Shift_JIS", "\xef\xbb\xbf.あ😀\r\n", TextEncoding::Utf8, TextEncoding::Cp932, "\x82\xa0?", U"😀"},
        {"Shift_JIS into UTF-8", "\x2e\x82\xa0\r\n", TextEncoding::Cp932, TextEncoding::Utf8, "あ", U""},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.setEncoding(c.tree);
        // nullptr is passed as the target, and the caption is then looked up as item 0 of note 0's
        // tree.
        const layered::ImportResult r = layered::inclass(doc, nullptr, c.bytes);
        ASSERT_TRUE(r.ok()) << c.what;
        EXPECT_EQ(r.encoding, c.file) << c.what;
        EXPECT_EQ(std::string(doc.note(0).tree.item(0)->text()), c.caption) << c.what;
        EXPECT_EQ(std::u32string(r.unmappable.begin(), r.unmappable.end()), c.lost) << c.what;
    }

    Document doc;
    doc.setEncoding(TextEncoding::Utf8);
    newMemo(doc.note(0).tree.Add(nullptr, "あ😀"));
    std::vector<char32_t> lost;
    // Export writes the encoding asked for, with CR LF in both cases here; lost is shared, but the
    // UTF-8 export adds nothing, so it ends holding only the emoji from the CP932 export.
    EXPECT_EQ(layered::exclass(doc, TextEncoding::Utf8, &lost), ".あ😀\r\n");
    EXPECT_EQ(layered::exclass(doc, TextEncoding::Cp932, &lost), ".\x82\xa0?\r\n");
    EXPECT_EQ(std::u32string(lost.begin(), lost.end()), U"😀");
}

// --------------------------------------------------------------- search

TEST(SearchEncoding, HitsOnlyAtCharacterStartsInEitherEncoding) {
    // One row: the encoding, the text, the keyword and the number of hits expected.
    struct Case {
        TextEncoding encoding;
        std::string text;
        std::string keyword;
        int hits;
    };
    // A match counts only where a character starts: the tail of one character plus the head of the
    // next, or a run of UTF-8 continuation bytes, finds nothing.
    const Case cases[] = {
        {TextEncoding::Cp932, "\x82\xa0\x82\xa0", "\xa0\x82", 0},  // across two characters
        {TextEncoding::Cp932, "\x82\xa0\x82\xa0", "\x82\xa0", 2},
        {TextEncoding::Utf8, "\xe3\x81\x82\xe3\x81\x82", "\x81\x82", 0},
        {TextEncoding::Utf8, "\xe3\x81\x82\xe3\x81\x82", "\xe3\x81\x82", 2},
        {TextEncoding::Utf8,
         "a\xff"
         "a",
         "\xff", 1},  // a raw byte is a character of its own
    };
    for (const Case& c : cases) {
        search::SearchResults out;
        search::SearchPos(c.text, search::Keyword(c.keyword), 0, 0, "", out, nullptr, c.encoding);
        // out.Num is the number of hits SearchPos recorded in the given encoding.
        EXPECT_EQ(out.Num, c.hits) << testing::PrintToString(c.text) << " " << testing::PrintToString(c.keyword);
    }
}

// The hit sits after 180 bytes of three-byte characters; a window cut at a fixed byte count could
// split one, so both sides are checked as valid UTF-8.
TEST(SearchEncoding, AUtf8HitWindowIsCutAtCharacters) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "あ";  // 180 bytes
    const std::size_t hit = text.size();
    text += "key";
    for (int i = 0; i < 60; ++i) text += "い";
    std::string before, rest;
    search::cutHitWindow(text, hit, before, rest, TextEncoding::Utf8);
    EXPECT_TRUE(isValidUtf8(before)) << before;
    EXPECT_TRUE(isValidUtf8(rest)) << rest;
    EXPECT_TRUE(rest.starts_with("key"));
    // Before may differ from kWindowBefore by up to two bytes, the most that moving a cut to a
    // three-byte character boundary can add or remove.
    EXPECT_LE(before.size(), search::kWindowBefore + 2);
    EXPECT_GE(before.size(), search::kWindowBefore - 2);
}

}  // namespace
}  // namespace bq
