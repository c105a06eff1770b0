// Starting another program (the external editor) and asking whether it
// still runs. The program is started directly from its argument vector:
// no shell sees the arguments, so nothing in a file name or an option can
// turn into a command.
#pragma once

#include <string>
#include <vector>

namespace bq::platform {

using ProcessId = long long;

// Starts argv[0] with `argv` in a session of its own, with this program's
// environment and folder, default signal handling and no open files but
// the standard three. Returns its id, or 0 with the system's reason in
// `error`.
ProcessId startProgram(const std::vector<std::string>& argv, std::string& error);

// Whether a program startProgram started is still running. A started
// program is reaped as soon as it ends (the event loop hears of it), so none
// is left behind as a zombie.
bool programRunning(ProcessId id);
// Reaps every started program that has ended.
void reapPrograms();
// The processes `id` started and those they started, as far as the system
// tells (Linux); empty elsewhere.
std::vector<ProcessId> descendantsOf(ProcessId id);

}  // namespace bq::platform
