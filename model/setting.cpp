/*
 * Converts the settings' enumerations and colours to and from the names the settings stream uses,
 * fills a TSetting with its built-in defaults, and holds the table of stored properties that
 * readers, writers and clampToRanges walk. Every name lookup goes through sameText, so "ALTOP"
 * finds alTop. After a read, integerRange and clampToRanges keep the integer fields within their
 * bounds. settingValueText renders any property as text by visiting the member pointer its table
 * entry holds.
 */
#include "model/setting.h"

#include <algorithm>
#include <cstdio>

namespace bq {

namespace {

// The names stand in enumeration order, so a name's index is the enumerator's value: "alLeft" at
// index 3 is TAlign::alLeft.
constexpr std::array<std::string_view, 7> kAlignNames = {"alNone",  "alTop",    "alBottom", "alLeft",
                                                         "alRight", "alClient", "alCustom"};
constexpr std::array<std::string_view, 3> kFileTypeNames = {"fLayer", "fBqn", "fOther"};

// Folds only 'A' to 'Z'; every other byte, including the bytes of multi-byte characters, must
// match exactly.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Identifiers in the stream are matched the way the streaming of the
// original platform matched them: without regard to ASCII case.
bool sameText(std::string_view a, std::string_view b) {
    // Differing lengths can never match, since folding keeps each byte in its place.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// Answers the first name that matches; callers cast that index straight to the enumeration, which
// relies on each table keeping enumeration order.
template <std::size_t N>
std::optional<std::size_t> indexOfName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (sameText(names[i], name)) return i;
    return std::nullopt;
}

}  // namespace

// at() throws std::out_of_range for a value outside the table rather than reading past it.
std::string_view alignName(TAlign value) { return kAlignNames.at(static_cast<std::size_t>(value)); }

std::optional<TAlign> alignFromName(std::string_view name) {
    if (auto i = indexOfName(kAlignNames, name)) return static_cast<TAlign>(*i);
    return std::nullopt;
}

std::string_view fileTypeName(TFileTypes value) { return kFileTypeNames.at(static_cast<std::size_t>(value)); }

std::optional<TFileTypes> fileTypeFromName(std::string_view name) {
    if (auto i = indexOfName(kFileTypeNames, name)) return static_cast<TFileTypes>(*i);
    return std::nullopt;
}

const std::array<NamedColor, 20> kNamedColors = {{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

// Matches the whole value, high byte included, so a value with a non-zero high byte never gets a
// name and has to be stored as a number.
std::optional<std::string_view> colorName(TColor value) {
    for (const auto& c : kNamedColors)
        if (c.value == value) return c.name;
    return std::nullopt;
}

std::optional<TColor> colorFromName(std::string_view name) {
    for (const auto& c : kNamedColors)
        if (sameText(c.name, name)) return c.value;
    return std::nullopt;
}

std::string colorText(TColor value) {
    char buf[32];
    // The bytes are printed in the reverse of their storage order so that red comes first:
    // 0x0000FF, with red in the low byte, becomes "#FF0000".
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(value & 0xFF),
                  static_cast<unsigned>((value >> 8) & 0xFF), static_cast<unsigned>((value >> 16) & 0xFF));
    std::string text = buf;
    // For example, 0x120000FF prints as "#FF0000 (0x120000FF)", so two values that differ only in
    // the high byte still read differently.
    if ((value >> 24) != 0) {
        std::snprintf(buf, sizeof buf, " (0x%08X)", static_cast<unsigned>(value));
        text += buf;
    }
    return text;
}

// tooldock, newencoding and typesearch are not assigned here, so they keep whatever the record
// held before the call.
void TSetting::DefaulfConf(const SettingEnvironment& env) {
    tabvis = true;
    al = TAlign::alTop;
    tabat = 0xFFFFFF;
    tabaf = 0x000000;
    tabbt = 0xEAE3DD;
    tabbf = 0x000000;
    tabsize = 60;
    tabwheel = true;
    tabdel = false;
    memovis = false;
    lasttype = TFileTypes::fLayer;
    lastfile.clear();
    // With systemDir "/usr/bin" and separator '/' this gives "/usr/bin/notepad.exe"; an empty
    // systemDir leaves editpath empty for start-up to fill.
    editpath = env.systemDir.empty() ? std::string() : env.systemDir + env.separator + "notepad.exe";
    editopt.clear();
    padhei = 0;
    memol = 0;
    memot = 0;
    memow = 0;
    memoh = 0;
    windowPos = true;
    windowSet = false;
    treeexp = true;
    treeselect = true;
    saved = false;
    bootopen = false;
    openexp = false;
    delmemo = true;
    selexp = false;
    memopos = false;
    memopop = true;
    memoshow = false;
    memohide = true;
    memopx = 2;
    windowT = 100;
    windowL = 200;
    windowW = 250;
    windowH = 400;
    windowTT = 100;
    windowLL = 200;
    windowWW = 250;
    windowHH = 400;
    alpha = 200;
    // programDir already ends with its separator, so "/opt/bq/" with '/' gives "/opt/bq/temp/",
    // which again ends with a separator.
    tempdir = env.programDir.empty() ? std::string() : env.programDir + "temp" + env.separator;
    vtoolfile = true;
    vtoolview = true;
    vtoolmemo = true;
    vsearch = false;
    vmemo = false;
    savekey = "Ctrl+S";
    quitkey = "Alt+F4";
    editcode = EditorEncoding::utf8;
    winstyle.clear();
    toolbarv = false;
    winol = false;
    // Derived from the window defaults set just above: {200 + 200, 100}, that is {400, 100}.
    viewpos = {windowL + 200, windowT};
}

// Entries stand in stream order; the third member, when given as true, marks the four system-text
// strings. editcode, viewpos, newencoding and typesearch have no entry, so the stream never
// carries them.
const std::array<SettingProperty, 54> kSettingProperties = {{
    {"Ptabvis", &TSetting::tabvis},
    {"Pal", &TSetting::al},
    {"Ptabat", &TSetting::tabat},
    {"Ptabaf", &TSetting::tabaf},
    {"Ptabbt", &TSetting::tabbt},
    {"Ptabbf", &TSetting::tabbf},
    {"Ptabsize", &TSetting::tabsize},
    {"Ptabwheel", &TSetting::tabwheel},
    {"Ptabdel", &TSetting::tabdel},
    {"Pmemovis", &TSetting::memovis},
    {"Plasttype", &TSetting::lasttype},
    {"Plastfile", &TSetting::lastfile, true},
    {"Peditpath", &TSetting::editpath, true},
    {"Peditopt", &TSetting::editopt, true},
    {"Ptooldock", &TSetting::tooldock},
    {"Ppadhei", &TSetting::padhei},
    {"Pmemol", &TSetting::memol},
    {"Pmemot", &TSetting::memot},
    {"Pmemow", &TSetting::memow},
    {"Pmemoh", &TSetting::memoh},
    {"PwindowPos", &TSetting::windowPos},
    {"PwindowSet", &TSetting::windowSet},
    {"Ptreeexp", &TSetting::treeexp},
    {"Ptreeselect", &TSetting::treeselect},
    {"Psaved", &TSetting::saved},
    {"Pbootopen", &TSetting::bootopen},
    {"Popenexp", &TSetting::openexp},
    {"Pdelmemo", &TSetting::delmemo},
    {"Pselexp", &TSetting::selexp},
    {"Pmemopos", &TSetting::memopos},
    {"Pmemopop", &TSetting::memopop},
    {"Pmemoshow", &TSetting::memoshow},
    {"Pmemohide", &TSetting::memohide},
    {"Pmemopx", &TSetting::memopx},
    {"PwindowT", &TSetting::windowT},
    {"PwindowL", &TSetting::windowL},
    {"PwindowW", &TSetting::windowW},
    {"PwindowH", &TSetting::windowH},
    {"PwindowTT", &TSetting::windowTT},
    {"PwindowLL", &TSetting::windowLL},
    {"PwindowWW", &TSetting::windowWW},
    {"PwindowHH", &TSetting::windowHH},
    {"Palpha", &TSetting::alpha},
    {"Ptempdir", &TSetting::tempdir, true},
    {"Pvtoolfile", &TSetting::vtoolfile},
    {"Pvtoolview", &TSetting::vtoolview},
    {"Pvtoolmemo", &TSetting::vtoolmemo},
    {"Pvsearch", &TSetting::vsearch},
    {"Pvmemo", &TSetting::vmemo},
    {"Psavekey", &TSetting::savekey},
    {"Pquitkey", &TSetting::quitkey},
    {"Pwinstyle", &TSetting::winstyle},
    {"Ptoolbarv", &TSetting::toolbarv},
    {"Pwinol", &TSetting::winol},
}};

// Answers nothing for a property whose type is not Integer, before any name is compared, so a
// colour or Boolean field never gets a range.
std::optional<IntegerRange> integerRange(const SettingProperty& property) {
    // Screen coordinates and sizes stay within what window systems can
    // address; the window itself is fitted to the screens by the UI.
    constexpr IntegerRange kPosition{-32768, 32767};
    constexpr IntegerRange kWindowSize{100, 32767};
    constexpr IntegerRange kMemoViewSize{0, 32767};  // 0: not placed yet
    static const std::pair<std::string_view, IntegerRange> kRanges[] = {
        {"Ptabsize", {15, 200}},   {"Ppadhei", {0, 32767}},    {"Pmemol", kPosition},      {"Pmemot", kPosition},
        {"Pmemow", kMemoViewSize}, {"Pmemoh", kMemoViewSize},  {"Pmemopx", {1, 3600}},     {"PwindowT", kPosition},
        {"PwindowL", kPosition},   {"PwindowW", kWindowSize},  {"PwindowH", kWindowSize},  {"PwindowTT", kPosition},
        {"PwindowLL", kPosition},  {"PwindowWW", kWindowSize}, {"PwindowHH", kWindowSize}, {"Palpha", {0, 255}},
    };
    if (property.type() != SettingProperty::Type::Integer) return std::nullopt;
    // Names are compared exactly here, unlike in findSettingProperty, so each name in kRanges must
    // be spelled as it is in kSettingProperties.
    for (const auto& [name, range] : kRanges)
        if (name == property.name) return range;
    return std::nullopt;
}

std::vector<std::string_view> clampToRanges(TSetting& setting) {
    std::vector<std::string_view> clamped;
    for (const SettingProperty& p : kSettingProperties) {
        const auto range = integerRange(p);
        if (!range) continue;
        // This std::get cannot throw: integerRange answers only for Integer properties, whose
        // field holds an int32_t member pointer.
        std::int32_t& v = setting.*std::get<std::int32_t TSetting::*>(p.field);
        // For example, tabsize 300 becomes 200 and "Ptabsize" is reported; memopx 0 becomes 1;
        // alpha 200 is left alone and not reported.
        const std::int32_t fitted = std::clamp(v, range->min, range->max);
        if (fitted == v) continue;
        v = fitted;
        // The views point into the static property table, so they stay valid after `setting`
        // changes or is destroyed.
        clamped.push_back(p.name);
    }
    return clamped;
}

std::optional<std::size_t> findSettingProperty(std::string_view name) {
    for (std::size_t i = 0; i < kSettingProperties.size(); ++i)
        if (sameText(kSettingProperties[i].name, name)) return i;
    return std::nullopt;
}

std::string settingValueText(const TSetting& setting, const SettingProperty& property) {
    struct Visitor {
        const TSetting& s;
        std::string operator()(bool TSetting::*f) const { return s.*f ? "true" : "false"; }
        std::string operator()(std::int32_t TSetting::*f) const { return std::to_string(s.*f); }
        std::string operator()(TColor TSetting::*f) const { return colorText(s.*f); }
        std::string operator()(TAlign TSetting::*f) const { return std::string(alignName(s.*f)); }
        std::string operator()(TFileTypes TSetting::*f) const { return std::string(fileTypeName(s.*f)); }
        std::string operator()(std::string TSetting::*f) const { return s.*f; }
        std::string operator()(std::vector<std::string> TSetting::*f) const {
            std::string joined;
            for (const auto& entry : s.*f) {
                // Compares addresses to tell the first entry, so only the entries after it get a
                // '|' in front: {"a", "b"} gives "a|b", and an empty list gives "".
                if (&entry != &(s.*f).front()) joined += '|';
                joined += entry;
            }
            return joined;
        }
    };
    // Dispatches on the variant's active member pointer to the overload for that field type.
    return std::visit(Visitor{setting}, property.field);
}

}  // namespace bq
