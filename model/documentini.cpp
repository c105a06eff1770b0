#include "model/documentini.h"

#include <algorithm>
#include <string_view>

#include "model/inifile.h"

namespace bq {
namespace {

constexpr std::string_view kSection = "document";
constexpr std::string_view kKey = "encoding";

bool sameName(std::string_view a, std::string_view b) {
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
    return out;
}

FileWriteResult saveDocumentIni(const std::string& path, TextEncoding encoding) {
    IniLoadResult loaded = loadIniFile(path);
    IniFile ini = loaded.ok ? std::move(loaded.ini) : IniFile{};
    ini.set(kSection, kKey, codecFor(encoding).name());
    return saveIniFile(path, ini);
}

}  // namespace bq
