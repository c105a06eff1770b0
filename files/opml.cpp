#include "files/opml.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include <pugixml.hpp>

#include "model/memobytes.h"
#include "model/messages.h"
#include "platform/files.h"
#include "model/textfile.h"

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

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override { out_.append(static_cast<const char*>(data), size); }

private:
    std::string& out_;
};

class FileWriter : public pugi::xml_writer {
public:
    explicit FileWriter(AtomicFileWriter& out) : out_(out) {}
    void write(const void* data, std::size_t size) override {
        out_.append(std::string_view(static_cast<const char*>(data), size));
    }

private:
    AtomicFileWriter& out_;
};

void build(const Document& doc, std::string_view title, std::vector<char32_t>* unmappable, pugi::xml_document& xml) {
    pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = xml.append_child("opml");
    root.append_attribute("version") = "2.0";
    root.append_child("head").append_child("title").text().set(std::string(title).c_str());
    pugi::xml_node body = root.append_child("body");
    const TextCodec& codec = doc.codec();
    std::string scratch;
    // The element of the memo last written at each level.
    std::vector<pugi::xml_node> levels;
    for (int page = 0; page < doc.noteCount(); ++page) {
        const Note& note = doc.note(page);
        pugi::xml_node noteNode = body.append_child("outline");
        noteNode.append_attribute("text") = interchange::toUtf8(note.title, codec, true, unmappable).c_str();
        levels.assign(1, noteNode);
        walkTree<const TreeNode>(note.tree, [&](const TreeNode* memo, int level) {
            levels.resize(static_cast<std::size_t>(level) + 1);
            pugi::xml_node n = levels.back().append_child("outline");
            n.append_attribute("text") = interchange::toUtf8(memo->text(), codec, true, unmappable).c_str();
            if (const TNodeText* d = memo->data()) {
                if (!d->FText.empty())
                    n.append_attribute(kNoteAttribute) = memoText(*memo, scratch, unmappable).c_str();
                if (!d->FFile.empty())
                    n.append_attribute(kFileAttribute) =
                        interchange::toUtf8(d->FFile, utf8Codec(), true, unmappable).c_str();
            }
            levels.push_back(n);
            return true;
        });
    }
}

// The document carries its own declaration, which names the encoding
// (pugixml's default one would not).
void save(const pugi::xml_document& xml, pugi::xml_writer& out) {
    xml.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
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
    pugi::xml_document xml;
    build(doc, title, unmappable, xml);
    std::string out;
    StringWriter writer(out);
    save(xml, writer);
    return out;
}

FileWriteResult writeToFile(const Document& doc, const std::string& path, std::string_view title,
                            std::vector<char32_t>* unmappable) {
    pugi::xml_document xml;
    build(doc, title, unmappable, xml);
    AtomicFileWriter file(path);
    FileWriter writer(file);
    save(xml, writer);
    return file.commit();
}

interchange::ImportResult read(Document& doc, int& tabcount, std::string_view bytes,
                               const interchange::ImportOptions& options) {
    interchange::ImportResult result;
    pugi::xml_document xml;
    // No whitespace folding in attributes: a text's line breaks are its own.
    // Document type declarations are skipped, never read.
    constexpr unsigned kParse = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol;
    const pugi::xml_parse_result parsed = xml.load_buffer(bytes.data(), bytes.size(), kParse, pugi::encoding_auto);
    if (!parsed) {
        result.status = interchange::ImportStatus::Malformed;
        result.line = lineOf(bytes, parsed.offset);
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

interchange::ImportResult readFile(Document& doc, int& tabcount, const std::string& path,
                                   const interchange::ImportOptions& options) {
    return interchange::readFile(path, [&](std::string_view bytes) { return read(doc, tabcount, bytes, options); });
}

}  // namespace bq::opml
