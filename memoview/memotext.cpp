#include "memoview/memotext.h"

#include "model/cp932.h"

namespace bq::memoview {

EditorLines linesFromEditorText(std::u16string_view text) {
    EditorLines out;
    if (text.empty()) return out;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
        out.lines.push_back(cp932::fromUtf16(text.substr(start, end - start), &out.unmappable));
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

std::u16string editorTextFromLines(const MemoLines& lines) {
    std::u16string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += u'\n';
        out += cp932::toUtf16(lines[i]);
    }
    return out;
}

}  // namespace bq::memoview
