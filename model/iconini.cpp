/*
 * Reads and writes which of the three toolbars and which of their 42 items are shown, as 0 or 1
 * keys in the "toolbar" and "icon" sections of an ini file. Loading looks up every known item,
 * falling back to visible. A file that exists but cannot be read yields everything visible plus
 * the reader's error. Saving loads the current file first so that its other sections and keys
 * survive, sets the keys, and writes the result atomically.
 */
#include "model/iconini.h"

#include <algorithm>

namespace bq {

const std::array<std::string_view, 12> kFileToolbarItems = {
    "inew", "iopen", "fsep1", "isave", "isaveas", "ilayex", "ilayin", "iopmlex", "iopmlin", "imdex", "fsep2", "iexit"};

const std::array<std::string_view, 25> kMemoToolbarItems = {
    "imup",    "imdown",    "imleft",     "imright",  "msep1",    "icup",     "icdown",   "icchild", "msep6",
    "ilinkup", "ilinkdown", "ilinkright", "ilinkdel", "msep7",    "inoteadd", "inotedel", "msep2",   "iicon",
    "msep3",   "idel",      "msep4",      "ieditor",  "icaption", "msep5",    "isetting"};

const std::array<std::string_view, 5> kViewToolbarItems = {"inotepre", "inotenex", "vseps1", "tvsearch", "tvmemo"};

// Copies the three lists back to back, 12 + 25 + 5 = 42 names, so all four array sizes must change
// together when an item is added. The three lists are defined earlier in this file, so they are
// ready when this runs.
const std::array<std::string_view, 42> kToolbarItems = [] {
    std::array<std::string_view, 42> all{};
    auto out = std::copy(kFileToolbarItems.begin(), kFileToolbarItems.end(), all.begin());
    out = std::copy(kMemoToolbarItems.begin(), kMemoToolbarItems.end(), out);
    std::copy(kViewToolbarItems.begin(), kViewToolbarItems.end(), out);
    return all;
}();

namespace {
constexpr std::string_view kFileToolbarKey = "vtfilet";
constexpr std::string_view kViewMenuItemKey = "vview";
constexpr std::string_view kMemoToolbarKey = "vtmemot";
}  // namespace

bool IconVisibility::itemVisible(std::string_view name) const {
    auto it = items.find(name);
    // A name the map lacks, including one that is not a toolbar item at all, counts as visible.
    return it == items.end() || it->second;
}

IconVisibility allIconsVisible() {
    IconVisibility visibility;
    for (std::string_view name : kToolbarItems) visibility.items.emplace(std::string(name), true);
    return visibility;
}

IconVisibility readIconIni(const IniFile& ini) {
    IconVisibility visibility;
    visibility.fileToolbar = ini.readBool(kIconIniToolbarSection, kFileToolbarKey, true);
    visibility.viewMenuItem = ini.readBool(kIconIniToolbarSection, kViewMenuItemKey, true);
    visibility.memoToolbar = ini.readBool(kIconIniToolbarSection, kMemoToolbarKey, true);
    // readBool turns any nonzero integer into visible and "0" into hidden; a missing key or a
    // value that is not an integer falls back to visible.
    for (std::string_view name : kToolbarItems)
        visibility.items.emplace(std::string(name), ini.readBool(kIconIniItemSection, name, true));
    return visibility;
}

void writeIconIni(IniFile& ini, const IconVisibility& visibility) {
    ini.writeBool(kIconIniToolbarSection, kFileToolbarKey, visibility.fileToolbar);
    ini.writeBool(kIconIniToolbarSection, kViewMenuItemKey, visibility.viewMenuItem);
    ini.writeBool(kIconIniToolbarSection, kMemoToolbarKey, visibility.memoToolbar);
    for (std::string_view name : kToolbarItems) ini.writeBool(kIconIniItemSection, name, visibility.itemVisible(name));
}

IconIniLoadResult loadIconIni(const std::string& path) {
    IconIniLoadResult result;
    IniLoadResult loaded = loadIniFile(path);
    if (!loaded.ok) {
        result.visibility = allIconsVisible();
        result.error = std::move(loaded.error);
        return result;
    }
    result.visibility = readIconIni(loaded.ini);
    result.ok = true;
    return result;
}

FileWriteResult saveIconIni(const std::string& path, const IconVisibility& visibility) {
    // A missing file loads as ok with an empty IniFile, so a first save builds the file from
    // scratch as well.
    IniLoadResult loaded = loadIniFile(path);
    // An unreadable old file is replaced rather than left half-updated.
    IniFile ini = loaded.ok ? std::move(loaded.ini) : IniFile{};
    writeIconIni(ini, visibility);
    return saveIniFile(path, ini);
}

}  // namespace bq
