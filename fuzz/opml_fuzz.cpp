// OPML on any bytes, links never followed. A refused file must leave the
// document as it was; what the reader made must write out as OPML that
// reads back to the same document, byte for byte in the note file.
#include <cstdint>
#include <string>

#include "files/notefile.h"
#include "files/opml.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bq;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    interchange::ImportOptions options;
    options.readLinkedFiles = false;
    Document doc;
    newMemo(doc.note(0).tree.Add(nullptr, "kept"));
    const std::string before = BuildNoteFile(doc);
    int tabcount = 0;
    const interchange::ImportResult r = opml::read(doc, tabcount, bytes, options);
    if (!r.ok()) {
        fuzz::require(BuildNoteFile(doc) == before, "a refused file changed the document");
        fuzz::require(!r.message.empty(), "a refusal without a message");
        return 0;
    }
    fuzz::require(r.memos == doc.totalMemoCount(), "the memo count disagrees with the document");

    const std::string written = opml::write(doc, "t");
    Document back;
    int backTabs = 0;
    fuzz::require(opml::read(back, backTabs, written, options).ok(), "the export is refused");
    fuzz::require(BuildNoteFile(back) == BuildNoteFile(doc), "the export reads back to another document");
    return 0;
}
