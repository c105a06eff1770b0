/*
 * Checks that the OPML and Markdown readers and writers keep a document's notes, memos and texts.
 * Each document is flattened by notes() into one string, and strings are compared after a write
 * and a read back. The readers are also fed files from other programs, malformed or foreign XML,
 * and nesting tens of thousands deep. A failed read must leave the target document as it was.
 * InterchangeToolTest then runs BQ_TEST_TOOL through the shell and compares the note files it
 * produces with the original, byte for byte.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/markdown.h"
#include "files/notefile.h"
#include "files/opml.h"
#include "model/fileio.h"
#include "model/textfile.h"
#include "tests/core/memotree.h"
#include "tests/core/tempfolder.h"

namespace bq {
namespace {

using test::addMemo;
using test::outline;

// Every note as "title[outline]", notes parted by " / ".
std::string notes(const Document& doc) {
    std::string s;
    for (int i = 0; i < doc.noteCount(); ++i) {
        // The separator goes only between notes, so two notes read as "A[...] / B[...]" and an
        // empty document gives an empty string.
        if (i) s += " / ";
        // Titles are converted from the document's own encoding to UTF-8, so Cp932 and UTF-8
        // documents give comparable strings. The bracketed part is whatever test::outline makes of
        // the tree, which is the syntax the expected strings follow.
        s += doc.codec().toUtf8(doc.note(i).title) + "[" + outline(doc.note(i).tree) + "]";
    }
    return s;
}

// A file of another program and the document it must read as.
struct ReadCase {
    const char* name;
    std::string input;
    const char* expected;  // notes()
};

// Each case read by `read` into a fresh UTF-8 document.
template <class Read>
void expectReads(const std::vector<ReadCase>& cases, Read&& read) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case keeps one case's notes out of the next; UTF-8 makes
        // titles come out unchanged.
        Document doc;
        doc.setEncoding(TextEncoding::Utf8);
        const interchange::ImportResult r = read(doc, c.input);
        // ASSERT returns from expectReads, so a failed read also skips the remaining cases;
        // message and detail are printed to show why.
        ASSERT_TRUE(r.ok()) << r.message << " " << r.detail;
        EXPECT_EQ(notes(doc), c.expected);
    }
}

// Two notes with Japanese, markup characters, blank lines and depth.
void sample(Document& doc, int& tabcount) {
    // A new Document already has one note, so note 0 is renamed here rather than added.
    doc.setTitle(0, sj("日記"));
    TreeView& t = doc.note(0).tree;
    TreeNode* a = addMemo(t, nullptr, "見出し A", {"一行目", "二行目 *強調* <b> & x"});
    // The empty first and last lines and the leading spaces must survive every writer and reader.
    addMemo(t, a, "子 #1", {"", "  字下げ", ""});
    // An empty caption with text checks how formats write a memo that has no title.
    addMemo(t, nullptr, "", {"本文だけ"});
    // addNote updates tabcount through its reference, which is why sample takes it as an out
    // parameter.
    doc.addNote(sj("予定"), tabcount);
    addMemo(doc.note(1).tree, nullptr, "空");
}

interchange::ImportResult readOpml(Document& doc, std::string_view bytes) {
    int tabcount = 0;
    interchange::ImportOptions options;
    // With linked files off, a _file attribute never replaces _note text, so results do not depend
    // on what exists on disk.
    options.readLinkedFiles = false;
    return opml::read(doc, tabcount, bytes, options);
}

TEST(OpmlTest, WritesNotesAsOutlinesAndTextInNote) {
    Document doc;
    int tabcount = 0;
    sample(doc, tabcount);
    // The title argument goes into head/title escaped. In attributes, & and < are escaped but > is
    // not, line breaks become &#10;, and a memo with no text gets no _note.
    const std::string x = opml::write(doc, "題 & <名>");
    EXPECT_EQ(x,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<opml version=\"2.0\">\n"
              "  <head>\n"
              "    <title>題 &amp; &lt;名&gt;</title>\n"
              "  </head>\n"
              "  <body>\n"
              "    <outline text=\"日記\">\n"
              "      <outline text=\"見出し A\" _note=\"一行目&#10;二行目 *強調* &lt;b> &amp; x\">\n"
              "        <outline text=\"子 #1\" _note=\"&#10;  字下げ&#10;\" />\n"
              "      </outline>\n"
              "      <outline text=\"\" _note=\"本文だけ\" />\n"
              "    </outline>\n"
              "    <outline text=\"予定\">\n"
              "      <outline text=\"空\" />\n"
              "    </outline>\n"
              "  </body>\n"
              "</opml>\n");
}

TEST(OpmlTest, RoundTripKeepsTheDocument) {
    test::TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    const std::string linked = tmp.path("linked.txt");
    // The file holds the same two lines as FText below, so reading the link back with the default
    // options gives the same text.
    ASSERT_TRUE(writeFileAtomic(linked, "ファイルの\r\n本文").ok);  // UTF-8, CR LF
    for (TextEncoding e : {TextEncoding::Cp932, TextEncoding::Utf8}) {
        SCOPED_TRACE(e == TextEncoding::Cp932 ? "Shift_JIS" : "UTF-8");
        Document doc;
        doc.setEncoding(e);
        int tabcount = 0;
        sample(doc, tabcount);
        if (e == TextEncoding::Cp932) doc.note(0).tree.GetFirstNode()->setText(sj("見出し A"));
        TreeNode* link = addMemo(doc.note(1).tree, nullptr, "リンク");
        link->data()->FFile = linked;
        link->data()->FText = {"ファイルの", "本文"};
        link->data()->fileEncoding = TextEncoding::Utf8;
        link->data()->fileLineEnd = LineEnd::CrLf;
        // Bytes no encoding reads and control characters XML cannot carry.
        addMemo(doc.note(1).tree, nullptr, "raw",
                {std::string("\x01\x1f tab\t") + (e == TextEncoding::Cp932 ? "\x81" : "\xff\xc3")});
        // Taken before writing, so whatever the writer and reader change in the document shows up
        // as a difference.
        const std::string before = notes(doc);

        const std::string x = opml::write(doc, "t");
        EXPECT_NE(x.find("_file="), std::string::npos);
        // The output is UTF-8 even from a Cp932 document and even with the undecodable bytes of
        // the raw memo.
        EXPECT_TRUE(isValidUtf8(x));
        Document back;
        back.setEncoding(e);
        int backTabs = 0;
        // This uses the default options, so the linked file is read; its text matches FText, so
        // the memo comes back equal.
        const interchange::ImportResult r = opml::read(back, backTabs, x);
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_EQ(notes(back), before);
        // Note 0 has three memos (見出し A, 子 #1, the untitled one) and note 1 has 空, リンク and raw, so
        // 3 + 3 = 6 memos.
        EXPECT_EQ(r.notes, 2);
        EXPECT_EQ(r.memos, 6);
        EXPECT_TRUE(r.unmappable.empty());
        // The whole saved note file is compared, which is stricter than notes() alone.
        EXPECT_EQ(BuildNoteFile(back), BuildNoteFile(doc));
    }
}

TEST(OpmlTest, ReadsWhatOtherProgramsWrite) {
    // Expected from these cases: title is used when text is missing, and text wins when both are
    // present; a note child element gives the text; unknown elements are skipped. CR LF and
    // &#13;&#10; both break lines. A top-level outline's _note becomes a first memo named after
    // the note. An empty body gives one note titled NoTitle. DOCTYPE entity references stay as
    // literal text.
    expectReads(
        {
            {"title instead of text, note child, unknown attributes and elements",
             R"(<?xml version="1.0"?><opml version="1.0"><head><title>x</title><expansionState>1</expansionState></head>
<body><outline title="N" created="today"><outline text="a" type="link" url="http://x"><note>line1
line2</note></outline><comment>skip</comment><outline title="b" text="c"/></outline></body></opml>)",
             "N[a{line1|line2},c]"},
            {"entities and character references, literal line breaks in attributes",
             "<opml><body><outline text='&lt;&amp;&gt;&quot;&apos;&#x65E5;&#26412;'><outline text='m' "
             "_note='x\r\ny&#13;&#10;z'/></outline></body></opml>",
             "<&>\"'日本[m{x|y|z}]"},
            {"CDATA, a top-level outline's text becomes a first memo",
             "<opml><body><outline text='N' _note='own'><outline "
             "text='a'><note><![CDATA[<raw>]]></note></outline></outline></body></opml>",
             "N[N{own},a{<raw>}]"},
            {"UTF-8 byte-order mark, no head, several notes, empty body note",
             "\xEF\xBB\xBF<opml><body><outline text='1'/><outline text='2'><outline text='x'/></outline></body></opml>",
             "1[] / 2[x]"},
            {"empty body: one empty note", "<opml><body/></opml>", "NoTitle[]"},
            {"an entity of a document type declaration is never expanded nor any file read",
             "<!DOCTYPE opml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
             "<!ENTITY f SYSTEM \"file:///etc/passwd\">]><opml><body><outline text='&b;&f;'/></body></opml>",
             "&b;&f;[]"},
        },
        readOpml);
}

TEST(OpmlTest, NestingOfAnyDepthNeedsNoStack) {
    // At 100000 levels, a reader that recursed once per level would be expected to overflow the
    // call stack.
    constexpr int kDepth = 100000;
    std::string x = "<opml><body><outline text='N'>";
    for (int i = 0; i < kDepth; ++i) x += "<outline text='d'>";
    for (int i = 0; i < kDepth; ++i) x += "</outline>";
    x += "</outline></body></opml>";
    Document doc;
    const interchange::ImportResult r = readOpml(doc, x);
    ASSERT_TRUE(r.ok());
    // The outer 'N' outline is the note itself, so only the kDepth inner outlines count as memos.
    EXPECT_EQ(r.memos, kDepth);
    // Items are numbered in document order and levels start at 0, so the last item sits at level
    // kDepth - 1.
    EXPECT_EQ(doc.note(0).tree.item(kDepth - 1)->level(), kDepth - 1);
}

TEST(OpmlTest, RefusesMalformedAndForeignXmlWithoutTouchingTheDocument) {
    struct Case {
        const char* name;
        std::string xml;
        interchange::ImportStatus status;
        int line;
    };
    const Case cases[] = {
        {"tags that do not match", "<opml>\n<body>\n<outline text='a'>\n</body>\n</opml>",
         interchange::ImportStatus::Malformed, 4},
        {"an attribute without quotes", "<opml><body>\n\n<outline text=a/></body></opml>",
         interchange::ImportStatus::Malformed, 3},
        {"cut short", "<opml><body><outline text='a'>", interchange::ImportStatus::Malformed, 1},
        {"a quote never closed", "<opml><body>\n<outline text='a\"/>\n</body></opml>",
         interchange::ImportStatus::Malformed, 2},
        {"empty", "", interchange::ImportStatus::Malformed, 1},
        {"not OPML", "<html><body><outline text='a'/></body></html>", interchange::ImportStatus::NotFormat, 0},
        {"OPML without a body", "<opml><head/></opml>", interchange::ImportStatus::NotFormat, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        // This memo is what proves that a refused read leaves the existing document untouched.
        addMemo(doc.note(0).tree, nullptr, "kept");
        const interchange::ImportResult r = readOpml(doc, c.xml);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.line, c.line);
        EXPECT_FALSE(r.message.empty());
        if (c.line > 0) {
            EXPECT_NE(r.message.find(std::to_string(c.line) + "行目"), std::string::npos) << r.message;
        }
        EXPECT_EQ(notes(doc), "NoTitle[kept]");
    }
}

TEST(OpmlTest, TextACp932DocumentCannotHoldIsListed) {
    Document doc;
    const interchange::ImportResult r = readOpml(
        doc, "<opml><body><outline text='N'><outline text='&#x1F600;' _note='a&#xE9;'/></outline></body></opml>");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.unmappable, (std::vector<char32_t>{0x1F600, 0xE9}));
    EXPECT_EQ(notes(doc), "N[?{a?}]");
}

TEST(OpmlTest, LinkedMemosTakeTheirFilesTextWhenTheFileIsThere) {
    test::TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    ASSERT_TRUE(writeFileAtomic(tmp.path("there.txt"), "on disk\n").ok);
    const std::string x = "<opml><body><outline text='N'><outline text='a' _note='old' _file='" +
                          tmp.path("there.txt") + "'/><outline text='b' _note='kept' _file='" + tmp.path("gone.txt") +
                          "'/></outline></body></opml>";
    Document doc;
    int tabcount = 0;
    // With the default options, "a" takes the text of there.txt and is shown as linked. gone.txt
    // is missing, so "b" keeps its _note text and shows no link.
    ASSERT_TRUE(opml::read(doc, tabcount, x).ok());
    EXPECT_EQ(notes(doc), "N[a@" + tmp.path("there.txt") + "{on disk},b{kept}]");
    Document unread;
    // With linked files off, neither memo is linked and both keep their _note text.
    ASSERT_TRUE(readOpml(unread, x).ok());
    EXPECT_EQ(notes(unread), "N[a{old},b{kept}]");
}

// ---- Markdown

interchange::ImportResult readMd(Document& doc, std::string_view bytes) {
    int tabcount = 0;
    return markdown::read(doc, tabcount, bytes);
}

// A memo at each depth from 0 to `deepest`, each with text.
void ladder(Document& doc, int deepest) {
    TreeNode* parent = nullptr;
    for (int d = 0; d <= deepest; ++d)
        parent = addMemo(doc.note(0).tree, parent, "L" + std::to_string(d), {"t" + std::to_string(d)});
}

TEST(MarkdownTest, WritesHeadingsThenNestedItems) {
    Document doc;
    doc.setTitle(0, "Note");
    // Depths 0 to 4 are expected as headings ## to ######, and depths 5 and 6 as list items
    // indented two spaces per level.
    ladder(doc, 6);
    // Text lines that would read as Markdown markup are expected inside a code fence.
    addMemo(doc.note(0).tree, nullptr, "R", {"# not a heading", "- nor an item"});
    EXPECT_EQ(markdown::write(doc),
              "# Note\n\n"
              "## L0\n\nt0\n\n### L1\n\nt1\n\n#### L2\n\nt2\n\n##### L3\n\nt3\n\n###### L4\n\nt4\n\n"
              "- L5\n\n  t5\n\n  - L6\n\n    t6\n\n"
              "## R\n\n```\n# not a heading\n- nor an item\n```\n\n");
}

TEST(MarkdownTest, CaptionsAndTextsRoundTrip) {
    // Each caption and text in a heading memo and in a list item memo.
    struct Case {
        const char* name;
        std::string caption;
        std::vector<std::string> text;
    };
    const std::vector<Case> cases = {
        {"plain Japanese", "日本語の見出し", {"本文", "二行目"}},
        {"markup characters", "*a* _b_ `c` [d](e) <f> &amp; \\ ! #", {"**bold** and `code`", "<span>x</span>"}},
        {"closing hashes", "C# ##", {"x ##"}},
        {"only hashes", "###", {}},
        {"leading and trailing blanks", "  \tspaced\t ", {"  leading", "trailing  "}},
        {"empty caption", "", {"text of an untitled memo"}},
        {"looks like a list or a block", "- 1. > + =", {"1. one", "2) two", "> quote", "---", "===", "    code"}},
        {"a number then a period", "2024. year", {"* star", "+ plus"}},
        {"headings in the text", "h", {"# h1", "", "setext", "---"}},
        {"fences in the text", "f", {"```", "code", "```", "~~~"}},
        {"only a fence", "g", {"```c", "int x;", "```"}},
        {"blank lines at the ends and in a row", "b", {"", "a", "", "", "b", ""}},
        {"a single empty line", "e", {""}},
        {"spaces only", "s", {"   "}},
        {"html and link definitions", "l", {"[ref]: /url", "<div>", "x", "</div>"}},
        {"tabs", "t", {"\tindented", "a\tb"}},
        {"backslash at line end", "bs", {"hard\\", "break  ", "next"}},
        {"raw bytes", "r\xff", {"\xc3\x28 \x01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        doc.setEncoding(TextEncoding::Utf8);
        TreeNode* parent = nullptr;
        // p0 to p5 make a chain of memos down to depth 5, so a child of p5 is at depth 6 and is
        // written as a list item.
        for (int d = 0; d < 6; ++d) parent = newMemo(doc.note(0).tree.AddChild(parent, "p" + std::to_string(d)));
        // A heading memo, then the same as an item under the deepest heading.
        TreeNode* h = newMemo(doc.note(0).tree.Add(nullptr, c.caption));
        TreeNode* i = newMemo(doc.note(0).tree.AddChild(parent, c.caption));
        for (const std::string& line : c.text) {
            h->data()->FText.push_back(line);
            i->data()->FText.push_back(line);
        }
        // A memo follows the case, so the case's text must stop where the next heading starts,
        // with nothing carried over.
        newMemo(doc.note(0).tree.Add(nullptr, "after"));
        const std::string md = markdown::write(doc);
        Document back;
        back.setEncoding(TextEncoding::Utf8);
        ASSERT_TRUE(readMd(back, md).ok());
        EXPECT_EQ(notes(back), notes(doc)) << md;
    }
}

TEST(MarkdownTest, ReadsHeadingsListsAndTheTextUnderThem) {
    // Expected from these cases: text before any heading gives a NoTitle note and memo. A skipped
    // heading level attaches directly under the nearest shallower heading. Lists of any marker
    // nest as children. Inline markup in captions becomes plain text. Block quotes and indented
    // code keep their exact lines.
    expectReads(
        {
            {"text before any heading", "intro\n\n## a\n", "NoTitle[NoTitle{intro},a]"},
            {"levels skipped and coming back", "# N\n\n#### deep\n\n## b\n\n### c\n\n##### d\n", "N[deep,b(c(d))]"},
            {"setext headings", "N\n=\n\nm\n-\n\ntext\n", "N[m{text}]"},
            {"lists of any kind nest under the heading",
             "# N\n## a\n1. x\n   caption\n\n   more\n2. y\n   * z\n\n     z text\n+ w\n",
             "N[a(x caption{more},y(z{z text}),w)]"},
            {"a list under the note itself", "# N\n\n- a\n- b\n", "N[a,b]"},
            {"emphasis and code in captions are plain", "# *N*\n## a `b` **c** [d](e)\n", "N[a b c d]"},
            {"text parted by a list", "# N\n## a\none\n\n- x\n\ntwo\n", "N[a{one||two}(x)]"},
            {"a block quote and code stay as written", "# N\n## a\n> q\n> r\n\n    code\n", "N[a{> q|> r||    code}]"},
            {"the blank lines after a rule are not text", "# N\n## a\n> q\nlazy\n---\n\n\n## b\n",
             "N[a{> q|lazy|---},b]"},
            {"several notes", "# 1\n# 2\n## a\n# 3\n", "1[] / 2[a] / 3[]"},
            {"nothing", "", "NoTitle[]"},
            {"CR LF and a byte-order mark", "\xEF\xBB\xBF# N\r\n\r\n## a\r\n\r\nx\r\ny\r\n", "N[a{x|y}]"},
        },
        readMd);
}

TEST(MarkdownTest, DeepListsNeedNoStack) {
    constexpr int kDepth = 5000;
    std::string md = "# N\n";
    // Each line is indented two spaces deeper than the one before, giving a list 5000 levels deep.
    for (int i = 0; i < kDepth; ++i) md += std::string(static_cast<std::size_t>(i) * 2, ' ') + "- d\n";
    Document doc;
    const interchange::ImportResult r = readMd(doc, md);
    ASSERT_TRUE(r.ok());
    // Only more than 100 memos is required, not kDepth; the reported count must still equal what
    // the tree holds.
    EXPECT_GT(r.memos, 100);
    EXPECT_EQ(r.memos, doc.note(0).tree.Count());
}

TEST(MarkdownTest, RoundTripOfTheSampleInShiftJis) {
    Document doc;
    int tabcount = 0;
    sample(doc, tabcount);
    // Depth 8 reaches past the heading levels into nested list items in a Cp932 document.
    ladder(doc, 8);
    Document back;
    ASSERT_TRUE(readMd(back, markdown::write(doc)).ok());
    EXPECT_EQ(notes(back), notes(doc));
    EXPECT_TRUE(isValidUtf8(markdown::write(doc)));
}

// ---- through bqtool, on files

class InterchangeToolTest : public ::testing::Test {
protected:
    int tool(const std::string& arguments) {
        // The tool path is single-quoted and stderr is discarded. A run killed by a signal returns
        // -1 rather than an exit code.
        const int status = std::system((std::string("'") + BQ_TEST_TOOL + "' " + arguments + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    test::TempFolder tmp;
};

TEST_F(InterchangeToolTest, ExportAndImportKeepTheNoteFile) {
    ASSERT_TRUE(tmp.ok());
    Document doc;
    int tabcount = 0;
    sample(doc, tabcount);
    ASSERT_TRUE(WriteNoteFile(doc, tmp.path("in.bqn")).ok);
    ASSERT_EQ(tool("export-opml " + tmp.path("in.bqn") + " " + tmp.path("x.opml")), 0);
    ASSERT_EQ(tool("import-opml " + tmp.path("x.opml") + " " + tmp.path("o.bqn")), 0);
    ASSERT_EQ(tool("export-md " + tmp.path("in.bqn") + " " + tmp.path("x.md")), 0);
    ASSERT_EQ(tool("import-md " + tmp.path("x.md") + " " + tmp.path("m.bqn")), 0);
    // Both round trips, through OPML and through Markdown, must reproduce in.bqn byte for byte.
    const std::string original = readTextFile(tmp.path("in.bqn")).bytes;
    EXPECT_EQ(readTextFile(tmp.path("o.bqn")).bytes, original);
    EXPECT_EQ(readTextFile(tmp.path("m.bqn")).bytes, original);
    // The OPML head title is expected to be the input file's name without its extension.
    EXPECT_NE(readTextFile(tmp.path("x.opml")).bytes.find("<title>in</title>"), std::string::npos);

    ASSERT_TRUE(writeFileAtomic(tmp.path("bad.opml"), "<opml><body>").ok);
    // A truncated OPML file must give exit code 1 and create no output file.
    EXPECT_EQ(tool("import-opml " + tmp.path("bad.opml") + " " + tmp.path("bad.bqn")), 1);
    EXPECT_FALSE(readTextFile(tmp.path("bad.bqn")).ok);
}

}  // namespace
}  // namespace bq
