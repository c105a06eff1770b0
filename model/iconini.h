// "icon.ini": which toolbars and which toolbar items are shown.
#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "model/fileio.h"
#include "model/inifile.h"

namespace bq {

// Items of the three toolbars, separators included, in toolbar order; this
// is also the order of their keys in the file.
extern const std::array<std::string_view, 12> kFileToolbarItems;
extern const std::array<std::string_view, 25> kMemoToolbarItems;
extern const std::array<std::string_view, 5> kViewToolbarItems;
// All of them: file toolbar, memo toolbar, view toolbar.
extern const std::array<std::string_view, 42> kToolbarItems;

inline constexpr std::string_view kIconIniToolbarSection = "toolbar";
inline constexpr std::string_view kIconIniItemSection = "icon";

struct IconVisibility {
    bool fileToolbar = true;   // "vtfilet"
    bool viewMenuItem = true;  // "vview": the view menu item that shows the view toolbar
    bool memoToolbar = true;   // "vtmemot"
    // Item name -> visible. An item missing here counts as visible.
    std::map<std::string, bool, std::less<>> items;

    bool itemVisible(std::string_view name) const;
    bool operator==(const IconVisibility&) const = default;
};

// Everything shown: what a missing file means.
IconVisibility allIconsVisible();

// Fills every toolbar item; a missing key or a value that is not an integer
// reads as visible.
IconVisibility readIconIni(const IniFile& ini);

// Writes the three toolbar keys and one key per toolbar item, in toolbar
// order. Other sections and keys of the file stay as they are.
void writeIconIni(IniFile& ini, const IconVisibility& visibility);

struct IconIniLoadResult {
    bool ok = false;            // false only when the file exists but cannot be read
    IconVisibility visibility;  // all visible when !ok or the file is missing
    std::string error;
};
IconIniLoadResult loadIconIni(const std::string& path);

// Updates the file at `path` (created when missing), keeping what else it holds.
FileWriteResult saveIconIni(const std::string& path, const IconVisibility& visibility);

}  // namespace bq
