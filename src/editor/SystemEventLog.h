#pragma once
// The editor's event log on Linux: the system log (syslog), under the
// program's name.

#include "editor/MainWindow.h"

namespace merivo {

class TSystemEventLog : public IEditorEventLog {
 public:
  TSystemEventLog();
  ~TSystemEventLog() override;
  // Kind 1 is an error, anything else information.
  void Write(const std::string& Text, int32_t Kind) override;
};

}  // namespace merivo
