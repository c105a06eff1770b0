/*
 * Reads and writes a document's settings file: its text encoding and whether search runs while
 * typing. Loading reports a failed read with its error; otherwise the stored encoding name,
 * defaulting to the CP932 codec's name, selects UTF-8 only for the two accepted spellings. Saving
 * reloads the existing file first, so its other keys are written back unchanged.
 */
#include "model/documentini.h"

#include <algorithm>
#include <string_view>

#include "model/inifile.h"

namespace bq {
namespace {

constexpr std::string_view kSection = "document";
constexpr std::string_view kKey = "encoding";
constexpr std::string_view kSearchSection = "search";
constexpr std::string_view kWhileTyping = "whiletyping";

bool sameName(std::string_view a, std::string_view b) {
    // Folds ASCII capitals only: "utf-8" matches "UTF-8", while other bytes must be equal as they
    // stand.
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace

DocumentIniLoad loadDocumentIni(const std::string& path) {
    DocumentIniLoad out;
    IniLoadResult loaded = loadIniFile(path);
    if (!loaded.ok) {
        out.ok = false;
        out.error = std::move(loaded.error);
        return out;
    }
    const std::string name = loaded.ini.readString(kSection, kKey, cp932Codec().name());
    for (std::string_view utf8 : {std::string_view("UTF-8"), std::string_view("UTF8")})
        if (sameName(name, utf8)) out.encoding = TextEncoding::Utf8;
    out.searchWhileTyping = loaded.ini.readBool(kSearchSection, kWhileTyping, false);
    return out;
}

FileWriteResult saveDocumentIni(const std::string& path, TextEncoding encoding, bool searchWhileTyping) {
    IniLoadResult loaded = loadIniFile(path);
    // A file that cannot be read is replaced by one holding only these keys.
    IniFile ini = loaded.ok ? std::move(loaded.ini) : IniFile{};
    ini.set(kSection, kKey, codecFor(encoding).name());
    // Left out while off and never set, so the file stays as older copies
    // wrote it.
    if (searchWhileTyping || ini.hasKey(kSearchSection, kWhileTyping))
        ini.writeBool(kSearchSection, kWhileTyping, searchWhileTyping);
    return saveIniFile(path, ini);
}

}  // namespace bq
