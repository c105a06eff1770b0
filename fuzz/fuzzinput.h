// What the fuzz targets share: how one input carries several files, and
// stopping on a finding in a way libFuzzer records with the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace bq::fuzz {

// Parts of one input (a note file and the files its memos link to, a
// section of several files) are separated by this line. The seed files
// hold it, so the mutator keeps finding it.
inline constexpr std::string_view kPartSeparator = "\x01--part--\x01";

inline std::vector<std::string_view> splitParts(std::string_view input) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = input.find(kPartSeparator);
        parts.push_back(input.substr(0, at));
        if (at == std::string_view::npos) return parts;
        input.remove_prefix(at + kPartSeparator.size());
    }
}

inline std::string joinParts(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += kPartSeparator;
        out += parts[i];
    }
    return out;
}

inline std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A property that does not hold: say which, and abort so that libFuzzer
// keeps the input as a crash.
[[noreturn]] inline void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) finding(what);
}

}  // namespace bq::fuzz
