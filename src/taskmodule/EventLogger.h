#pragma once
// The application event log: entries go to the system log (syslog) under
// the identity "Merivo Editor". Made by the program through the class
// registry (CLSID_TaskModuleEventLogger), served by the library
// libmerivo-eventlog.so; a program that cannot make it runs without a log.

#include <functional>
#include <string>

#include "platform/ComObject.h"
#include "taskmodule/TaskModuleInterfaces.h"

namespace merivo {

class TSystemEventLogger : public TNoLateBinding<TComObject<ITaskModuleEventLogger>> {
 public:
  static constexpr const char* Identity = "Merivo Editor";

  // Where entries go: the system log unless a test says otherwise.
  using TWriter = std::function<void(int Priority, const std::string& Text)>;

  TSystemEventLogger();
  explicit TSystemEventLogger(TWriter Writer) : Writer(std::move(Writer)) {}

  // Kind as the event log types it: 1 error, 2 warning, 4 information, 8
  // and 16 audit success and failure; anything else is a notice.
  HRESULT WriteEntry(int32_t Kind, const std::u16string& Text) override;

  // The syslog priority of an entry kind.
  static int PriorityOf(int32_t Kind);

 private:
  TWriter Writer;
};

}  // namespace merivo
