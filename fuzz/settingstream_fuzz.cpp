// A damaged settings file must never crash the reader, and what it read must
// write out as a file the reader takes without complaint.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/setting.h"
#include "model/settingstream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    bq::TSetting first;
    first.DefaulfConf();
    bq::readSettingStream(bytes, first);
    bq::TSetting second;
    second.DefaulfConf();
    const auto again = bq::readSettingStream(bq::writeSettingStream(first), second);
    if (!again.clean()) std::abort();
    return 0;
}
