#pragma once
// `merivo-host play`: the trainee's window. The viewer control runs in it
// as a task module of presentation type 3: it shows itself inside the
// window's display area, which this host hands out as its window, asks the
// trainee (through the host) before each run's first action, and reports
// every run, whose result the host records in the task store.
//
// The control is made by its class identifier, served from this program.

#include <QMainWindow>

#include "TaskStore.h"
#include "TrainingHost.h"
#include "platform/ComPtr.h"
#include "taskmodule/TaskModuleInterfaces.h"

class QLabel;

namespace merivo {

class TPlayWindow : public QMainWindow {
  Q_OBJECT

 public:
  TPlayWindow(TTaskStore& Store, const TStoredTask& Task, QWidget* Parent = nullptr);
  // Ends the task as the window does when it closes.
  ~TPlayWindow() override;

  // Hands the module this host and starts the task: the newest version
  // shows in the display area. Raises with the module's own sentence when
  // it cannot.
  void Start();
  // Reports an open run and lets the module go; later calls do nothing.
  void Finish();

  ITaskModule* Module() const { return TaskModule.Get(); }
  TTrainingHost& Host() { return *TaskHost; }
  QWidget& Display() { return *DisplayArea; }
  // The question asked before a run's first action.
  static QString StartQuestion(const QString& TaskName);

 protected:
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool AskToStartRun();
  void ShowRunCount();

  TTaskStore& Store;
  TStoredTask Task;
  ComPtr<TTrainingHost> TaskHost;
  ComPtr<ITaskModule> TaskModule;
  QWidget* DisplayArea = nullptr;
  QLabel* RunCount = nullptr;
  bool Started = false;
};

}  // namespace merivo
