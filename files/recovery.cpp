/*
 * Converts a recovery copy's Info to INI text under one section and back. The path and the written
 * time go through a %XX escape: control bytes, DEL and '%' become two hex digits, and a leading or
 * trailing space or tab becomes %20 or %09. unescaped undoes this and refuses any '%' not followed
 * by two hex digits. parseInfo gives nothing when lastfile or lasttype is missing or unreadable; a
 * missing written or fileversion only leaves that field empty.
 */
#include "files/recovery.h"

#include <cstdio>
#include <sstream>

#include "model/inifile.h"

namespace bq::recovery {

namespace {

constexpr std::string_view kSection = "Recovery";

// '%' is escaped too, so every '%' in the text starts a code; for example, byte 0x0A is written as
// "%0A".
bool needsEscape(unsigned char c) { return c < 0x20 || c == '%' || c == 0x7F; }

std::string escaped(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (!needsEscape(c)) {
            out += static_cast<char>(c);
            continue;
        }
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        out += buf;
    }
    // Trailing spaces would be trimmed away by the INI reader.
    if (!out.empty() && (out.back() == ' ' || out.back() == '\t')) {
        const char last = out.back();
        out.pop_back();
        out += last == ' ' ? "%20" : "%09";
    }
    // This runs after the back is handled, so a lone " " is already "%20" and starts with '%'.
    if (!out.empty() && (out.front() == ' ' || out.front() == '\t')) {
        const char first = out.front();
        out.erase(0, 1);
        out.insert(0, first == ' ' ? "%20" : "%09");
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A code cut off at the end fails: in "a%4", i is 1 and i + 2 equals the size of 3.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Lower-case digits are also read: "%7e" gives 7 * 16 + 14 = 126.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

}  // namespace

bool isDeclinedName(std::string_view name) {
    // "declined" alone or "declined-…" matches, but "declinedX" does not.
    return name == kDeclinedName ||
           (name.size() > kDeclinedName.size() && name.substr(0, kDeclinedName.size()) == kDeclinedName &&
            name[kDeclinedName.size()] == '-');
}

std::string infoText(const Info& info) {
    IniFile ini;
    ini.set(kSection, "lastfile", escaped(info.lastfile));
    ini.set(kSection, "lasttype", fileTypeName(info.lasttype));
    ini.set(kSection, "written", escaped(info.written));
    if (info.version && info.version->exists) {
        const platform::FileVersion& v = *info.version;
        ini.set(kSection, "fileversion",
                std::to_string(v.device) + ' ' + std::to_string(v.number) + ' ' + std::to_string(v.size) + ' ' +
                    std::to_string(v.modifiedNs));
    }
    return ini.toText();
}

std::optional<Info> parseInfo(std::string_view text) {
    const IniFile ini = IniFile::parse(text);
    const auto lastfile = ini.get(kSection, "lastfile");
    const auto lasttype = ini.get(kSection, "lasttype");
    if (!lastfile || !lasttype) return std::nullopt;
    Info info;
    const auto path = unescaped(*lastfile);
    const auto type = fileTypeFromName(*lasttype);
    if (!path || !type) return std::nullopt;
    info.lastfile = *path;
    info.lasttype = *type;
    info.written = unescaped(ini.readString(kSection, "written", "")).value_or(std::string());
    // Without it (or unreadable) the file counts as read at the restore.
    if (const auto version = ini.get(kSection, "fileversion")) {
        platform::FileVersion v;
        v.exists = true;
        std::istringstream in{std::string(*version)};
        // The version is set only when all four numbers read back in the order infoText wrote
        // them.
        if (in >> v.device >> v.number >> v.size >> v.modifiedNs) info.version = v;
    }
    return info;
}

}  // namespace bq::recovery
