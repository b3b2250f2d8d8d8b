#include "EditSession.h"

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/HResultMessages.h"
#include "foundation/streams/MemoryStream.h"
#include "platform/ClassRegistry.h"
#include "taskmodule/TaskModuleResults.h"

namespace merivo {

namespace {

// How often a running editor is asked whether it is still there: a process
// that died leaves no other sign.
constexpr int WatchInterval = 2000;

}  // namespace

TEditSession::TEditSession(TTaskStore& Store, const TStoredTask& Task, QObject* Parent) : QObject(Parent) {
  TaskHost = MakeComObject<TTrainingHost>(Store, Task.ID);
  // The editor is still inside its RequestTerminate call: it is ended once
  // that call has returned.
  TaskHost->OnRequestTerminate = [this] {
    QMetaObject::invokeMethod(this, &TEditSession::EndOnRequest, Qt::QueuedConnection);
  };
  Watch.setInterval(WatchInterval);
  connect(&Watch, &QTimer::timeout, this, &TEditSession::CheckEditorAlive);
}

TEditSession::~TEditSession() {
  try {
    Finish();
  } catch (...) {
  }
}

void TEditSession::Start() {
  HRESULT created = CreateComObject(MerivoEditorClass, IID_ITaskModule, reinterpret_cast<void**>(TaskModule.Put()));
  if (FAILED(created) || !TaskModule) {
    TaskModule.Reset();
    if (created == REGDB_E_CLASSNOTREG)
      throw E_APP(
          "The Merivo Editor is not registered (class " + FormatGUID(MerivoEditorClass) +
          "). Register it with 'merivo-editor /RegServer', or install Merivo.");
    CheckHResult(created);
  }
  CheckTaskModuleResult(TaskModule->SetHost(static_cast<ITaskModuleHost1*>(TaskHost.Get())), TaskModule.Get());
  Started = true;
  // Type 2 opens the current task's newest version; the stream it is given
  // is not read.
  ComPtr<IStream> unused = CreateMemoryStream();
  CheckTaskModuleResult(TaskModule->Go(2, unused.Get(), nullptr), TaskModule.Get());
  Watch.start();
}

void TEditSession::Finish() {
  Watch.stop();
  if (!TaskModule) return;
  ComPtr<ITaskModule> module = std::move(TaskModule);
  if (Started) module->Terminate(0);
  Started = false;
}

void TEditSession::EndOnRequest() {
  std::string failure;
  try {
    Finish();
  } catch (...) {
    failure = GetExceptionMessage();
  }
  if (OnFinished) OnFinished(failure);
}

void TEditSession::CheckEditorAlive() {
  if (!TaskModule) return;
  int32_t process = 0;
  const HRESULT alive = TaskModule->GetProcessID(&process);
  if (SUCCEEDED(alive)) return;
  Watch.stop();
  TaskModule.Reset();
  Started = false;
  std::string failure = "The Merivo Editor stopped answering";
  try {
    CheckHResult(alive);
  } catch (...) {
    failure += ": " + GetExceptionMessage();
  }
  if (OnFinished) OnFinished(failure);
}

}  // namespace merivo
