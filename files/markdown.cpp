/*
 * Converts a Document to and from CommonMark text. Reading parses with cmark, then Reader walks
 * the top-level blocks in order. Level-1 headings start notes, and deeper headings become memos
 * placed through a stack of open heading levels. Lists are unrolled into nested memos with an
 * explicit stack. Other blocks wait in pending_ until the next heading, or the end, hands them to
 * the owning memo as text cut from the source lines. Writing walks each note's tree and turns
 * shallow memos into headings and deeper ones into indented list items. Each memo's text is
 * written raw when readsBackAsIs proves a reparse gives the same lines, otherwise inside a
 * backtick fence.
 */
#include "files/markdown.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <cmark.h>

namespace bq::markdown {

namespace {

// Deleter for Tree: freeing the document node releases the whole parsed tree, so every node and
// literal taken from it is valid only while its Tree lives.
struct NodeFree {
    void operator()(cmark_node* n) const { cmark_node_free(n); }
};
using Tree = std::unique_ptr<cmark_node, NodeFree>;

Tree parse(std::string_view text) { return Tree(cmark_parse_document(text.data(), text.size(), CMARK_OPT_DEFAULT)); }

cmark_node_type typeOf(cmark_node* n) { return cmark_node_get_type(n); }

// The source's lines as the library counts them (LF, CR LF or CR ends one).
std::vector<std::string_view> sourceLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF is one break, so "a\r\nb\rc\n" gives "a", "b", "c" and no empty line for the CR LF
        // pair.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A final line without a break is still a line; a trailing break adds none, so "a\n\n" gives
    // "a" and "".
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// A code block opened by a fence, not by indentation.
bool fenced(cmark_node* block, const std::vector<std::string_view>& lines) {
    // cmark counts lines and columns from 1; the column skips a container's prefix such as "- " or
    // "> ", and a line outside the split source is not fenced.
    const int line = cmark_node_get_start_line(block) - 1;
    const int column = cmark_node_get_start_column(block) - 1;
    if (line < 0 || line >= static_cast<int>(lines.size())) return false;
    std::string_view s = lines[static_cast<std::size_t>(line)];
    // Clamps the column to the line, so a negative or oversized column leaves an empty or whole
    // view instead of throwing.
    s.remove_prefix(std::min(s.size(), static_cast<std::size_t>(std::max(column, 0))));
    s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
    return s.starts_with("```") || s.starts_with("~~~");
}

// Splits a code block's literal at each '\n'; the literal's final newline adds no empty line, so
// "x\n\ny\n" gives "x", "", "y".
std::vector<std::string> literalLines(cmark_node* codeBlock) {
    std::string_view literal = cmark_node_get_literal(codeBlock);
    std::vector<std::string> out;
    while (!literal.empty()) {
        const std::size_t end = std::min(literal.find('\n'), literal.size());
        out.emplace_back(literal.substr(0, end));
        literal.remove_prefix(std::min(end + 1, literal.size()));
    }
    return out;
}

// The text of a run of blocks (null between runs that a list parted): a
// lone fenced code block's content, else each run's lines as the source
// has them, less `indent` leading spaces, runs parted by an empty line.
std::vector<std::string> textOf(const std::vector<cmark_node*>& blocks, const std::vector<std::string_view>& lines,
                                std::size_t indent) {
    std::vector<std::string> out;
    // Only a lone fenced block gives its content without the fence lines, matching what
    // Writer::text fences; indented code keeps its source lines and their indentation.
    if (blocks.size() == 1 && typeOf(blocks[0]) == CMARK_NODE_CODE_BLOCK && fenced(blocks[0], lines))
        return literalLines(blocks[0]);
    int first = -1, last = -1;
    auto blank = [&](int i) {
        return lines[static_cast<std::size_t>(i)].find_first_not_of(" \t") == std::string_view::npos;
    };
    // Emits source lines first..last of one run, each less at most `indent` spaces: with indent 4,
    // "  x" becomes "x" and "      y" becomes "  y".
    auto flush = [&] {
        if (first < 0) return;
        // Some blocks (a thematic break) count the blank lines after them
        // as theirs; no text ends in them.
        last = std::min(last, static_cast<int>(lines.size()) - 1);
        while (last > first && blank(last)) --last;
        // One empty line between runs, where a nested list stood.
        if (!out.empty()) out.emplace_back();
        for (int i = first; i <= last && i < static_cast<int>(lines.size()); ++i) {
            std::string_view s = lines[static_cast<std::size_t>(i)];
            std::size_t spaces = 0;
            while (spaces < indent && spaces < s.size() && s[spaces] == ' ') ++spaces;
            out.emplace_back(s.substr(spaces));
        }
        first = last = -1;
    };
    for (cmark_node* b : blocks) {
        if (!b) {
            flush();
            continue;
        }
        // A run spans from its first block's start line to the furthest end line, so blank lines
        // between its blocks come along as the source has them.
        if (first < 0) first = cmark_node_get_start_line(b) - 1;
        last = std::max(last, cmark_node_get_end_line(b) - 1);
    }
    flush();
    return out;
}

// What a heading or paragraph says, as plain text: markup dropped,
// escapes and references already decoded by the library.
std::string plainText(cmark_node* block) {
    std::string out;
    cmark_node* n = cmark_node_first_child(block);
    while (n) {
        // Only literal-bearing inlines add text: emphasis and links add nothing of their own, only
        // their children's text, so link destinations are lost, and hard breaks add nothing.
        switch (typeOf(n)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE:
            case CMARK_NODE_HTML_INLINE:
                out += cmark_node_get_literal(n);
                break;
            case CMARK_NODE_SOFTBREAK:
                out += ' ';
                break;
            default:
                break;
        }
        // Pre-order walk without recursion: go to the first child, else climb until some ancestor
        // below `block` has a next sibling.
        if (cmark_node* child = cmark_node_first_child(n)) {
            n = child;
            continue;
        }
        while (n && n != block && !cmark_node_next(n)) n = cmark_node_parent(n);
        if (!n || n == block) break;
        n = cmark_node_next(n);
    }
    return out;
}

// Written as the caption of an untitled list item, so that the item's first text paragraph is not
// read back as its caption.
constexpr std::string_view kEmptyItem = "<!---->";

class Reader {
public:
    Reader(Document& doc, int& tabcount, std::string_view source, interchange::ImportResult& result)
        : doc_(doc), tabcount_(tabcount), lines_(sourceLines(source)), result_(result) {}

    void run(cmark_node* document) {
        for (cmark_node* b = cmark_node_first_child(document); b; b = cmark_node_next(b)) {
            const cmark_node_type type = typeOf(b);
            // Pending text is flushed first, so it goes to a memo of the note it was read in.
            if (type == CMARK_NODE_HEADING && cmark_node_get_heading_level(b) == 1) {
                flushText();
                startNote(text(plainText(b)));
                continue;
            }
            // Anything before the first level-1 heading opens the first note under its default
            // title.
            if (!note_) startNote(Document::kFirstNoteTitle);
            if (type == CMARK_NODE_HEADING) {
                flushText();
                const int level = cmark_node_get_heading_level(b);
                while (!headings_.empty() && headings_.back().first >= level) headings_.pop_back();
                TreeNode* parent = headings_.empty() ? nullptr : headings_.back().second;
                owner_ = add(parent, plainText(b));
                headings_.emplace_back(level, owner_);
            } else if (type == CMARK_NODE_LIST) {
                // A null marks a break so that text before and after the list become separate runs
                // with one empty line between them.
                if (!pending_.empty()) pending_.push_back(nullptr);
                // Items go under the current heading's memo; with no heading yet, owner_ is null
                // and they become top-level memos.
                list(b, owner_);
            } else {
                // The note's own text memo is made only when a text block actually comes.
                if (!owner_) owner_ = noteMemo();
                pending_.push_back(b);
            }
        }
        flushText();
        // Even empty input yields one note.
        if (!note_) startNote(Document::kFirstNoteTitle);
    }

private:
    std::string text(const std::string& utf8) { return interchange::fromUtf8(utf8, doc_.codec(), &result_.unmappable); }

    // The first note reuses note 0 left by resetToOneNote; later ones are appended. Open headings
    // and the owner are cleared so no memo of the new note attaches to the old note's tree.
    void startNote(std::string title) {
        if (!note_) {
            doc_.setTitle(0, title);
            note_ = &doc_.note(0);
        } else {
            note_ = &doc_.addNote(title, tabcount_);
        }
        ++result_.notes;
        headings_.clear();
        owner_ = nullptr;
    }

    TreeNode* add(TreeNode* parent, const std::string& captionUtf8) {
        ++result_.memos;
        const std::string caption = text(captionUtf8);
        return newMemo(parent ? note_->tree.AddChild(parent, caption) : note_->tree.Add(nullptr, caption));
    }

    // Text of the note itself has a memo of its own under the note's title.
    TreeNode* noteMemo() {
        ++result_.memos;
        // The caption is the title as already converted to the document's codec, so no conversion
        // is done here.
        return newMemo(note_->tree.Add(nullptr, note_->title));
    }

    void setText(TreeNode* memo, const std::vector<cmark_node*>& blocks, std::size_t indent) {
        if (blocks.empty()) return;
        std::string joined;
        const std::vector<std::string> lines = textOf(blocks, lines_, indent);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i) joined += '\n';
            joined += lines[i];
        }
        // A lone fenced block with no content gives no lines, and then the memo gets no text.
        if (!lines.empty()) memo->data()->FText.push_back(text(joined));
    }

    void flushText() {
        while (!pending_.empty() && !pending_.back()) pending_.pop_back();
        if (owner_) setText(owner_, pending_, 0);
        pending_.clear();
    }

    // The items of `first` and of the lists in them, in order, without
    // recursion: lists may nest as deep as the file likes.
    void list(cmark_node* first, TreeNode* parent) {
        std::vector<std::pair<cmark_node*, TreeNode*>> stack;  // next item, the memo it goes under
        stack.emplace_back(cmark_node_first_child(first), parent);
        std::vector<cmark_node*> blocks;
        std::vector<cmark_node*> lists;
        while (!stack.empty()) {
            // A reference into the stack: current, up and the advance to the next sibling are
            // taken before any push below can reallocate it.
            auto& [item, under] = stack.back();
            if (!item) {
                stack.pop_back();
                continue;
            }
            cmark_node* current = item;
            TreeNode* const up = under;
            item = cmark_node_next(item);
            cmark_node* child = cmark_node_first_child(current);
            std::string caption;
            // Continuation lines are unindented to the item's content column: "- foo" starts its
            // paragraph in column 3, giving indent 2.
            const std::size_t indent =
                child ? static_cast<std::size_t>(std::max(cmark_node_get_start_column(child) - 1, 0)) : 0;
            if (child && (typeOf(child) == CMARK_NODE_PARAGRAPH || typeOf(child) == CMARK_NODE_HEADING)) {
                caption = plainText(child);
                child = cmark_node_next(child);
            } else if (child && typeOf(child) == CMARK_NODE_HTML_BLOCK &&
                       std::string_view(cmark_node_get_literal(child)).starts_with(kEmptyItem)) {
                child = cmark_node_next(child);  // the writer's mark of an empty caption
            }
            TreeNode* memo = add(up, caption);
            blocks.clear();
            lists.clear();
            for (; child; child = cmark_node_next(child)) {
                if (typeOf(child) == CMARK_NODE_LIST) {
                    lists.push_back(child);
                    if (!blocks.empty()) blocks.push_back(nullptr);
                } else {
                    blocks.push_back(child);
                }
            }
            while (!blocks.empty() && !blocks.back()) blocks.pop_back();
            setText(memo, blocks, indent);
            // Pushed in reverse so the first nested list is on top; its items are handled before
            // the rest of this level, keeping document order depth-first.
            for (auto l = lists.rbegin(); l != lists.rend(); ++l) stack.emplace_back(cmark_node_first_child(*l), memo);
        }
    }

    Document& doc_;
    int& tabcount_;
    // Views into the source given to the constructor, which must outlive the Reader.
    std::vector<std::string_view> lines_;
    interchange::ImportResult& result_;
    Note* note_ = nullptr;
    std::vector<std::pair<int, TreeNode*>> headings_;  // open headings: level, memo
    TreeNode* owner_ = nullptr;                        // the memo text goes to
    std::vector<cmark_node*> pending_;                 // its text blocks so far
};

// ---- writing

// Characters that Markdown would take as markup anywhere in a line.
bool markup(char c) {
    // Escaped wherever they stand in a caption.
    switch (c) {
        case '\\':
        case '`':
        case '*':
        case '_':
        case '[':
        case ']':
        case '<':
        case '>':
        case '&':
            return true;
        default:
            return false;
    }
}

// A caption that reads back as itself in a heading or, with `item`, as a
// list item's paragraph.
std::string caption(std::string_view s, bool item) {
    std::size_t lead = 0;
    while (lead < s.size() && (s[lead] == ' ' || s[lead] == '\t')) ++lead;
    std::size_t trail = s.size();
    while (trail > lead && (s[trail - 1] == ' ' || s[trail - 1] == '\t')) --trail;
    // Only a leading or trailing space or tab reaches this; cmark would strip them as plain
    // characters.
    auto reference = [](char c) { return c == '\t' ? std::string("&#9;") : std::string("&#32;"); };
    std::string out;
    for (std::size_t i = 0; i < lead; ++i) out += reference(s[i]);
    std::size_t hashes = trail;  // where a closing run of '#' would start
    while (hashes > lead && s[hashes - 1] == '#') --hashes;
    std::size_t digits = lead;
    while (digits < trail && s[digits] >= '0' && s[digits] <= '9') ++digits;
    for (std::size_t i = lead; i < trail; ++i) {
        const char c = s[i];
        if (c == '\n') {
            out += "&#10;";
            continue;
        }
        if (c == '\r') {
            out += "&#13;";
            continue;
        }
        bool escape = markup(c) || (i == hashes && hashes < trail);
        // An item's paragraph must not open another block.
        if (item && i == lead && std::string_view("-+#=~|").find(c) != std::string_view::npos) escape = true;
        if (item && i == digits && digits > lead && (c == '.' || c == ')')) escape = true;
        if (escape) out += '\\';
        out += c;
    }
    for (std::size_t i = trail; i < s.size(); ++i) out += reference(s[i]);
    return out;
}

// Lines whose start could open a block of their own.
bool quietStart(std::string_view line) {
    // An empty line is not quiet, so any blank line forces the reparse check.
    if (line.empty()) return false;
    const char c = line.front();
    return std::string_view(" \t#>-+*=_`~<[|0123456789").find(c) == std::string_view::npos;
}

// Whether `lines`, written as they are, read back as the same text.
bool readsBackAsIs(const std::vector<std::string>& lines) {
    // Fast path: every line starts with an ordinary character, so the text is taken to read back
    // as itself without parsing.
    if (std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return quietStart(l); })) return true;
    for (const std::string& l : lines) {
        const std::size_t text = l.find_first_not_of(' ');
        if (text != std::string::npos && l[text] == '\t') return false;  // tabs count columns of their own
    }
    std::string joined;
    for (const std::string& l : lines) (joined += l) += '\n';
    // Reparses the lines alone; only paragraphs, thematic breaks, block quotes and indented code
    // are accepted, and any heading, list, HTML or fenced code refuses.
    const Tree doc = parse(joined);
    std::vector<cmark_node*> blocks;
    for (cmark_node* b = cmark_node_first_child(doc.get()); b; b = cmark_node_next(b)) {
        switch (typeOf(b)) {
            case CMARK_NODE_PARAGRAPH:
            case CMARK_NODE_THEMATIC_BREAK:
            case CMARK_NODE_BLOCK_QUOTE:
                break;
            case CMARK_NODE_CODE_BLOCK:
                if (fenced(b, sourceLines(joined))) return false;
                break;
            default:
                return false;
        }
        blocks.push_back(b);
    }
    // All-blank text parses to no blocks and so is fenced.
    if (blocks.empty()) return false;
    // textOf starts at the first block and trims trailing blanks, so leading or trailing blank
    // lines make this differ and send the text into a fence.
    return textOf(blocks, sourceLines(joined), 0) == lines;
}

class Writer {
public:
    Writer(const Document& doc, std::vector<char32_t>* unmappable) : doc_(doc), unmappable_(unmappable) {}

    template <class Put>
    void run(Put&& put) {
        std::string out;
        const TextCodec& codec = doc_.codec();
        for (int page = 0; page < doc_.noteCount(); ++page) {
            const Note& note = doc_.note(page);
            out = "# " + caption(utf8(note.title, codec), false) + "\n\n";
            put(std::string_view(out));
            walkTree<const TreeNode>(note.tree, [&](const TreeNode* memo, int level) {
                out.clear();
                std::size_t indent = 0;
                const std::string title = utf8(memo->text(), codec);
                // Tree levels 0 to 4 become headings "##" to "######"; level 5 is an item with
                // depth 0 and indent 2, and level 6 has depth 1, "  - " and indent 4.
                if (level + 2 <= kDeepestHeading) {
                    out.append(static_cast<std::size_t>(level) + 2, '#');
                    // An empty title gives a bare "##", which reads back as an empty caption.
                    if (!title.empty()) out += ' ';
                    out += caption(title, false);
                } else {
                    const std::size_t depth = static_cast<std::size_t>(level + 2 - kDeepestHeading - 1);
                    out.append(depth * 2, ' ');
                    out += "- ";
                    out += title.empty() ? std::string(kEmptyItem) : caption(title, true);
                    indent = depth * 2 + 2;
                }
                out += "\n\n";
                // Memos without data or without text lines get no text block.
                if (const TNodeText* d = memo->data(); d && !d->FText.empty()) text(*memo, indent, out);
                put(std::string_view(out));
                return true;
            });
        }
    }

private:
    std::string utf8(std::string_view bytes, const TextCodec& codec) {
        return interchange::toUtf8(bytes, codec, false, unmappable_);
    }

    void text(const TreeNode& memo, std::size_t indent, std::string& out) {
        const MemoLines& memoLines = memo.data()->FText;
        const TextCodec& codec = memoCodec(memo);
        lines_.clear();
        for (std::string_view l : memoLines) lines_.push_back(utf8(l, codec));
        const std::string pad(indent, ' ');
        if (readsBackAsIs(lines_)) {
            for (const std::string& l : lines_) {
                // Empty lines get no pad, so no line ends in spaces; an indented blank line still
                // belongs to the list item.
                if (!l.empty()) out += pad;
                (out += l) += '\n';
            }
        } else {
            // The longest backtick run, reset at each line end: a line "a ``` b" gives 3 and a
            // four-backtick fence, so no content line can close it.
            std::size_t longest = 0, run = 0;
            for (const std::string& l : lines_)
                for (char c : l + '\n') {
                    run = c == '`' ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
            ((out += pad) += fence) += '\n';
            for (const std::string& l : lines_) {
                if (!l.empty()) out += pad;
                (out += l) += '\n';
            }
            ((out += pad) += fence) += '\n';
        }
        // An empty line after the text keeps it apart from the next heading or item.
        out += '\n';
    }

    const Document& doc_;
    std::vector<char32_t>* unmappable_;
    // Lines of the memo being written, as UTF-8, reused between memos.
    std::vector<std::string> lines_;
};

}  // namespace

std::string write(const Document& doc, std::vector<char32_t>* unmappable) {
    std::string out;
    // Gathers every piece into one string.
    Writer(doc, unmappable).run([&](std::string_view piece) { out += piece; });
    return out;
}

FileWriteResult writeToFile(const Document& doc, const std::string& path, std::vector<char32_t>* unmappable) {
    // Streams the pieces through the file writer without building the whole text first.
    return interchange::writeFile(path, [&](const interchange::Put& put) { Writer(doc, unmappable).run(put); });
}

interchange::ImportResult read(Document& doc, int& tabcount, std::string_view bytes) {
    interchange::ImportResult result;
    // The BOM is stripped before both parsing and line splitting, so cmark's line and column
    // numbers match lines_ in Reader.
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    const Tree tree = parse(bytes);
    // resetToOneNote may change the flag, so its value is kept across the reset.
    const bool asked = doc.encodingQuestionAsked;
    doc.resetToOneNote();
    doc.encodingQuestionAsked = asked;
    Reader(doc, tabcount, bytes, result).run(tree.get());
    // Any bytes parse as Markdown, so reading never refuses here.
    result.status = interchange::ImportStatus::Imported;
    return result;
}

interchange::ImportResult readFile(Document& doc, int& tabcount, const std::string& path) {
    // File reading and its failures are left to interchange::readFile; the bytes it gives go to
    // read.
    return interchange::readFile(path, [&](std::string& bytes) { return read(doc, tabcount, bytes); });
}

}  // namespace bq::markdown
