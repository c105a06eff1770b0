// For systems without an implementation of their own: the standard library
// has no user database, so the environment is the only source there is.
#include "platform/user.h"

#include <cstdlib>
#include <initializer_list>

namespace bq::platform {

namespace {
std::string fromEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}
}  // namespace

std::string userName() {
    std::string name = fromEnvironment({"USER", "USERNAME", "LOGNAME"});
    return name.empty() ? "user" : name;
}

std::string homeFolder() {
    std::string home = fromEnvironment({"HOME", "USERPROFILE"});
    while (home.size() > 1 && (home.back() == '/' || home.back() == '\\')) home.pop_back();
    return home;
}

std::int64_t processId() { return 0; }

std::string hostName() { return fromEnvironment({"HOSTNAME", "COMPUTERNAME"}); }

}  // namespace bq::platform
