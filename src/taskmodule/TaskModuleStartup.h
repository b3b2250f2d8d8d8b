#pragma once
// How a task-module program starts: standalone, it makes its main window at
// once; started for a training host (or with the switch "+dtm"), it offers
// its task-module class to the host and waits until the host's call has
// made the main window. A program another process started ends instead
// when that process no longer uses anything it serves.
//
//   TInProcessTaskModuleTransport transport(startedByHost);
//   TTaskModuleStartup startup = RegisterTaskModuleClass(arguments, transport, CLSID_..., makeObject);
//   return RunTaskModuleProgram(startup, application, transport);

#include <functional>
#include <string>
#include <vector>

#include "platform/ClassFactory.h"
#include "platform/ComPtr.h"
#include "platform/Guid.h"

namespace merivo {

// How the program reaches its hosts: whether a host started it, and where
// its class object goes so that the host can make the task-module object.
class ITaskModuleTransport {
 public:
  virtual ~ITaskModuleTransport() = default;
  // Started by a host: an automation start, or a registration or
  // unregistration of the server.
  virtual bool StartedByHost() const = 0;
  virtual HRESULT RegisterClassObject(const TGUID& Clsid, IClassFactory* Factory, TInstancing Instancing) = 0;
  // Whether other processes still use what the program serves them. False
  // once they have released every object served and every lock on a class
  // object, or when none came within the idle time after the start. Objects
  // that stay in the process are the process's own business: true.
  virtual bool InUse() const { return true; }
};

// Hosts in this process: the class object goes into the process's class
// registry, where an in-process host creates the module by its identifier.
class TInProcessTaskModuleTransport : public ITaskModuleTransport {
 public:
  explicit TInProcessTaskModuleTransport(bool StartedByHost) : startedByHost(StartedByHost) {}
  ~TInProcessTaskModuleTransport() override;
  bool StartedByHost() const override { return startedByHost; }
  HRESULT RegisterClassObject(const TGUID& Clsid, IClassFactory* Factory, TInstancing Instancing) override;

 private:
  bool startedByHost;
  std::vector<uint32_t> cookies;
};

// The program's part: its main window and its event loop.
class ITaskModuleApplication {
 public:
  virtual ~ITaskModuleApplication() = default;
  // Makes the main window; false when its creation failed, in which case
  // the window is gone again.
  virtual bool CreateMainWindow() = 0;
  virtual bool MainWindowExists() const = 0;
  // Waits for one event and handles it; a failure inside goes to the
  // application's exception handler.
  virtual void ProcessOneMessage() = 0;
  virtual bool Terminated() const = 0;
  // Runs the event loop until the program ends; the exit code.
  virtual int RunMessageLoop() = 0;
};

struct TTaskModuleStartup {
  bool DtmSwitch = false;      // "+dtm" given
  bool StartedByHost = false;  // as the transport says
  bool ClassRegistered = false;
  // Wait for the host rather than make the main window.
  bool Hosted() const { return DtmSwitch || StartedByHost; }
};

// Makes the task-module object, for the class factory.
using TTaskModuleObjectMaker = std::function<ComPtr<IUnknown>()>;

// Reads "dtm" from the command line without regard to case (true only with
// a leading "+") and, when the program is hosted, registers the class
// object for Clsid through the transport. Failures while reading or
// registering are ignored: the program then runs as if they had not been
// asked for.
TTaskModuleStartup RegisterTaskModuleClass(const std::vector<std::string>& Arguments, ITaskModuleTransport& Transport,
                                           const TGUID& Clsid, TTaskModuleObjectMaker MakeObject,
                                           TInstancing Instancing = TInstancing::Single);

// Standalone: makes the main window and runs the event loop, or ends (exit
// code 1) when the window could not be made. Hosted: handles events one at
// a time until a main window exists or the application is terminated, then
// runs the event loop (or ends, exit code 0). Started by a host, it also
// ends (exit code 0) once the transport is no longer in use before a main
// window exists; the window, once made, decides the program's end.
int RunTaskModuleProgram(const TTaskModuleStartup& Startup, ITaskModuleApplication& Application,
                         const ITaskModuleTransport& Transport);

}  // namespace merivo
