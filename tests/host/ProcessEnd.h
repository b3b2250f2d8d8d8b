#pragma once
// Waits for a process this one did not start (one the session bus started)
// to end.

#include <sys/types.h>

#include <chrono>

namespace merivo::testing {

// False when it still runs after Bound. Events are handled meanwhile, so
// this process keeps answering the bus calls the other one makes as it ends.
bool WaitForProcessEnd(pid_t Process, std::chrono::milliseconds Bound);

}  // namespace merivo::testing
