// INI files on any bytes: the parser, its writer, and the two files the
// program reads through it. "icon.ini": what was read writes into the same
// file and reads back the same. The recovery copy's info file the same.
// "key.ini": every key text of the binding
// section names a shortcut that writes and reads back as itself.
#include <cstdint>
#include <string>

#include "files/recovery.h"
#include "fuzz/fuzzinput.h"
#include "model/iconini.h"
#include "model/inifile.h"
#include "settings/shortcut.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bq;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const IniFile ini = IniFile::parse(bytes);
    const std::string text = ini.toText();
    const IniFile again = IniFile::parse(text);
    fuzz::require(again.toText() == text, "the written file reads back otherwise");
    for (const IniFile::Section& s : ini.sections()) {
        fuzz::require(again.hasSection(s.name), "a section is lost");
        for (const IniFile::Entry& e : s.entries)
            fuzz::require(again.get(s.name, e.key) == ini.get(s.name, e.key), "a value is lost");
    }

    // icon.ini
    const IconVisibility icons = readIconIni(ini);
    IniFile updated = ini;
    writeIconIni(updated, icons);
    fuzz::require(readIconIni(IniFile::parse(updated.toText())) == icons, "icon.ini reads back otherwise");
    for (const IniFile::Section& s : ini.sections())
        fuzz::require(updated.hasSection(s.name), "writing icon.ini loses a section");

    // The recovery copy's info file.
    if (const auto info = recovery::parseInfo(bytes)) {
        const auto back = recovery::parseInfo(recovery::infoText(*info));
        fuzz::require(back && *back == *info, "the recovery info reads back otherwise");
    }

    // key.ini
    for (const IniFile::Section& s : ini.sections())
        for (const IniFile::Entry& e : s.entries) {
            const ShortCut key = TextToShortCut(e.value);
            const std::string written = ShortCutToText(key);
            fuzz::require(TextToShortCut(written) == key || written.empty(), "a shortcut reads back otherwise");
            fuzz::require(written.empty() == (key == 0 || keyName(static_cast<std::uint8_t>(key & 0xFF)).empty()),
                          "a shortcut without a text");
        }
    return 0;
}
