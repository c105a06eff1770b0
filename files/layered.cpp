#include "files/layered.h"

#include <algorithm>
#include <array>

#include "model/cp932.h"
#include "model/memobytes.h"
#include "model/textfile.h"

namespace bq::layered {

namespace {

// Calls `put` with the layered text in pieces, in order.
template <class Put>
void writeLayeredAsIs(const Document& doc, Put&& put) {
    const std::string_view prefix = doc.noteCount() > 1 ? "." : "";
    std::string line;
    std::string scratch;
    for (int page = 0; page < doc.noteCount(); ++page) {
        const Note& note = doc.note(page);
        if (!prefix.empty()) {
            line.assign(prefix);
            line += note.title;
            line += "\r\n";
            put(std::string_view(line));
        }
        walkTree<const TreeNode>(note.tree, [&](const TreeNode* memo, int level) {
            line.assign(prefix);
            line.append(static_cast<std::size_t>(level) + 1, '.');
            line += memo->text();
            line += "\r\n";
            put(std::string_view(line));
            if (memo->data()) {
                // A linked memo's text is in its file's encoding.
                const TextCodec& from = memoCodec(*memo);
                if (&from == &doc.codec())
                    put(memoBytes(*memo->data(), scratch));
                else
                    put(convertText(memoBytes(*memo->data(), scratch), from, doc.codec()));
            }
            return true;
        });
    }
}

// The layered text in `encoding`: pieces of the document's own encoding go
// out as they are, or re-encoded one by one.
template <class Put>
void writeLayered(const Document& doc, TextEncoding encoding, std::vector<char32_t>* unmappable, Put&& put) {
    if (encoding == doc.encoding()) return writeLayeredAsIs(doc, put);
    const TextCodec& to = codecFor(encoding);
    writeLayeredAsIs(
        doc, [&](std::string_view piece) { put(std::string_view(convertText(piece, doc.codec(), to, unmappable))); });
}

// Empty once spaces and control characters are trimmed.
bool blank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

bool nodeLine(std::string_view line) { return !line.empty() && line.front() == '.'; }

}  // namespace

bool isLayeredText(std::string_view bytes) {
    // The text ends at a NUL byte, as for the import. Line by line up to the
    // first that is not blank, so that a large file is never split whole
    // just to look at its start. A byte-order mark is no part of the text.
    bytes = bytes.substr(0, bytes.find('\0'));
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
        const std::string_view line = bytes.substr(0, end);
        if (!blank(line)) return nodeLine(line);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return false;
}

std::string exclass(const Document& doc, TextEncoding encoding, std::vector<char32_t>* unmappable) {
    std::string out;
    writeLayered(doc, encoding, unmappable, [&](std::string_view piece) { out += piece; });
    return out;
}

FileWriteResult exclassToFile(const Document& doc, const std::string& path, TextEncoding encoding,
                              std::vector<char32_t>* unmappable) {
    AtomicFileWriter writer(path);
    std::string buffer;
    constexpr std::size_t kChunk = 1 << 20;
    writeLayered(doc, encoding, unmappable, [&](std::string_view piece) {
        buffer += piece;
        if (buffer.size() >= kChunk) {
            writer.append(buffer);
            buffer.clear();
        }
    });
    writer.append(buffer);
    return writer.commit();
}

ImportResult inclass(Document& doc, TreeView* tv, std::string_view bytes) {
    TreeView& tree = tv ? *tv : doc.active().tree;
    ImportResult result;
    // The file's encoding from its bytes; its text goes into the tree's.
    bytes = bytes.substr(0, bytes.find('\0'));
    const DetectedEncoding detected = detectEncoding(bytes);
    result.encoding = detected.encoding;
    if (detected.byteOrderMark) bytes.remove_prefix(kUtf8Bom.size());
    std::string converted;
    if (detected.encoding != tree.encoding) {
        converted = convertText(bytes, codecFor(detected.encoding), tree.codec(), &result.unmappable);
        bytes = converted;
    }
    const std::vector<std::string> lines = cp932::splitLines(bytes);
    UpdateGuard guard(tree);
    tree.Clear();
    std::size_t i = 0;
    while (i < lines.size() && blank(lines[i])) ++i;
    if (i == lines.size() || !nodeLine(lines[i])) return result;

    std::array<int, kDeepestDepth + 1> made{};  // pre-order positions; never written: 0
    int previous = 0;
    TreeNode* current = nullptr;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (!nodeLine(line)) {
            current->data()->FText.push_back(line);
            continue;
        }
        const std::size_t periods = std::min(line.find_first_not_of('.'), line.size());
        const int depth = static_cast<int>(std::min<std::size_t>(periods - 1, kDeepestDepth));
        std::string caption = line.substr(periods);
        TreeNode* memo;
        if (!current || depth == 0)
            memo = tree.Add(nullptr, std::move(caption));
        else if (depth == previous)
            memo = tree.Add(tree.item(made[previous]), std::move(caption));
        else if (depth > previous)
            memo = tree.AddChild(tree.item(made[previous]), std::move(caption));
        else
            memo = tree.Add(tree.item(made[depth]), std::move(caption));
        newMemo(memo);
        made[depth] = memo->absoluteIndex();
        previous = depth;
        current = memo;
    }
    result.status = ImportStatus::Imported;
    if (tree.tag == 0) {
        result.selected = tree.GetFirstNode();
        tree.Select(result.selected);
    }
    return result;
}

ImportResult inclassFromFile(Document& doc, TreeView* tv, const std::string& path) {
    TextFileRead read = readTextFile(path);
    if (!read.ok) {
        ImportResult result;
        result.status = ImportStatus::ReadError;
        result.message = std::move(read.message);
        result.detail = std::move(read.detail);
        return result;
    }
    return inclass(doc, tv, read.bytes);
}

}  // namespace bq::layered
