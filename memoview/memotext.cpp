#include "memoview/memotext.h"

#include "model/cp932.h"

namespace bq::memoview {

EditorLines linesFromEditorText(std::u16string_view text, const TextCodec& codec) {
    EditorLines out;
    if (text.empty()) return out;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
        out.lines.push_back(codec.fromUtf16(text.substr(start, end - start), &out.unmappable));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r') {
            take(i);
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            start = i + 1;
        } else if (c == u'\n' || c == u'\u2029' || c == u'\u2028') {
            take(i);
            start = i + 1;
        }
    }
    take(text.size());
    return out;
}

std::u16string editorTextFromLines(const MemoLines& lines, const TextCodec& codec) {
    std::u16string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += u'\n';
        out += codec.toUtf16(lines[i]);
    }
    return out;
}

bool spliceEditorLines(MemoLines& lines, std::size_t linesBefore, std::size_t first, std::size_t removed,
                       const std::vector<std::u16string>& newLines, std::vector<char32_t>* unmappable,
                       const TextCodec& codec) {
    const bool wasEmpty = lines.empty();
    const std::size_t count = wasEmpty ? 1 : lines.size();
    if (count != linesBefore || first > count || removed > count - first) return false;
    std::vector<std::string> encoded;
    encoded.reserve(newLines.size());
    std::vector<char32_t> lost;
    for (const std::u16string& b : newLines) {
        if (b.find_first_of(u"\r\n\u2028\u2029") != std::u16string::npos) return false;
        encoded.push_back(codec.fromUtf16(b, &lost));
    }
    // Only the edited lines are encoded, and the others stay where they are
    // in the memo's buffer: a key costs the same in any size of memo.
    // An empty memo's one empty line was no line, so whatever replaced it is all.
    if (wasEmpty)
        lines.replace(0, 0, encoded);
    else
        lines.replace(first, removed, encoded);
    if (lines.size() == 1 && lines.front().empty()) lines.clear();
    if (unmappable) unmappable->insert(unmappable->end(), lost.begin(), lost.end());
    return true;
}

}  // namespace bq::memoview
