#pragma once
// The trace of the task-module boundary: one line per call that crosses
// it, with the thread it arrived on, so that one can see every call come
// in on the user-interface thread. Lines go to standard error only while
// the environment variable MERIVO_TASKMODULE_LOG is "1".

#include <string>
#include <string_view>

namespace merivo {

// "Native task module: " + Text + " (Thread ID=" + thread id + ")".
void LogModule(std::string_view Text);
// The same with "Native task module inbound call: ".
void LogInbound(std::string_view Text);
// The same with "Native task module outbound call: ".
void LogOutbound(std::string_view Text);

// The line as it is written, without the line end.
std::string TaskModuleLogLine(std::string_view Prefix, std::string_view Text);

}  // namespace merivo
