/*
 * Holds ini text as ordered sections of ordered key=value entries and matches names without regard
 * to ASCII case, while both bytes of a double-byte character are compared exactly. Sections live
 * in a vector, with a map from folded name to position. Each section's keys are scanned one by one
 * until it holds 16 entries; from then on a map from folded key to first position is kept as well.
 * parse and set grow the data only through sectionFor and addEntry, which keep both indexes
 * current, and erasing rebuilds them with reindex. loadIniFile treats a missing file as empty, and
 * saveIniFile writes the text back atomically with CR LF line ends.
 */
#include "model/inifile.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "model/cp932.h"
#include "platform/files.h"

namespace bq {

namespace {

// The name as it is compared: ASCII letters in lower case, except the second
// byte of a double-byte character, which may look like an ASCII letter and
// is compared exactly. Two names match when their folded forms are equal.
std::string folded(std::string_view name) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A lead byte followed by 'A' leaves that 'A' as it is; a lead byte that is the last byte
        // has no partner and passes through unchanged.
        if (cp932::isLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
            ++i;
            continue;
        }
        if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
    return out;
}

// The same comparison without making the folded forms.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Lead bytes are looked for in a only; b must then match both bytes exactly, which gives
        // the same answer as comparing the two folded forms.
        if (cp932::isLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Most sections hold a few keys, found fastest by looking at each; only a
// section that grows past this many gets an index of its keys.
constexpr std::size_t kKeyIndexFrom = 16;

// Calls f(line) for every line: lines end at CR LF, a lone CR or a lone LF,
// and a NUL byte ends the text, as in cp932::splitLines, without a list of
// every line in between.
template <class F>
void forEachLine(std::string_view text, F&& f) {
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, end - start));
        // Example: "a\r\nb\rc\n" gives "a" (next start 3), "b" (next start 5) and "c" (next start
        // 7, the end). A final line break adds no empty line, but "\n\n" gives two empty lines.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

std::string_view trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// Blanks are trimmed, an optional sign is taken, and "$" or "0x" selects hexadecimal. An empty
// number, any other character, or a result outside int32 gives nullopt.
std::optional<std::int32_t> parseIniInteger(std::string_view text) {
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
        // The running value is capped at 4294967295, so it can never overflow int64, and a long
        // run of digits fails as soon as it passes the cap.
        if (value > std::int64_t{std::numeric_limits<std::uint32_t>::max()}) return std::nullopt;
    }
    // Hexadecimal may spell the full 32-bit pattern ("$FFFFFFFF" is -1).
    if (base == 16 && !negative && value > std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // "-2147483648" passes, because the negated value fits, while "2147483648" fails. A signed
    // hexadecimal number such as "-$10" gives -16.
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    // The index of the section that entries go to, npos until the first header, so key lines
    // before any header are dropped.
    std::size_t current = npos;
    forEachLine(text, [&](std::string_view rawLine) {
        const std::string_view line = trim(rawLine);
        if (line.empty() || line.front() == ';') return;
        // Without a ']' the rest of the line is the name; text after ']' is ignored. For example,
        // "[ Icon ]x" names "Icon", and a header repeated in another case joins the earlier
        // section.
        if (line.front() == '[') {
            const auto close = line.find(']');
            const std::string_view name =
                trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            // This is a position rather than a pointer, because adding a later section may move
            // the vector's storage.
            current = static_cast<std::size_t>(&ini.sectionFor(name) - ini.sections_.data());
            return;
        }
        if (current == npos) return;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) return;
        const std::string_view key = trim(line.substr(0, eq));
        if (key.empty()) return;
        // Repeated keys are all kept in file order; lookups find the first one.
        ini.addEntry(current, key, trim(line.substr(eq + 1)));
    });
    return ini;
}

std::string IniFile::toText() const {
    std::size_t size = 0;
    for (const Section& section : sections_) {
        // Each section adds '[', ']' and CR LF (4 bytes) and each entry adds '=' and CR LF (3
        // bytes), so the reserve is exactly the output size.
        size += section.name.size() + 4;
        for (const Entry& entry : section.entries) size += entry.key.size() + entry.value.size() + 3;
    }
    std::string out;
    out.reserve(size);
    for (const Section& section : sections_) {
        ((out += '[') += section.name) += "]\r\n";
        for (const Entry& entry : section.entries) ((((out += entry.key) += '=') += entry.value) += "\r\n");
    }
    return out;
}

IniFile::Section* IniFile::findSection(std::string_view name) {
    const auto it = sectionIndex_.find(folded(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
    return const_cast<IniFile*>(this)->findSection(name);
}

IniFile::Section& IniFile::sectionFor(std::string_view name) {
    // The would-be position is the current count. A new name appends the section and an empty key
    // map, so keyIndex_ stays as long as sections_; a known name returns the existing section and
    // keeps its first spelling.
    const auto [it, added] = sectionIndex_.try_emplace(folded(name), sections_.size());
    if (added) {
        sections_.push_back(Section{std::string(name), {}});
        keyIndex_.emplace_back();
    }
    return sections_[it->second];
}

std::size_t IniFile::entryIndex(std::size_t section, std::string_view key) const {
    const std::vector<Entry>& entries = sections_[section].entries;
    // Below 16 entries, a scan with sameName stops at the first match. From 16 on, the map holds
    // first positions, so both paths agree.
    if (entries.size() < kKeyIndexFrom) {
        for (std::size_t j = 0; j < entries.size(); ++j)
            if (sameName(entries[j].key, key)) return j;
        return npos;
    }
    const auto& keys = keyIndex_[section];
    const auto it = keys.find(folded(key));
    return it == keys.end() ? npos : it->second;
}

// A key's first entry is the one that counts; the index keeps the first.
void IniFile::addEntry(std::size_t section, std::string_view key, std::string_view value) {
    std::vector<Entry>& entries = sections_[section].entries;
    entries.push_back({std::string(key), std::string(value)});
    if (entries.size() < kKeyIndexFrom) return;
    auto& keys = keyIndex_[section];
    // At the 16th entry the map is built from every entry, and try_emplace keeps a repeated key's
    // first position. Each later entry adds only itself, and only when its key is new.
    if (entries.size() == kKeyIndexFrom) {
        for (std::size_t j = 0; j < entries.size(); ++j) keys.try_emplace(folded(entries[j].key), j);
    } else {
        keys.try_emplace(folded(key), entries.size() - 1);
    }
}

void IniFile::reindex() {
    sectionIndex_.clear();
    // Erasing shifts the positions of sections and entries, so every map is rebuilt rather than
    // patched.
    keyIndex_.assign(sections_.size(), {});
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        sectionIndex_.try_emplace(folded(sections_[i].name), i);
        const std::vector<Entry>& entries = sections_[i].entries;
        if (entries.size() >= kKeyIndexFrom)
            for (std::size_t j = 0; j < entries.size(); ++j) keyIndex_[i].try_emplace(folded(entries[j].key), j);
    }
}

bool IniFile::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

bool IniFile::hasKey(std::string_view section, std::string_view key) const { return get(section, key).has_value(); }

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> result;
    if (const Section* s = findSection(section))
        for (const Entry& entry : s->entries) result.push_back(entry.key);
    return result;
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s) return std::nullopt;
    const std::size_t j = entryIndex(static_cast<std::size_t>(s - sections_.data()), key);
    if (j == npos) return std::nullopt;
    return s->entries[j].value;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto value = get(section, key);
    return value ? *value : std::string(fallback);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const {
    auto value = get(section, key);
    if (!value) return fallback;
    return parseIniInteger(*value).value_or(fallback);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
    // The fallback goes in as 1 or 0, so any nonzero integer such as "2" or "-1" reads true, and
    // text that is not an integer gives the fallback.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    Section& s = sectionFor(section);
    const std::size_t index = static_cast<std::size_t>(&s - sections_.data());
    // The first matching entry is changed in place and later duplicates stay. Otherwise the key is
    // appended at the section's end, and a missing section is appended at the file's end.
    if (const std::size_t j = entryIndex(index, key); j != npos)
        s.entries[j].value = value;
    else
        addEntry(index, key, value);
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
    set(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    set(section, key, value ? "1" : "0");
}

bool IniFile::eraseKey(std::string_view section, std::string_view key) {
    Section* s = findSection(section);
    if (!s) return false;
    const auto before = s->entries.size();
    // Every entry with a matching name goes, not only the first one.
    std::erase_if(s->entries, [&](const Entry& e) { return sameName(e.key, key); });
    if (s->entries.size() == before) return false;
    reindex();
    return true;
}

bool IniFile::eraseSection(std::string_view section) {
    if (std::erase_if(sections_, [&](const Section& s) { return sameName(s.name, section); }) == 0) return false;
    reindex();
    return true;
}

IniLoadResult loadIniFile(const std::string& path) {
    IniLoadResult result;
    // Only a missing file is an empty one: a FIFO or a device in its place
    // is refused by the reader, and said.
    if (platform::kindOf(path) == platform::FileKind::Missing) {
        result.ok = true;
        return result;
    }
    // found is set for anything present at the path, even when the read below fails.
    result.found = true;
    // The default size limit applies, so a file over wholeFileLimit() comes back with ok false and
    // the reader's error.
    FileReadResult read = readWholeFile(path);
    if (!read.ok) {
        result.error = std::move(read.error);
        return result;
    }
    result.ini = IniFile::parse(read.bytes);
    result.ok = true;
    return result;
}

// Comment lines and blank lines skipped by parse are not written back; sections and keys keep
// their stored order.
FileWriteResult saveIniFile(const std::string& path, const IniFile& ini) { return writeFileAtomic(path, ini.toText()); }

}  // namespace bq
