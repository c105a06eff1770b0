// Who runs the program, as the system knows it.
#pragma once

#include <string>

namespace bq::platform {

// The login name from the system's user database. Never empty: when the
// database does not answer, a name made from the user's number.
std::string userName();

// The user's home folder from the system's user database, without a
// trailing separator; empty when unknown.
std::string homeFolder();

}  // namespace bq::platform
