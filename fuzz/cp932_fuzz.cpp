// Any byte string must decode and encode back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bq::cp932::fromUtf16(bq::cp932::toUtf16(bytes)) != bytes) std::abort();
    if (bq::cp932::fromUtf8(bq::cp932::toUtf8(bytes)) != bytes) std::abort();
    return 0;
}
