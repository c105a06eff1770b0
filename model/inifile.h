// INI files ("[section]" lines, then "key=value" lines) that keep sections
// and keys in the order they were read or first written, so a rewritten file
// reads like the old one and callers that care about key order can rely on
// it. Text is kept as CP932 bytes; section and key names are matched without
// regard to the case of ASCII letters, as Windows INI files are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/fileio.h"

namespace bq {

class IniFile {
public:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    // Lines may end in CR LF, CR or LF. Blank lines, comment lines (";")
    // and lines before the first section are dropped; keys and values are
    // trimmed of spaces and tabs. A section named twice is one section.
    static IniFile parse(std::string_view text);
    // Every line ends in CR LF.
    std::string toText() const;

    const std::vector<Section>& sections() const { return sections_; }
    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    std::vector<std::string> keys(std::string_view section) const;

    // When a key appears twice, the first one counts.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // A missing key or a value that is not an integer (decimal, or
    // hexadecimal after "$" or "0x") gives the fallback.
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;
    // Any integer other than 0 is true; otherwise as readInteger.
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;

    // Changes the value in place when the key exists; otherwise appends the
    // key to its section, and a new section to the end.
    void set(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
    void writeBool(std::string_view section, std::string_view key, bool value);  // "1" or "0"

    bool eraseKey(std::string_view section, std::string_view key);
    bool eraseSection(std::string_view section);

private:
    // Sections and keys are found through indexes by their folded names, so
    // that reading or writing a file of many sections costs time in step
    // with its size (a search per line made 40,000 sections take seconds).
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    Section& sectionFor(std::string_view name);
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t entryIndex(std::size_t section, std::string_view key) const;
    void addEntry(std::size_t section, std::string_view key, std::string_view value);
    void reindex();

    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_;
    // Per section with many keys: folded key -> its first entry.
    std::vector<std::unordered_map<std::string, std::size_t>> keyIndex_;
};

// Parses an integer as INI readers do; nullopt when the text is not one.
std::optional<std::int32_t> parseIniInteger(std::string_view text);

struct IniLoadResult {
    bool ok = false;     // false only when the file exists but cannot be read
    bool found = false;  // the file existed
    IniFile ini;         // empty when the file is missing
    std::string error;
};

// A missing file is an empty INI, not an error.
IniLoadResult loadIniFile(const std::string& path);
FileWriteResult saveIniFile(const std::string& path, const IniFile& ini);

}  // namespace bq
