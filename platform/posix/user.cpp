/*
 * Reads the user's name and home folder from the password database by real user ID, and the
 * process ID and host name from the system.
 */
#include "platform/user.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace bq::platform {

namespace {
// getpwuid_r with a generous buffer. Neither answer is ever taken from the
// environment, which anyone can set.
template <class Field>
std::string fromUserDatabase(Field field) {
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && field(*result))
        return field(*result);
    return {};
}
}  // namespace

std::string userName() {
    std::string name = fromUserDatabase([](const passwd& p) { return p.pw_name; });
    // Without a database entry, the name is "user" plus the ID, as "user1000".
    if (name.empty()) name = "user" + std::to_string(static_cast<long>(getuid()));
    return name;
}

std::string homeFolder() {
    std::string home = fromUserDatabase([](const passwd& p) { return p.pw_dir; });
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

std::int64_t processId() { return static_cast<std::int64_t>(::getpid()); }

std::string hostName() {
    char name[256] = {};
    // One byte short of the buffer, so the zero-filled last byte always ends the name.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace bq::platform
