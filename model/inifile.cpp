#include "model/inifile.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "model/cp932.h"

namespace bq {

namespace {

// ASCII letters compare without case; the second byte of a double-byte
// character may look like an ASCII letter and is compared exactly.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (cp932::isLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::int32_t> parseIniInteger(std::string_view text)
{
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > std::int64_t{std::numeric_limits<std::uint32_t>::max()}) return std::nullopt;
    }
    // Hexadecimal may spell the full 32-bit pattern ("$FFFFFFFF" is -1).
    if (base == 16 && !negative && value > std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

IniFile IniFile::parse(std::string_view text)
{
    IniFile ini;
    Section* current = nullptr;
    for (const std::string& rawLine : cp932::splitLines(text)) {
        const std::string_view line = trim(rawLine);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            const std::string_view name =
                trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            current = ini.findSection(name);
            if (!current) current = &ini.sections_.emplace_back(Section{std::string(name), {}});
            continue;
        }
        if (!current) continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, eq));
        if (key.empty()) continue;
        current->entries.push_back({std::string(key), std::string(trim(line.substr(eq + 1)))});
    }
    return ini;
}

std::string IniFile::toText() const
{
    std::string out;
    for (const Section& section : sections_) {
        out += '[' + section.name + "]\r\n";
        for (const Entry& entry : section.entries) out += entry.key + '=' + entry.value + "\r\n";
    }
    return out;
}

IniFile::Section* IniFile::findSection(std::string_view name)
{
    auto it = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return sameName(s.name, name); });
    return it == sections_.end() ? nullptr : &*it;
}

const IniFile::Section* IniFile::findSection(std::string_view name) const
{
    return const_cast<IniFile*>(this)->findSection(name);
}

bool IniFile::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

bool IniFile::hasKey(std::string_view section, std::string_view key) const { return get(section, key).has_value(); }

std::vector<std::string> IniFile::keys(std::string_view section) const
{
    std::vector<std::string> result;
    if (const Section* s = findSection(section))
        for (const Entry& entry : s->entries) result.push_back(entry.key);
    return result;
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const
{
    if (const Section* s = findSection(section))
        for (const Entry& entry : s->entries)
            if (sameName(entry.key, key)) return entry.value;
    return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    auto value = get(section, key);
    return value ? *value : std::string(fallback);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const
{
    auto value = get(section, key);
    if (!value) return fallback;
    return parseIniInteger(*value).value_or(fallback);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value)
{
    Section* s = findSection(section);
    if (!s) s = &sections_.emplace_back(Section{std::string(section), {}});
    for (Entry& entry : s->entries) {
        if (sameName(entry.key, key)) {
            entry.value = value;
            return;
        }
    }
    s->entries.push_back({std::string(key), std::string(value)});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    set(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    set(section, key, value ? "1" : "0");
}

bool IniFile::eraseKey(std::string_view section, std::string_view key)
{
    Section* s = findSection(section);
    if (!s) return false;
    const auto before = s->entries.size();
    std::erase_if(s->entries, [&](const Entry& e) { return sameName(e.key, key); });
    return s->entries.size() != before;
}

bool IniFile::eraseSection(std::string_view section)
{
    return std::erase_if(sections_, [&](const Section& s) { return sameName(s.name, section); }) > 0;
}

IniLoadResult loadIniFile(const std::string& path)
{
    IniLoadResult result;
    if (!fileExists(path) && !dirExists(path)) {
        result.ok = true;
        return result;
    }
    result.found = true;
    FileReadResult read = readWholeFile(path);
    if (!read.ok) {
        result.error = std::move(read.error);
        return result;
    }
    result.ini = IniFile::parse(read.bytes);
    result.ok = true;
    return result;
}

FileWriteResult saveIniFile(const std::string& path, const IniFile& ini)
{
    return writeFileAtomic(path, ini.toText());
}

}  // namespace bq
