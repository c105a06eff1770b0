// Any byte string must decode and encode back to itself, but for NUL bytes,
// which no text of the program holds: they come back as '?'.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string back = bytes;
    std::replace(back.begin(), back.end(), '\0', '?');
    if (bq::cp932::fromUtf16(bq::cp932::toUtf16(bytes)) != back) std::abort();
    if (bq::cp932::fromUtf8(bq::cp932::toUtf8(bytes)) != back) std::abort();
    return 0;
}
