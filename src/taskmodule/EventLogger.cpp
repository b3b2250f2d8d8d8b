#include "taskmodule/EventLogger.h"

#include <syslog.h>

#include "platform/TextEncoding.h"

namespace merivo {

TSystemEventLogger::TSystemEventLogger()
    : Writer([](int priority, const std::string& text) {
        // The identity is set for each entry: other code of the process may
        // log under its own name in between.
        openlog(Identity, LOG_PID, LOG_USER);
        syslog(priority, "%s", text.c_str());  // the text is data, never a format
        closelog();
      }) {}

int TSystemEventLogger::PriorityOf(int32_t Kind) {
  switch (Kind) {
    case 1:
      return LOG_ERR;
    case 2:
      return LOG_WARNING;
    case 4:
      return LOG_INFO;
    case 8:
      return LOG_NOTICE;
    case 16:
      return LOG_WARNING;
    default:
      return LOG_NOTICE;
  }
}

HRESULT TSystemEventLogger::WriteEntry(int32_t Kind, const std::u16string& Text) {
  try {
    Writer(PriorityOf(Kind) | LOG_USER, Utf16ToUtf8(Text));
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace merivo
