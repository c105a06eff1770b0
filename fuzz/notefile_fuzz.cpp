// The note file reader on any bytes, with the files its memos link to
// taken from the same input. What it read must write out as a file that
// reads back to the same document.
//
// Input: one byte of load options, then the note file, then the linked
// files' contents, separated by kPartSeparator. A path names one of those
// contents, or a missing or unreadable file, by its hash.
#include <cstdint>
#include <map>
#include <string>

#include "files/notefile.h"
#include "fuzz/fuzzinput.h"
#include "model/cp932.h"

namespace {

using namespace bq;

bq::LinkedFileContent fromParts(const std::vector<std::string_view>& files, const std::string& path) {
    const std::uint64_t pick = fuzz::fnv1a(path) % (files.size() + 2);
    if (pick == files.size()) return {LinkedFileContent::State::Missing, {}};
    if (pick == files.size() + 1) return {LinkedFileContent::State::Unreadable, {}};
    return {LinkedFileContent::State::Read, std::string(files[pick])};
}

// The file without its third line, the active note.
std::string withoutActiveNote(const std::string& file) {
    std::size_t start = 0;
    for (int i = 0; i < 2 && start != std::string::npos; ++i) start = file.find("\r\n", start + (i ? 2 : 0));
    if (start == std::string::npos) return file;
    const std::size_t end = file.find("\r\n", start + 2);
    return end == std::string::npos ? file : file.substr(0, start) + file.substr(end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned flags = data[0];
    const std::vector<std::string_view> parts = fuzz::splitParts({reinterpret_cast<const char*>(data) + 1, size - 1});
    const std::string_view noteFile = parts[0];
    const std::vector<std::string_view> files(parts.begin() + 1, parts.end());

    LoadOptions options;
    options.treeselect = !(flags & 1);
    options.treeexp = !(flags & 2);
    const bool addMode = flags & 4;
    options.readLinkedFiles = !(flags & 8);
    options.keepUnreadLinks = flags & 16;
    options.linkedFiles = [&](const std::string& path) { return fromParts(files, path); };

    Document doc;
    int tabcount = 0;
    if (addMode) {
        // Something to add to, as Add on an open document has.
        newMemo(doc.note(0).tree.Add(nullptr, "x"))->data()->FText.push_back("y");
        doc.addNote("t", tabcount);
    }
    const LoadResult first = LoadTreeviewFromBytes(doc, tabcount, nullptr, noteFile, addMode, options);
    if (!first.ok()) return 0;
    for (const NoteFileProblem& p : first.problems) fuzz::require(p.line >= 1, "problem without a line");
    // Lines the format cannot carry are warned of at the save; the rest
    // must come back as they are.
    if (!FindTextLinesNotKept(doc).empty()) return 0;

    const std::string written = BuildNoteFile(doc);
    // The linked files as the save would leave them.
    std::map<std::string, std::string> saved;
    for (int i = 0; i < doc.noteCount(); ++i)
        for (const TreeNode* n = doc.note(i).tree.GetFirstNode(); n; n = n->getNext())
            if (const TNodeText* d = n->data(); d && !d->FFile.empty()) saved[d->FFile] = std::string(d->FText.bytes());

    LoadOptions again;
    again.treeselect = options.treeselect;
    again.treeexp = options.treeexp;
    again.readLinkedFiles = options.readLinkedFiles || options.keepUnreadLinks;
    again.keepUnreadLinks = options.keepUnreadLinks;
    again.linkedFiles = [&](const std::string& path) -> LinkedFileContent {
        auto it = saved.find(path);
        if (it == saved.end()) return {LinkedFileContent::State::Missing, {}};
        return {LinkedFileContent::State::Read, it->second};
    };
    Document back;
    int backTabs = 0;
    const LoadResult second = LoadTreeviewFromBytes(back, backTabs, nullptr, written, false, again);
    fuzz::require(second.ok(), "the written file is refused");
    fuzz::require(second.problems.empty(), "the written file reads with problems");
    const std::string rewritten = BuildNoteFile(back);
    // An empty note is not written, so when one was active the file can
    // only name another.
    if (doc.active().tree.empty())
        fuzz::require(withoutActiveNote(rewritten) == withoutActiveNote(written),
                      "the written file reads back to another document");
    else
        fuzz::require(rewritten == written, "the written file reads back to another document");
    return 0;
}
