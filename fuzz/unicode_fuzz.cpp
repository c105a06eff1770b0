// Text in both document encodings. The first byte chooses:
//  even: the rest, read as UTF-8 (each byte that is not well-formed stands
//        for the code point of its value, so every scalar value can come up),
//        is any Unicode text; put into a UTF-8 document as a note title, a
//        caption and memo lines, it must come back exactly after the note
//        file is written and read, and the UTF-8 codec must lose none of it
//        but NUL.
//  odd:  the rest is any byte string; a CP932 document must keep it as
//        today, and the UTF-8 codec must give any byte string back as well.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/notefile.h"
#include "fuzz/fuzzinput.h"
#include "model/document.h"
#include "model/textcodec.h"

namespace {

using namespace bq;

std::u32string anyText(std::string_view in) {
    std::u32string out;
    const std::u32string decoded = utf8Codec().toUtf32(in);
    for (char32_t c : decoded) {
        // A byte the decoder kept raw stands for the code point of its value.
        if (c >= 0xF700 && c <= 0xF7FF) c -= 0xF700;
        out += c;
    }
    return out;
}

// The text with what no line of the program holds taken out: NUL and the
// line breaks, which the note file's own lines are split at.
std::u32string oneLine(std::u32string t) {
    std::erase_if(t, [](char32_t c) { return c == 0 || c == '\r' || c == '\n'; });
    return t;
}

std::vector<std::u32string> linesOf(const std::u32string& t) {
    std::vector<std::u32string> lines{{}};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char32_t c = t[i];
        if (c == 0) continue;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

void unicodeDocument(std::string_view rest) {
    const TextCodec& codec = utf8Codec();
    const std::u32string text = anyText(rest);
    std::vector<char32_t> lost;
    const std::string encoded = codec.fromUtf32(text, &lost);
    fuzz::require(static_cast<std::size_t>(std::count(text.begin(), text.end(), U'\0')) == lost.size(),
                  "UTF-8 lost a character");
    fuzz::require(
        codec.toUtf32(encoded) ==
            [&] {
                std::u32string t = text;
                std::replace(t.begin(), t.end(), U'\0', U'?');
                return t;
            }(),
        "UTF-8 text read back otherwise");

    Document doc;
    doc.setEncoding(TextEncoding::Utf8);
    const std::u32string line = oneLine(text);
    doc.setTitle(0, codec.fromUtf32(line));
    TreeNode* memo = newMemo(doc.note(0).tree.Add(nullptr, codec.fromUtf32(line)));
    std::vector<std::string> lines;
    for (const std::u32string& l : linesOf(text)) lines.push_back(codec.fromUtf32(l));
    memo->data()->FText = lines;
    // Lines the format has no escape for are a limit of the format, not of
    // the encoding.
    if (!FindTextLinesNotKept(doc).empty()) return;

    Document back;
    int tabcount = 0;
    LoadOptions options;
    options.readLinkedFiles = false;
    const LoadResult r = LoadTreeviewFromBytes(back, tabcount, nullptr, BuildNoteFile(doc), false, options);
    fuzz::require(r.ok() && back.encoding() == TextEncoding::Utf8, "a UTF-8 note file is not read as one");
    fuzz::require(back.note(0).tree.Count() == 1, "the memo did not come back");
    const TreeNode* m = back.note(0).tree.item(0);
    fuzz::require(codec.toUtf32(m->text()) == line, "the caption came back otherwise");
    fuzz::require(codec.toUtf32(back.note(0).title) == line, "the title came back otherwise");
    fuzz::require(m->data()->FText == lines, "the memo's lines came back otherwise");
}

void anyBytes(std::string_view rest) {
    const std::string bytes(rest.substr(0, rest.find('\0')));
    fuzz::require(utf8Codec().fromUtf16(utf8Codec().toUtf16(bytes)) == bytes, "UTF-8 bytes round trip");
    fuzz::require(cp932Codec().fromUtf16(cp932Codec().toUtf16(bytes)) == bytes, "CP932 bytes round trip");

    Document doc;  // CP932, as every document was
    TreeNode* memo = newMemo(doc.note(0).tree.Add(nullptr, "m"));
    memo->data()->FText.assignText(bytes);
    const MemoLines lines = memo->data()->FText;
    if (!FindTextLinesNotKept(doc).empty()) return;
    const std::string file = BuildNoteFile(doc);
    fuzz::require(file.starts_with("BranchQuill data\r\nv0.12\r\n"), "a CP932 document is not written as before");
    Document back;
    int tabcount = 0;
    LoadOptions options;
    options.readLinkedFiles = false;
    const LoadResult r = LoadTreeviewFromBytes(back, tabcount, nullptr, file, false, options);
    fuzz::require(r.ok() && back.encoding() == TextEncoding::Cp932, "a CP932 note file is not read as one");
    fuzz::require(back.note(0).tree.Count() == 1 && back.note(0).tree.item(0)->data()->FText == lines,
                  "CP932 bytes came back otherwise");
    fuzz::require(BuildNoteFile(back) == file, "a CP932 document is not written byte for byte again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        unicodeDocument(rest);
    else
        anyBytes(rest);
    return 0;
}
