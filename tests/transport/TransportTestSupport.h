#pragma once
// A module and its host as the host sees them: the same object in this
// process, or a proxy across the session bus between two bus connections
// of this process (each connection is a peer of its own, as two programs
// are). Everything else is the same, so one test runs both ways and holds
// the transport to the in-process behaviour.

#include <initializer_list>
#include <memory>
#include <string>

#include <QDBusConnection>

#include "platform/ComPtr.h"
#include "support/TestTaskModuleHost.h"
#include "taskmodule/TaskModuleTestSupport.h"
#include "transport/TaskModuleBusTransport.h"

namespace merivo::testing {

enum class TWiring { InProcess, SessionBus };

// The class the tests' module programs serve.
inline constexpr TGUID TestModuleClass = MakeGUID("{0D5B3A8E-7A61-4D2F-9C11-52F0A7E3B6C4}");

// A connection of this process to the session bus under a fresh name.
QDBusConnection NewBusConnection(const char* Purpose);

// Lets go of every object the connections serve, as their programs would
// on ending: a test's objects then go while what they use is still there.
void ReleaseEverythingServed(std::initializer_list<QDBusConnection> Connections);

// A class object that makes `Module` (once).
ComPtr<IClassFactory> ClassObjectFor(const ComPtr<TRecordingModule>& Module);

class TModuleAndHost {
 public:
  explicit TModuleAndHost(TWiring Wiring);
  ~TModuleAndHost();

  ComPtr<TTestTaskModuleHost> Host;
  ComPtr<TRecordingModule> Module;  // the object itself, in the module's process
  ComPtr<ITaskModule> HostsModule;  // what the host calls: Module, or its proxy

  // Over the bus: the two sides' connections.
  QDBusConnection ModuleConnection{QString()};
  QDBusConnection HostConnection{QString()};

 private:
  std::unique_ptr<TBusTaskModuleTransport> transport;
};

}  // namespace merivo::testing
