#include "editor/SystemEventLog.h"

#include <syslog.h>

namespace merivo {

TSystemEventLog::TSystemEventLog() { openlog("merivo-editor", LOG_PID, LOG_USER); }

TSystemEventLog::~TSystemEventLog() { closelog(); }

void TSystemEventLog::Write(const std::string& Text, int32_t Kind) {
  // The text goes as an argument, never as the format.
  syslog(Kind == 1 ? LOG_ERR : LOG_INFO, "%s", Text.c_str());
}

}  // namespace merivo
