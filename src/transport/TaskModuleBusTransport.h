#pragma once
// A task-module program's way to its host across processes: the class
// object is offered on the session bus under the program's bus name, where
// the host (or D-Bus activation on the host's behalf) finds it.
//
//   TBusTaskModuleTransport transport(StartedByActivation(arguments), "com.talvane.MerivoEditor");
//   TTaskModuleStartup startup = RegisterTaskModuleClass(arguments, transport, CLSID_..., makeObject);
//
// The class object is served before the name is taken: activation answers
// the host as soon as the name has an owner. A class of single instancing
// makes one object: then it is withdrawn and the name given up, so that the
// next host starts a program of its own.
//
// Started by a host, the program is in use while other processes hold an
// object it served them or a lock on one of its class objects; once they
// have let go of the last, or when none came within the idle time, InUse
// says no and the program may end.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QDBusConnection>
#include <QString>

#include "taskmodule/TaskModuleStartup.h"

class QTimer;

namespace merivo {

// How long a program started by a host waits for its first caller, and the
// clock that measures it (tests move their own).
struct TIdleLimit {
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  std::chrono::milliseconds Time = std::chrono::minutes(1);
  TClock Now = [] { return std::chrono::steady_clock::now(); };
};

class TBusTaskModuleTransport : public ITaskModuleTransport {
 public:
  TBusTaskModuleTransport(bool StartedByHost, QString BusName,
                          QDBusConnection Connection = QDBusConnection::sessionBus(), TIdleLimit Idle = {});
  // Withdraws the classes and gives up the name.
  ~TBusTaskModuleTransport() override;

  bool StartedByHost() const override { return startedByHost; }
  // E_FAIL when there is no bus or the name belongs to another program.
  HRESULT RegisterClassObject(const TGUID& Clsid, IClassFactory* Factory, TInstancing Instancing) override;
  bool InUse() const override;

 private:
  bool startedByHost;
  QString busName;
  QDBusConnection connection;
  std::vector<TGUID> offered;
  bool nameTaken = false;
  TIdleLimit idle;
  std::chrono::steady_clock::time_point started;
  uint64_t objectsServedBefore = 0;  // by this connection, before this transport
  // Wakes the wait for the first caller when the idle time is over.
  std::unique_ptr<QTimer> idleWake;
};

}  // namespace merivo
