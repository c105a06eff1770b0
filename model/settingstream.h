// "outline.dat": the settings record as a component stream.
//
// Layout: "TPF0", the class name "TSetting" and an empty object name as
// short strings, then one entry per property (short-string name, one tag
// byte, the value), a 0 byte ending the properties and a 0 byte ending the
// (absent) child objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/setting.h"

namespace bq {

// Value tags of the stream.
enum class StreamTag : std::uint8_t {
    End = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    LongString = 12,
    WideString = 18,
    Utf8String = 20,
};

// The record as the stream's bytes, properties in table order. Empty strings
// and an empty tooldock are left out. So is a path (any of the system's
// text) whose bytes are not UTF-8: the stream's string kinds cannot hold it
// unchanged, and a changed path would name another file. Their property
// names go to `notStored`, for the caller to report.
std::string writeSettingStream(const TSetting& setting, std::vector<std::string>* notStored = nullptr);

// Name under which a property appears in the stream: the string list is
// published as its "Strings" sub-property.
std::string settingStreamName(const SettingProperty& property);

struct SettingStreamProblem {
    enum class Kind : std::uint8_t {
        BadSignature,     // not a settings stream at all: nothing read
        Truncated,        // the bytes end inside an entry: reading stopped
        UnknownTag,       // a value of a kind the stream cannot hold: reading stopped
        UnexpectedData,   // something other than the closing 0 after the properties
        UnknownProperty,  // a name the record does not have: its value skipped
        WrongType,        // a known property with a value of another type: skipped
        BadValue,         // right type, but a value the property cannot take
        OutOfRange,       // an integer outside its range: the nearest end of it was taken
    };
    Kind kind;
    std::size_t offset;   // byte offset in the stream where the problem starts
    std::string message;  // a Japanese sentence naming the problem (without the offset)
};

struct SettingStreamResult {
    std::vector<SettingStreamProblem> problems;
    // True when reading stopped early; the properties before the stopping
    // point were stored, those after it were not seen.
    bool fatal = false;
    // Indices into kSettingProperties of the properties stored, in the order
    // they first appeared in the stream.
    std::vector<std::size_t> readOrder;

    bool clean() const { return problems.empty(); }
};

// Fills `into` from the stream. Properties the stream lacks keep the value
// they had; a property whose value cannot be used keeps its value too. Never
// throws on bad input. Integers are taken as they stand, whatever their
// range: this is the file as written (loadSettingStream is what start-up
// uses).
SettingStreamResult readSettingStream(std::string_view bytes, TSetting& into);

// The record as start-up wants it from the bytes of "outline.dat": a sound
// stream fills a new record, so that a string saved empty stays empty; a
// damaged one is laid over the built-in defaults so that what it lacks is
// usable. A name the record does not have (a file from a newer version)
// does not count as damage, nor does an integer out of its range: every
// integer comes out within its range (integerRange) and the change is
// reported.
SettingStreamResult loadSettingStream(std::string_view bytes, TSetting& out, const SettingEnvironment& env = {});

// The message, then where: "message（Nバイト目）" (UTF-8).
std::string describeProblem(const SettingStreamProblem& problem);

}  // namespace bq
