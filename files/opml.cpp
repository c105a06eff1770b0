#include "files/opml.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include <pugixml.hpp>

#include "model/memobytes.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "platform/files.h"

namespace bq::opml {

namespace {

constexpr const char* kNoteAttribute = "_note";
constexpr const char* kFileAttribute = "_file";

// A memo's text as one string, lines joined by LF, in UTF-8.
std::string memoText(const TreeNode& memo, std::string& scratch, std::vector<char32_t>* unmappable) {
    const MemoLines& lines = memo.data()->FText;
    scratch.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) scratch += '\n';
        scratch += lines[i];
    }
    return interchange::toUtf8(scratch, memoCodec(memo), true, unmappable);
}

// Markup characters as XML needs them in an attribute value (`attribute`)
// or in text; line breaks and tabs in attributes as character references,
// since a reader folds literal ones into spaces.
void escape(std::string& out, std::string_view s, bool attribute) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char* ref = nullptr;
        switch (s[i]) {
            case '&':
                ref = "&amp;";
                break;
            case '<':
                ref = "&lt;";
                break;
            case '>':
                ref = attribute ? nullptr : "&gt;";
                break;
            case '"':
                ref = attribute ? "&quot;" : nullptr;
                break;
            case '\n':
                ref = attribute ? "&#10;" : nullptr;
                break;
            case '\r':
                ref = attribute ? "&#13;" : nullptr;
                break;
            case '\t':
                ref = attribute ? "&#09;" : nullptr;
                break;
            default:
                break;
        }
        if (!ref) continue;
        out.append(s.substr(plain, i - plain));
        out += ref;
        plain = i + 1;
    }
    out.append(s.substr(plain));
}

// The document as OPML in pieces, in order. Written directly rather than
// built as a tree first: a large document would otherwise be held twice.
// The reader (pugixml) checks what it writes in the tests and the fuzzer.
template <class Put>
void writeOpml(const Document& doc, std::string_view title, std::vector<char32_t>* unmappable, Put&& put) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n  <head>\n    <title>";
    escape(out, title, false);
    out += "</title>\n  </head>\n  <body>\n";
    const TextCodec& codec = doc.codec();
    std::string scratch;
    auto open = [&](std::size_t depth, std::string_view caption, const TextCodec& from) {
        out.append(4 + 2 * depth, ' ');
        out += "<outline text=\"";
        escape(out, interchange::toUtf8(caption, from, true, unmappable), true);
        out += '"';
    };
    auto attribute = [&](const char* name, const std::string& value) {
        ((out += ' ') += name) += "=\"";
        escape(out, value, true);
        out += '"';
    };
    auto close = [&](std::size_t depth) {
        out.append(4 + 2 * depth, ' ');
        out += "</outline>\n";
    };
    for (int page = 0; page < doc.noteCount(); ++page) {
        const Note& note = doc.note(page);
        open(0, note.title, codec);
        out += note.tree.empty() ? " />\n" : ">\n";
        std::size_t opened = 1;  // elements open: the note's and its memos'
        walkTree<const TreeNode>(note.tree, [&](const TreeNode* memo, int level) {
            const std::size_t depth = static_cast<std::size_t>(level) + 1;
            while (opened > depth) close(--opened);
            open(depth, memo->text(), codec);
            if (const TNodeText* d = memo->data()) {
                if (!d->FText.empty()) attribute(kNoteAttribute, memoText(*memo, scratch, unmappable));
                if (!d->FFile.empty())
                    attribute(kFileAttribute, interchange::toUtf8(d->FFile, utf8Codec(), true, unmappable));
            }
            if (memo->hasChildren()) {
                out += ">\n";
                ++opened;
            } else {
                out += " />\n";
            }
            put(std::string_view(out));
            out.clear();
            return true;
        });
        if (!note.tree.empty())
            while (opened > 0) close(--opened);
        put(std::string_view(out));
        out.clear();
    }
    out += "  </body>\n</opml>\n";
    put(std::string_view(out));
}

// The caption of an outline from another program: `text`, else `title`.
const char* captionOf(pugi::xml_node n) {
    if (pugi::xml_attribute a = n.attribute("text")) return a.value();
    return n.attribute("title").value();
}

// Its text: `_note`, else a <note> child; null when it has none.
const char* textOf(pugi::xml_node n) {
    if (pugi::xml_attribute a = n.attribute(kNoteAttribute)) return a.value();
    if (pugi::xml_node note = n.child("note")) return note.text().get();
    return nullptr;
}

bool isOutline(pugi::xml_node n) { return n.type() == pugi::node_element && std::string_view(n.name()) == "outline"; }

pugi::xml_node firstOutline(pugi::xml_node parent) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (isOutline(c)) return c;
    return {};
}

pugi::xml_node nextOutline(pugi::xml_node n) {
    for (pugi::xml_node c = n.next_sibling(); c; c = c.next_sibling())
        if (isOutline(c)) return c;
    return {};
}

int lineOf(std::string_view bytes, std::ptrdiff_t offset) {
    const std::size_t end = std::min(bytes.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

class Builder {
public:
    Builder(Document& doc, const interchange::ImportOptions& options, interchange::ImportResult& result)
        : doc_(doc), codec_(doc.codec()), options_(options), result_(result) {}

    std::string text(const char* utf8) { return interchange::fromUtf8(utf8, codec_, &result_.unmappable); }

    void memoText(TreeNode* memo, const char* utf8, const char* file) {
        TNodeText& data = *memo->data();
        if (file && *file && options_.readLinkedFiles) {
            std::string path = interchange::fromUtf8(file, utf8Codec());
            if (linkFile(data, path)) return;
        }
        if (utf8) data.FText.push_back(text(utf8));
    }

    // Each outline below `noteNode` a memo of `tree`, in order and at its
    // depth, without recursion: nesting may go as deep as the file likes.
    void memos(pugi::xml_node noteNode, TreeView& tree) {
        std::vector<std::pair<pugi::xml_node, TreeNode*>> stack;  // next outline, the memo it goes under
        stack.emplace_back(firstOutline(noteNode), nullptr);
        while (!stack.empty()) {
            auto& [n, parent] = stack.back();
            if (!n) {
                stack.pop_back();
                continue;
            }
            const pugi::xml_node current = n;
            n = nextOutline(n);
            TreeNode* memo = newMemo(parent ? tree.AddChild(parent, text(captionOf(current)))
                                            : tree.Add(nullptr, text(captionOf(current))));
            ++result_.memos;
            memoText(memo, textOf(current), current.attribute(kFileAttribute).value());
            if (pugi::xml_node child = firstOutline(current)) stack.emplace_back(child, memo);
        }
    }

private:
    // A linked memo takes its file's text as a note file's does; false
    // when there is no such file.
    bool linkFile(TNodeText& data, const std::string& path) {
        if (platform::kindOf(path) == platform::FileKind::Missing && !platform::isLink(path)) return false;
        data.FFile = path;
        TextFileLines file = readTextFileLines(path);
        data.FUnread = !file.ok;  // kept as a link, never written
        if (file.ok) {
            data.FText = std::move(file.lines);
            std::tie(data.fileEncoding, data.fileBom, data.fileLineEnd) =
                std::tie(file.encoding, file.byteOrderMark, file.lineEnd);
        }
        return true;
    }

    Document& doc_;
    const TextCodec& codec_;
    const interchange::ImportOptions& options_;
    interchange::ImportResult& result_;
};

}  // namespace

std::string write(const Document& doc, std::string_view title, std::vector<char32_t>* unmappable) {
    std::string out;
    writeOpml(doc, title, unmappable, [&](std::string_view piece) { out += piece; });
    return out;
}

FileWriteResult writeToFile(const Document& doc, const std::string& path, std::string_view title,
                            std::vector<char32_t>* unmappable) {
    return interchange::writeFile(path, [&](const interchange::Put& put) { writeOpml(doc, title, unmappable, put); });
}

namespace {

// The OPML in `owned`, parsed where it lies (the parser then points into
// it, so a large file is not held twice) and built into `doc`. A file that
// is not well-formed says where it broke as an offset: the parse has
// changed the bytes, so the caller counts the line in a copy it still has.
interchange::ImportResult readInPlace(Document& doc, int& tabcount, char* owned, std::size_t size,
                                      const interchange::ImportOptions& options,
                                      const std::function<std::string()>& original) {
    interchange::ImportResult result;
    pugi::xml_document xml;
    // No whitespace folding in attributes: a text's line breaks are its own.
    // Document type declarations are skipped, never read.
    constexpr unsigned kParse = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol;
    const pugi::xml_parse_result parsed = xml.load_buffer_inplace(owned, size, kParse, pugi::encoding_auto);
    if (!parsed) {
        result.status = interchange::ImportStatus::Malformed;
        result.line = lineOf(original(), parsed.offset);
        result.message = msg::kOpmlMalformed;
        result.message.replace(result.message.find("{line}"), 6, std::to_string(result.line));
        result.detail = parsed.description();
        return result;
    }
    const pugi::xml_node body = xml.child("opml").child("body");
    if (!body) {
        result.message = msg::kNotOpml;
        return result;
    }

    const bool asked = doc.encodingQuestionAsked;
    doc.resetToOneNote();
    doc.encodingQuestionAsked = asked;
    Builder builder(doc, options, result);
    int page = 0;
    for (pugi::xml_node n = firstOutline(body); n; n = nextOutline(n), ++page) {
        std::string title = builder.text(captionOf(n));
        Note& note = page == 0 ? doc.note(0) : doc.addNote(title, tabcount);
        if (page == 0) doc.setTitle(0, title);
        UpdateGuard guard(note.tree);
        // A note has no text of its own: what an outline at the top says
        // goes into a first memo under the note's title.
        if (const char* own = textOf(n)) {
            TreeNode* memo = newMemo(note.tree.Add(nullptr, title));
            ++result.memos;
            memo->data()->FText.push_back(builder.text(own));
        }
        builder.memos(n, note.tree);
    }
    if (page == 0) doc.setTitle(0, Document::kFirstNoteTitle);
    result.notes = std::max(page, 1);
    result.status = interchange::ImportStatus::Imported;
    return result;
}

}  // namespace

interchange::ImportResult read(Document& doc, int& tabcount, std::string_view bytes,
                               const interchange::ImportOptions& options) {
    std::string owned(bytes);
    return readInPlace(doc, tabcount, owned.data(), owned.size(), options, [&] { return std::string(bytes); });
}

interchange::ImportResult readFile(Document& doc, int& tabcount, const std::string& path,
                                   const interchange::ImportOptions& options) {
    // Read once into pages of its own, as a note file is: a large file
    // costs far fewer page faults than in a string.
    ReadOnceResult once = readFileOnce(path);
    if (!once.ok) {
        interchange::ImportResult result;
        result.status = interchange::ImportStatus::ReadError;
        result.message = msg::kTextFileNotRead;
        result.detail = std::move(once.error);
        return result;
    }
    // The buffer's pages are this reader's alone, so the parser may write
    // into them. Only a file that is not well-formed is read again, for its
    // lines.
    std::string_view bytes = once.buffer.bytes();
    return readInPlace(doc, tabcount, const_cast<char*>(bytes.data()), bytes.size(), options,
                       [&] { return readTextFile(path).bytes; });
}

}  // namespace bq::opml
