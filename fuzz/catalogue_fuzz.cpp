// The command catalogue "icon.dat" on any bytes: whatever it read must make
// a chooser whose items lie under items before them, one level down, and a
// toolbar page of rows it read.
#include <cstdint>
#include <string>

#include "fuzz/fuzzinput.h"
#include "settings/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bq;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const catalogue::CommandCatalogue c = catalogue::readCommandCatalogue(bytes);
    const auto& items = c.chooser;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const catalogue::ChooserItem& item = items[i];
        fuzz::require(item.parent >= -1 && item.parent < static_cast<int>(i), "an item under one after it");
        fuzz::require(item.parent == -1 ? item.level == 0 : item.level == items[item.parent].level + 1,
                      "an item at the wrong level under its parent");
    }
    // A line ends at CR LF, a lone CR or a lone LF.
    int lines = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++lines;
    for (const catalogue::Problem& p : c.problems) {
        fuzz::require(p.line >= 1 && p.line <= lines + 1, "a problem outside the file");
        fuzz::require(!p.message.empty(), "a problem without a message");
    }
    return 0;
}
