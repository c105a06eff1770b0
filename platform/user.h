// Who runs the program, as the system knows it.
#pragma once

#include <cstdint>
#include <string>

namespace bq::platform {

// The login name from the system's user database. Never empty: when the
// database does not answer, a name made from the user's number.
std::string userName();

// The user's home folder from the system's user database, without a
// trailing separator; empty when unknown.
std::string homeFolder();

// This process's number and the machine's name, to tell the user which
// running program holds a file; 0 and empty where unknown.
std::int64_t processId();
std::string hostName();

}  // namespace bq::platform
