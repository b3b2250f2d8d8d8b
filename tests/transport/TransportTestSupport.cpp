/*
 * Sets up the module and host pair for the transport tests, either as the same object or across
 * two session-bus connections of this process, and releases it in a fixed order. For the bus, the
 * module's connection serves a single-instance class object for the module under a derived name;
 * the host's connection connects to it and creates the host's view of the module. Teardown drops
 * that view and everything served before the transport and the objects themselves.
 */
#include "TransportTestSupport.h"

#include <gtest/gtest.h>

#include "platform/ClassFactory.h"
#include "transport/RemoteClassObjects.h"
#include "transport/internal/BusEndpoint.h"

namespace merivo::testing {

QDBusConnection NewBusConnection(const char* Purpose) {
  // The counter keeps each connection name unique within the process, e.g. "module-1", then
  // "host-2".
  static int made = 0;
  const QString name = QStringLiteral("%1-%2").arg(QLatin1String(Purpose)).arg(++made);
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

void ReleaseEverythingServed(std::initializer_list<QDBusConnection> Connections) {
  for (const QDBusConnection& connection : Connections)
    if (connection.isConnected()) transport::TBusEndpoint::Of(connection).ReleaseExports();
}

ComPtr<IClassFactory> ClassObjectFor(const ComPtr<TRecordingModule>& Module) {
  auto factory = MakeComObject<TClassFactory>(
      [Module] { return ComPtr<IUnknown>(static_cast<ITaskModule*>(Module.Get())); }, TInstancing::Single);
  return ComPtr<IClassFactory>(factory.Get());
}

TModuleAndHost::TModuleAndHost(TWiring Wiring) {
  Host = MakeComObject<TTestTaskModuleHost>();
  Module = MakeComObject<TRecordingModule>(Host->Calls);
  if (Wiring == TWiring::InProcess) {
    HostsModule = ComPtr<ITaskModule>(Module.Get());
    return;
  }
  ModuleConnection = NewBusConnection("module");
  HostConnection = NewBusConnection("host");
  // A connection named "module-3" yields a bus name ending in "module_3".
  const QString busName = QStringLiteral("com.talvane.MerivoTest.") + ModuleConnection.name().replace('-', '_');
  transport = std::make_unique<TBusTaskModuleTransport>(true, busName, ModuleConnection);
  EXPECT_EQ(S_OK, transport->RegisterClassObject(TestModuleClass, ClassObjectFor(Module).Get(), TInstancing::Single));
  ComPtr<IClassFactory> classObject;
  EXPECT_EQ(S_OK, ConnectRemoteClassObject(HostConnection, busName, TestModuleClass, IID_IClassFactory,
                                           reinterpret_cast<void**>(classObject.Put())));
  // EXPECT failures do not stop the constructor, so a failed connect must not be followed by a
  // call through a null class object.
  if (classObject) {
    EXPECT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_ITaskModule, reinterpret_cast<void**>(HostsModule.Put())));
  }
}

TModuleAndHost::~TModuleAndHost() {
  // The module goes before the host it records into.
  HostsModule.Reset();
  ReleaseEverythingServed({ModuleConnection, HostConnection});
  transport.reset();
  Module.Reset();
  Host.Reset();
}

}  // namespace merivo::testing
