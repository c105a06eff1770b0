// Any byte string must decode and encode back to itself, but for NUL bytes,
// which no text of the program holds: they come back as '?'. Splitting
// text into lines and joining them again must give the same lines.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/fuzzinput.h"
#include "model/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bq;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string back = bytes;
    std::replace(back.begin(), back.end(), '\0', '?');
    fuzz::require(cp932::fromUtf16(cp932::toUtf16(bytes)) == back, "UTF-16 round trip");
    fuzz::require(cp932::fromUtf8(cp932::toUtf8(bytes)) == back, "UTF-8 round trip");
    std::vector<char32_t> lost;
    fuzz::require(cp932::fromUtf32(cp932::toUtf32(bytes), &lost) == back, "UTF-32 round trip");
    fuzz::require(lost.size() == static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0')),
                  "a decoded character is reported as lost");

    const std::vector<std::string> lines = cp932::splitLines(bytes);
    fuzz::require(cp932::splitLines(cp932::joinLinesCrLf(lines)) == lines, "lines split back otherwise");
    return 0;
}
