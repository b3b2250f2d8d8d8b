#pragma once
// `merivo-host edit`: the Merivo Editor made by its class identifier (a
// local server in a process of its own, or whatever the class registry
// serves), handed this host, and told to open the task (Go type 2). The
// editor reads the task's newest version, lists, saves and deletes
// versions and asks for note pages through the host; when its user closes
// it, it asks the host to end (RequestTerminate), and the session
// terminates it and finishes.

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

#include "TaskStore.h"
#include "TrainingHost.h"
#include "platform/ComPtr.h"
#include "taskmodule/TaskModuleInterfaces.h"

namespace merivo {

// The editor's task-module class.
inline constexpr TGUID MerivoEditorClass = MakeGUID("{257D73EC-D556-467F-9A0A-D663152D7C6F}");

class TEditSession : public QObject {
  Q_OBJECT

 public:
  TEditSession(TTaskStore& Store, const TStoredTask& Task, QObject* Parent = nullptr);
  ~TEditSession() override;

  // Makes the editor and starts the task. Raises with the editor's own
  // sentence, or a sentence saying why no editor could be made.
  void Start();
  // Terminates the editor and lets it go; later calls do nothing.
  void Finish();

  // The session ended: the editor asked to leave, or stopped answering
  // (Failure then holds why; empty for a regular end).
  std::function<void(const std::string& Failure)> OnFinished;

  TTrainingHost& Host() { return *TaskHost; }
  ITaskModule* Module() const { return TaskModule.Get(); }

 private:
  void EndOnRequest();
  void CheckEditorAlive();

  ComPtr<TTrainingHost> TaskHost;
  ComPtr<ITaskModule> TaskModule;
  QTimer Watch;
  bool Started = false;
};

}  // namespace merivo
