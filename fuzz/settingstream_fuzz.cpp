// "outline.dat" on any bytes: the reader must not fail, what it read must
// write out as a stream the reader takes without complaint, and that stream
// must read back to the same record. Start-up's reading too, which clamps
// and lays a damaged stream over the defaults.
#include <cstdint>
#include <string>

#include "fuzz/fuzzinput.h"
#include "model/setting.h"
#include "model/settingstream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bq;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (bool startUp : {false, true}) {
        SettingEnvironment env;
        env.programDir = "/opt/bq/";
        env.separator = '/';
        TSetting first;
        first.DefaulfConf(env);
        const SettingStreamResult r = startUp ? loadSettingStream(bytes, first, env) : readSettingStream(bytes, first);
        for (const SettingStreamProblem& p : r.problems) {
            fuzz::require(p.offset <= bytes.size(), "a problem past the end");
            fuzz::require(!describeProblem(p).empty(), "a problem without a message");
        }
        const std::string written = writeSettingStream(first);
        // A new record, as start-up reads a sound stream: what the stream
        // leaves out (empty strings) must not come from the defaults.
        TSetting second;
        fuzz::require(readSettingStream(written, second).clean(), "the written stream reads with problems");
        fuzz::require(writeSettingStream(second) == written, "the written stream reads back to another record");
        if (startUp) {
            TSetting third;
            fuzz::require(loadSettingStream(written, third, env).clean(), "start-up finds the written stream damaged");
            fuzz::require(writeSettingStream(third) == written, "start-up reads the written stream otherwise");
        }
    }
    return 0;
}
