/*
 * Each of the three entry points adds its fixed prefix and goes through Log, which reads the
 * environment variable again on every call, so nothing about whether tracing is on is kept between
 * calls.
 */
#include "taskmodule/TaskModuleLog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace merivo {
namespace {

bool LoggingOn() {
  const char* value = std::getenv("MERIVO_TASKMODULE_LOG");
  // Only the exact text "1" turns tracing on; "true", "01" or an empty value leave it off.
  return value != nullptr && std::string_view(value) == "1";
}

void Log(std::string_view prefix, std::string_view text) {
  if (!LoggingOn()) return;
  const std::string line = TaskModuleLogLine(prefix, text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);  // one write, so lines of two threads never mix
}

}  // namespace

std::string TaskModuleLogLine(std::string_view Prefix, std::string_view Text) {
  std::string line(Prefix);
  line += Text;
  // gettid gives the kernel's id of the calling thread, the same number the system's process
  // listings show for that thread.
  line += " (Thread ID=" + std::to_string(gettid()) + ")";
  return line;
}

void LogModule(std::string_view Text) { Log("Native task module: ", Text); }
void LogInbound(std::string_view Text) { Log("Native task module inbound call: ", Text); }
void LogOutbound(std::string_view Text) { Log("Native task module outbound call: ", Text); }

}  // namespace merivo
