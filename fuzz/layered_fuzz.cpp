// Layered text on any bytes. Whatever the import made must export as text
// that imports to the same document: the first export is the document in
// its settled form (depths without jumps, blank lines before the first memo
// gone), and from then on nothing may change.
#include <cstdint>
#include <string>

#include "files/layered.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bq;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Document doc;
    const layered::ImportResult r = layered::inclass(doc, nullptr, bytes);
    fuzz::require(r.ok() == layered::isLayeredText(bytes), "isLayeredText disagrees with the import");
    fuzz::require(r.ok() == !doc.note(0).tree.empty(), "the answer disagrees with the tree");
    if (!r.ok()) return 0;

    const std::string settled = layered::exclass(doc);
    Document back;
    fuzz::require(layered::inclass(back, nullptr, settled).ok(), "the export is refused");
    fuzz::require(layered::exclass(back) == settled, "the export imports to another document");
    return 0;
}
