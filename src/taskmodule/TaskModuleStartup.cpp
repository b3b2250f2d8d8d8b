#include "taskmodule/TaskModuleStartup.h"

#include "foundation/CommandLine.h"
#include "platform/ClassRegistry.h"

namespace merivo {

TInProcessTaskModuleTransport::~TInProcessTaskModuleTransport() {
  for (uint32_t cookie : cookies) RevokeClassObject(cookie);
}

HRESULT TInProcessTaskModuleTransport::RegisterClassObject(const TGUID& Clsid, IClassFactory* Factory,
                                                           TInstancing /*Instancing*/) {
  uint32_t cookie = 0;
  const HRESULT result = merivo::RegisterClassObject(Clsid, Factory, &cookie);
  if (SUCCEEDED(result)) cookies.push_back(cookie);
  return result;
}

TTaskModuleStartup RegisterTaskModuleClass(const std::vector<std::string>& Arguments, ITaskModuleTransport& Transport,
                                           const TGUID& Clsid, TTaskModuleObjectMaker MakeObject,
                                           TInstancing Instancing) {
  TTaskModuleStartup startup;
  try {
    TCommandLine commandLine(false, Arguments);
    commandLine.GetSwitch("dtm", startup.DtmSwitch);
  } catch (...) {
    // A command line that does not parse fails the main window's creation,
    // which reads it again and shows why.
  }
  try {
    startup.StartedByHost = Transport.StartedByHost();
  } catch (...) {
  }
  if (!startup.Hosted()) return startup;
  try {
    auto factory = MakeComObject<TClassFactory>(std::move(MakeObject), Instancing);
    startup.ClassRegistered = SUCCEEDED(Transport.RegisterClassObject(Clsid, factory.Get(), Instancing));
  } catch (...) {
    // Without its class the program still runs; no host can reach it.
  }
  return startup;
}

int RunTaskModuleProgram(const TTaskModuleStartup& Startup, ITaskModuleApplication& Application,
                         const ITaskModuleTransport& Transport) {
  if (!Startup.Hosted()) {
    if (!Application.CreateMainWindow()) return 1;
    return Application.RunMessageLoop();
  }
  // A program another process started is that process's: no stray one
  // stays behind once it is done. A user's "+dtm" waits as asked.
  const auto wanted = [&] { return !Startup.StartedByHost || Transport.InUse(); };
  while (!Application.MainWindowExists() && !Application.Terminated() && wanted()) Application.ProcessOneMessage();
  if (Application.Terminated() || !Application.MainWindowExists()) return 0;
  return Application.RunMessageLoop();
}

}  // namespace merivo
