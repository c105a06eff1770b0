// Markdown on any bytes. The first export is the document in its settled
// form (headings without skipped levels, text as it stands or fenced); it
// must read back to the same document, byte for byte in the note file.
#include <cstdint>
#include <string>

#include "files/markdown.h"
#include "files/notefile.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bq;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Document doc;
    int tabcount = 0;
    const interchange::ImportResult r = markdown::read(doc, tabcount, bytes);
    fuzz::require(r.ok(), "Markdown refused");
    fuzz::require(r.memos == doc.totalMemoCount(), "the memo count disagrees with the document");

    const std::string settled = markdown::write(doc);
    Document back;
    int backTabs = 0;
    fuzz::require(markdown::read(back, backTabs, settled).ok(), "the export is refused");
    fuzz::require(BuildNoteFile(back) == BuildNoteFile(doc), "the export reads back to another document");
    return 0;
}
