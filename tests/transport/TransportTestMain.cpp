// The tests, and the module and host programs they start as child
// processes (the same executable, given a role):
//   --serve-module NAME   offers the test module class under bus name NAME
//   --serve-host PEER     makes PEER's test module, hands it a test host,
//                         and waits
//   --lock-class PEER     locks PEER's endoscope texture editor class,
//                         lets go of the class object, and waits
// A child prints its unique bus name on a line when it is ready.

#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QDBusConnection>
#include <gmock/gmock.h>

#include "TransportTestSupport.h"
#include "endoscope/EndoscopeTextureInterfaces.h"
#include "transport/RemoteClassObjects.h"

namespace merivo::testing {
namespace {

void AnnounceReady() {
  std::printf("%s\n", qPrintable(QDBusConnection::sessionBus().baseService()));
  std::fflush(stdout);
}

int ServeModule(QCoreApplication& Application, const char* BusName) {
  auto host = MakeComObject<TTestTaskModuleHost>();  // the module's timeline lives here
  auto module = MakeComObject<TRecordingModule>(host->Calls);
  TBusTaskModuleTransport transport(true, QString::fromUtf8(BusName));
  if (FAILED(transport.RegisterClassObject(TestModuleClass, ClassObjectFor(module).Get(), TInstancing::Single)))
    return 2;
  AnnounceReady();
  return Application.exec();
}

int ServeHost(QCoreApplication& Application, const char* Peer) {
  ComPtr<IClassFactory> classObject;
  ComPtr<ITaskModule> module;
  if (FAILED(ConnectRemoteClassObject(QDBusConnection::sessionBus(), QString::fromUtf8(Peer), TestModuleClass,
                                      IID_IClassFactory, reinterpret_cast<void**>(classObject.Put()))) ||
      FAILED(classObject->CreateInstance(nullptr, IID_ITaskModule, reinterpret_cast<void**>(module.Put()))))
    return 2;
  auto host = MakeComObject<TTestTaskModuleHost>();
  TTestTask& task = host->AddTask("Far away");
  host->CurrentTaskID = task.TaskID;
  if (FAILED(module->SetHost(static_cast<ITaskModuleHost1*>(host.Get())))) return 3;
  AnnounceReady();
  return Application.exec();
}

int LockClass(QCoreApplication& Application, const char* Peer) {
  ComPtr<IClassFactory> classObject;
  if (FAILED(ConnectRemoteClassObject(QDBusConnection::sessionBus(), QString::fromUtf8(Peer),
                                      CLSID_EndoscopeTextureEditor, IID_IClassFactory,
                                      reinterpret_cast<void**>(classObject.Put()))) ||
      FAILED(classObject->LockServer(1)))
    return 2;
  classObject.Reset();
  AnnounceReady();
  return Application.exec();
}

}  // namespace
}  // namespace merivo::testing

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--serve-module") == 0)
    return merivo::testing::ServeModule(application, argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--serve-host") == 0) return merivo::testing::ServeHost(application, argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--lock-class") == 0) return merivo::testing::LockClass(application, argv[2]);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
