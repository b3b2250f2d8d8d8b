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

#include <cstdint>
#include <vector>

#include <QDBusConnection>
#include <QString>

#include "taskmodule/TaskModuleStartup.h"

namespace merivo {

class TBusTaskModuleTransport : public ITaskModuleTransport {
 public:
  TBusTaskModuleTransport(bool StartedByHost, QString BusName,
                          QDBusConnection Connection = QDBusConnection::sessionBus());
  // Withdraws the classes and gives up the name.
  ~TBusTaskModuleTransport() override;

  bool StartedByHost() const override { return startedByHost; }
  // E_FAIL when there is no bus or the name belongs to another program.
  HRESULT RegisterClassObject(const TGUID& Clsid, IClassFactory* Factory, TInstancing Instancing) override;

 private:
  bool startedByHost;
  QString busName;
  QDBusConnection connection;
  std::vector<TGUID> offered;
  bool nameTaken = false;
};

}  // namespace merivo
