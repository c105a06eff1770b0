// The settings record: every user preference and the remembered state of the
// last run. One instance lives for the whole run; "outline.dat" stores it
// (model/settingstream.h) and "icon.ini" stores toolbar visibility beside it
// (model/iconini.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/textcodec.h"

namespace bq {

// Colour value 0x00BBGGRR: red in the low byte. The high byte is kept as it
// comes so that a value read from a file is written back unchanged.
using TColor = std::uint32_t;

// Side of a docked control; positions count from 0 in the stream.
enum class TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// Kind of the current file.
enum class TFileTypes : std::uint8_t { fLayer, fBqn, fOther };

// How the external editor's temporary file is encoded: UTF-8, what the
// desktop's editors expect, or the document's own Shift_JIS (CP932) for
// editors that want that.
enum class EditorEncoding : std::uint8_t { utf8, cp932 };

std::string_view alignName(TAlign value);
std::optional<TAlign> alignFromName(std::string_view name);  // ASCII case-insensitive
std::string_view fileTypeName(TFileTypes value);
std::optional<TFileTypes> fileTypeFromName(std::string_view name);  // ASCII case-insensitive

// The colours the settings can hold by name; every other value is stored as
// a number.
struct NamedColor {
    std::string_view name;
    TColor value;
};
extern const std::array<NamedColor, 20> kNamedColors;
std::optional<std::string_view> colorName(TColor value);     // exact value match
std::optional<TColor> colorFromName(std::string_view name);  // ASCII case-insensitive

// "#RRGGBB" (a colour value with a non-zero high byte gets its full
// hexadecimal value appended, so nothing is hidden).
std::string colorText(TColor value);

// Facts about the machine that two defaults depend on. Either may be left
// empty; the matching default then stays empty and start-up fills it.
struct SettingEnvironment {
    std::string systemDir;   // folder holding the default external editor, no trailing separator
    std::string programDir;  // the program's folder, with its trailing separator
    char separator = '\\';
};

struct TSetting {
    struct Point {
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool operator==(const Point&) const = default;
    };

    bool tabvis = false;
    TAlign al = TAlign::alNone;
    TColor tabat = 0;
    TColor tabaf = 0;
    TColor tabbt = 0;
    TColor tabbf = 0;
    std::int32_t tabsize = 0;
    bool tabwheel = false;
    bool tabdel = false;
    bool memovis = false;
    TFileTypes lasttype = TFileTypes::fLayer;
    // lastfile, editpath, editopt and tempdir are the system's text: the file
    // system's own bytes, never CP932 (see SettingProperty::systemText).
    std::string lastfile;
    std::string editpath;
    std::string editopt;
    std::vector<std::string> tooldock;
    std::int32_t padhei = 0;
    std::int32_t memol = 0;
    std::int32_t memot = 0;
    std::int32_t memow = 0;
    std::int32_t memoh = 0;
    bool windowPos = false;
    bool windowSet = false;
    bool treeexp = false;
    bool treeselect = false;
    bool saved = false;
    bool bootopen = false;
    bool openexp = false;
    bool delmemo = false;
    bool selexp = false;
    bool memopos = false;
    bool memopop = false;
    bool memoshow = false;
    bool memohide = false;
    std::int32_t memopx = 0;
    std::int32_t windowT = 0;
    std::int32_t windowL = 0;
    std::int32_t windowW = 0;
    std::int32_t windowH = 0;
    std::int32_t windowTT = 0;
    std::int32_t windowLL = 0;
    std::int32_t windowWW = 0;
    std::int32_t windowHH = 0;
    std::int32_t alpha = 0;
    std::string tempdir;
    bool vtoolfile = false;
    bool vtoolview = false;
    bool vtoolmemo = false;
    bool vsearch = false;
    bool vmemo = false;
    std::string savekey;
    std::string quitkey;
    std::string winstyle;
    bool toolbarv = false;
    bool winol = false;

    // Not stored: the memo view window's offset from the main window's
    // top-left corner.
    Point viewpos;
    // Kept in "editor.ini" beside "outline.dat", not in its stream: a
    // property that stream does not know would make older readers refuse
    // the whole file.
    EditorEncoding editcode = EditorEncoding::utf8;
    // The encoding of new documents, kept in "document.ini" for the same
    // reason.
    TextEncoding newencoding = TextEncoding::Cp932;
    // The Search Pad searches at every change of the keyword, not only on
    // Enter; kept in "document.ini" too.
    bool typesearch = false;

    // Sets the built-in defaults (fields without a default are left as they are).
    void DefaulfConf(const SettingEnvironment& env = {});

    bool operator==(const TSetting&) const = default;
};

// One stored property of TSetting. The table below is the only place that
// knows the properties, their order in the stream and their fields.
struct SettingProperty {
    using Field = std::variant<bool TSetting::*, std::int32_t TSetting::*, TColor TSetting::*, TAlign TSetting::*,
                               TFileTypes TSetting::*, std::string TSetting::*, std::vector<std::string> TSetting::*>;
    enum class Type : std::uint8_t { Boolean, Integer, Color, Align, FileType, String, StringList };

    std::string_view name;  // property name as published, "P" + field name
    Field field;
    // A string that is the system's, not a document's: a path or a command
    // line, held as the file system's bytes rather than CP932 (model/syspath.h).
    bool systemText = false;

    Type type() const { return static_cast<Type>(field.index()); }
    std::string_view fieldName() const { return name.substr(1); }
};

extern const std::array<SettingProperty, 54> kSettingProperties;

// The values an integer property can sensibly take; a file (or anything
// else) may hold any 32-bit value, and a window of 2^31 pixels or a timer
// of a negative interval is no setting. Every integer property has one.
struct IntegerRange {
    std::int32_t min;
    std::int32_t max;
};
std::optional<IntegerRange> integerRange(const SettingProperty& property);

// Brings every integer field into its range; answers the names of the
// properties that had to change.
std::vector<std::string_view> clampToRanges(TSetting& setting);

// Index into kSettingProperties of the property with that name (ASCII
// case-insensitive), if any.
std::optional<std::size_t> findSettingProperty(std::string_view name);

// The property's value as one line of text: Booleans "true"/"false",
// integers in decimal, colours by colorText, enumerations by name, strings
// as they are (CP932), lists as their entries joined by '|'.
std::string settingValueText(const TSetting& setting, const SettingProperty& property);

}  // namespace bq
